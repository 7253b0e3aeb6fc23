/*
 * Sends a composed message through libcurl on a worker thread and publishes one outcome for each
 * accepted call. Send validates the settings and composes the text on the caller's thread, then
 * hands everything to Run by move. Run sets up the transfer, during which libcurl calls back into
 * ReadMessage, CheckStop and KeepServerReply, and Explain turns a failure into a sentence. Both
 * paths end in Publish, whose store order is what lets another thread read the outcome without a
 * lock.
 */
#include "platform/net/mail_sender.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/net/curl_handles.h"
#include "platform/net/header_safety.h"

namespace pelko {

namespace {

struct Upload {
  std::string_view text;
  std::size_t offset = 0;
};

// libcurl calls this repeatedly for the next chunk, and `offset` carries the position between
// calls. Once the text is used up n is 0, which tells libcurl the upload is complete.
std::size_t ReadMessage(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& upload = *static_cast<Upload*>(user);
  const std::size_t n = std::min(size * count, upload.text.size() - upload.offset);
  std::memcpy(buffer, upload.text.data() + upload.offset, n);
  upload.offset += n;
  return n;
}

int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result makes libcurl abort the transfer, which is how a stop request reaches a
  // running curl_easy_perform.
  return static_cast<std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

// Keeps the server's last reply line, to explain a refusal in its own words. Only what
// the server said is looked at: what we send includes the AUTH exchange.
int KeepServerReply(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN) return 0;
  // `data` is not NUL-terminated, so the length has to come from `size`.
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // SMTP replies that begin with 4 or 5 report a failure. Other replies do not overwrite the
  // stored line, so a refusal is still there after a later success reply.
  if (!line.empty() && (line[0] == '4' || line[0] == '5')) *static_cast<std::string*>(user) = line;
  return 0;
}

// The host is pasted into the URL in Run, so characters with a meaning there, such as '/', '@' and
// ':', are refused. That also rules out IPv6 literals.
bool IsHostName(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

std::string Explain(CURLcode code, const char* detail, const std::string& reply) {
  std::string what;
  switch (code) {
    case CURLE_LOGIN_DENIED:
      what = "the mail server refused the login";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      what = "the mail server's certificate is not trusted";
      break;
    case CURLE_USE_SSL_FAILED:
      what = "the mail server does not offer STARTTLS";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      what = "the mail server did not complete in time";
      break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
      what = "cannot reach the mail server";
      break;
    default:
      // libcurl's own message tells the cases apart here: a detail of "RCPT failed: 550" is
      // reported as a refused recipient.
      what = std::string_view(detail).starts_with("RCPT") ? "the mail server refused a recipient"
                                                          : "the mail server refused the message";
      break;
  }
  // `detail` is the buffer Run zeroes beforehand; if libcurl left it empty, the generic text for
  // the code is used.
  what += std::string(": ") + (detail[0] ? detail : curl_easy_strerror(code));
  if (!reply.empty()) what += " (server said: " + reply + ")";
  return what;
}

}  // namespace

MailSender::~MailSender() {
  // Waiting here keeps the worker from writing to members that are about to be destroyed.
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.join();
  }
}

bool MailSender::Send(MailServerConfig config, MailMessage message) {
  if (state() == MailSendState::Sending) return false;
  // Without this join the lines below could touch message_ while the old thread still exists.
  if (worker_.joinable()) worker_.join();  // the previous send has already published
  succeeded_.store(false, std::memory_order_relaxed);
  message_.clear();
  state_.store(MailSendState::Sending, std::memory_order_release);

  // From here on the call returns true even for a failure: true means that the send was taken on,
  // and the outcome is read from the published state.
  if (!IsHostName(config.host) || config.port <= 0 || config.port > 65535) {
    Publish(false, "the mail server setting is not a host name and port");
    return true;
  }
  if (ContainsLineBreak(config.username) || ContainsLineBreak(config.password)) {
    Publish(false, "the mail account setting holds a line break");
    return true;
  }
  ComposedMail wire = ComposeMail(message);
  if (!wire.ok()) {
    Publish(false, wire.error);
    return true;
  }
  // The worker owns its copies, and only `this` is shared. `from` and `to` may be moved out now
  // because ComposeMail has already read them. Run does not touch worker_, so it may even finish
  // before this assignment does.
  worker_ = std::jthread([this, config = std::move(config), from = std::move(message.from),
                          to = std::move(message.to),
                          text = std::move(wire.text)](std::stop_token stop) mutable {
    Run(stop, std::move(config), std::move(from), std::move(to), std::move(text));
  });
  return true;
}

void MailSender::Run(std::stop_token stop, MailServerConfig config, std::string from,
                     std::vector<std::string> recipients, std::string text) {
  CurlEasy easy = MakeCurlEasy();
  CURL* e = easy.get();
  const std::string url = "smtp://" + config.host + ":" + std::to_string(config.port);
  CurlSlist rcpt;
  for (const std::string& to : recipients) rcpt.Append("<" + to + ">");
  const std::string envelopeFrom = "<" + from + ">";
  // libcurl keeps plain pointers to `upload`, `rcpt`, `reply` and `error`, so they must outlive
  // curl_easy_perform.
  Upload upload{text};
  std::string reply;
  char error[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp");
  // CURLUSESSL_ALL makes the transfer fail when TLS cannot be started, instead of going on in the
  // clear; Explain has a case for that code.
  curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!config.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, config.caFile.c_str());
  if (!config.username.empty()) {
    curl_easy_setopt(e, CURLOPT_USERNAME, config.username.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, config.password.c_str());
  }
  curl_easy_setopt(e, CURLOPT_MAIL_FROM, envelopeFrom.c_str());
  curl_easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(e, CURLOPT_READFUNCTION, ReadMessage);
  curl_easy_setopt(e, CURLOPT_READDATA, &upload);
  curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(config.timeout.count()));
  // Connecting gets at most 10 s of the total: the default 20,000 ms gives 10,000, while a timeout
  // of 5,000 ms stays 5,000.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::min<long long>(config.timeout.count(), 10'000)));
  // Keeps libcurl from using signals for its timeouts, which do not work well in a process with
  // several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error);
  // The progress callback is off by default; without this line CheckStop would not be called.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, CheckStop);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &stop);
  curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, KeepServerReply);
  curl_easy_setopt(e, CURLOPT_DEBUGDATA, &reply);
  curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);  // feeds KeepServerReply; nothing is printed

  const CURLcode code = curl_easy_perform(e);
  // Success is tested before the stop request, so a mail the server accepted just before a stop
  // still counts as sent.
  if (code == CURLE_OK) {
    Log::Info("mail to {} recipient(s) via {}:{}: sent", recipients.size(), config.host,
              config.port);
    Publish(true, "sent");
  } else if (stop.stop_requested()) {
    Publish(false, "the mail send was stopped");
  } else {
    std::string why = Explain(code, error, reply);
    Log::Warning("mail to {} recipient(s) via {}:{}: {}", recipients.size(), config.host,
                 config.port, why);
    Publish(false, std::move(why));
  }
}

void MailSender::Publish(bool success, std::string message) {
  // The state goes last: a reader that sees Done through its acquire load also sees the message
  // and the success flag written before it.
  message_ = std::move(message);
  succeeded_.store(success, std::memory_order_release);
  state_.store(MailSendState::Done, std::memory_order_release);
}

}  // namespace pelko
