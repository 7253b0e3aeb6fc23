// Outside text that reaches the network layer: contact-form subjects and bodies going into
// a mail, and addresses coming from settings and answers going into the URL policy. The
// invariants checked here are the ones a mail server and the HTTP client rely on.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/mail_message.h"
#include "platform/net/url_policy.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

void CheckQuotedPrintable(std::string_view text) {
  const std::string encoded = pelko::EncodeQuotedPrintable(text);
  std::size_t column = 0;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const auto c = static_cast<unsigned char>(encoded[i]);
    if (c == '\r') {
      Require(i + 1 < encoded.size() && encoded[i + 1] == '\n');
      ++i;
      column = 0;
      continue;
    }
    Require((c >= 0x20 && c < 0x7f) || c == '\t');  // a tab inside a line is literal
    Require(++column <= 76);
  }
}

void CheckSubject(std::string_view text) {
  const std::string encoded = pelko::EncodeHeaderText(text);
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const auto c = static_cast<unsigned char>(encoded[i]);
    if (c == '\r') {  // only as folding: CRLF followed by a space
      Require(i + 2 < encoded.size() && encoded[i + 1] == '\n' && encoded[i + 2] == ' ');
      continue;
    }
    if (c == '\n') continue;
    Require(c >= 0x20 && c < 0x7f);
  }
}

void CheckUrl(std::string_view url) {
  if (pelko::CheckUrlAllowed(url)) return;
  const auto parts = pelko::ParseUrl(url);
  Require(parts.has_value());
  Require(parts->scheme == "https" ||
          (parts->scheme == "http" && pelko::IsLoopbackHost(parts->host)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckQuotedPrintable(text);
  CheckSubject(text);
  CheckUrl(text);
  pelko::MailMessage mail{.from = "app@pelko.test", .to = {std::string(text)}, .subject = "x"};
  const pelko::ComposedMail composed = pelko::ComposeMail(mail, 0);
  // A recipient that is accepted can never carry a line break into the headers.
  if (composed.ok()) Require(text.find_first_of("\r\n") == std::string_view::npos);
  return 0;
}
