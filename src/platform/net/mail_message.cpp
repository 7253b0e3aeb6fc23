/*
 * Turns a message into one string with CRLF line ends, or into an error when a check fails.
 * ComposeMail runs its address and subject checks before it appends the first header, so a failed
 * result has an error and an empty text. The headers follow in order, and TextPart then ends the
 * header block and adds the encoded body, once for plain text and twice for HTML. The encoders
 * keep no state between calls.
 */
#include "platform/net/mail_message.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/html/html_plain_text.h"
#include "platform/net/header_safety.h"

namespace pelko {

namespace {

bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

std::string Base64(std::string_view bytes) {
  // EVP_EncodeBlock writes 4 characters for every 3 input bytes begun, plus a terminating NUL that
  // its return value leaves out. For 45 bytes that is 4 * 15 + 1 = 61 bytes of room, cut back to
  // 60 below.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t Utf8Length(unsigned char lead) {
  // Tested from the highest lead byte down, since each range includes those above it. A
  // continuation byte (0x80 to 0xBF) falls through to 1, so callers still move forward on
  // malformed text.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  RAND_bytes(raw.data(), static_cast<int>(raw.size()));
  std::string hex;
  for (unsigned char c : raw) {
    std::array<char, 3> pair{};
    std::snprintf(pair.data(), pair.size(), "%02x", c);
    hex += pair.data();
  }
  return hex;
}

std::string DateHeader(std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 64> text{};
  // gmtime_r gave UTC, which is what makes the fixed +0000 true. A time of 0 gives "Thu, 01 Jan
  // 1970 00:00:00 +0000".
  std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text.data();
}

// One body part's headers and its quoted-printable text.
std::string TextPart(std::string_view type, std::string_view body) {
  return "Content-Type: " + std::string(type) +
         "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
         EncodeQuotedPrintable(body) + "\r\n";
}

}  // namespace

bool IsValidMailAddress(std::string_view address) {
  if (address.size() > 254) return false;
  const auto at = address.find('@');
  // `at` is also the length of the local part, so 64 characters pass and 65 do not. Ruling out 0
  // here keeps address[at - 1] below in range.
  if (at == std::string_view::npos || at == 0 || at > 64 ||
      address.find('@', at + 1) != address.npos) {
    return false;
  }
  const std::string_view domain = address.substr(at + 1);
  if (domain.empty() || domain.front() == '.' || domain.back() == '.' ||
      domain.find("..") != domain.npos || address.front() == '.' || address[at - 1] == '.') {
    return false;
  }
  static constexpr std::string_view kForbidden = " \t\r\n\"(),:;<>[\\]";
  return std::all_of(address.begin(), address.end(), [](unsigned char c) {
    return c > 0x20 && c < 0x7f && kForbidden.find(static_cast<char>(c)) == kForbidden.npos;
  });
}

std::string EncodeHeaderText(std::string_view text) {
  if (IsPrintableAscii(text)) return std::string(text);
  // 75 characters per word: "=?UTF-8?B?" + base64 + "?=" leaves 63 for base64, that is
  // 45 bytes of text; never split a UTF-8 sequence between two words.
  constexpr std::size_t kBytesPerWord = 45;
  std::string encoded;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size()) {
      // A sequence cut off at the end of the text can put `next` past the end, hence the min
      // below. One sequence is at most 4 bytes, so each word takes at least one and the outer loop
      // ends.
      const std::size_t next = end + Utf8Length(static_cast<unsigned char>(text[end]));
      // With 44 bytes taken, a two-byte character would make 46 and so opens the next word. A full
      // word of 45 bytes is 60 base64 characters, 72 with its markers.
      if (next - start > kBytesPerWord) break;
      end = std::min(next, text.size());
    }
    // The space marks a continuation line of the same header. Decoders drop white space between
    // neighbouring encoded words, so it does not show up in the subject.
    if (!encoded.empty()) encoded += "\r\n ";
    encoded += "=?UTF-8?B?" + Base64(text.substr(start, end - start)) + "?=";
    start = end;
  }
  return encoded;
}

std::string EncodeQuotedPrintable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t column = 0;
  auto put = [&](std::string_view piece) {
    // The piece goes in whole, so an escape is never split: at column 72 a three-character "=C3"
    // still fits (75), at column 73 it moves to the next line.
    if (column + piece.size() > 75) {  // soft break: "=" ends the line, 76 at most
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the \n breaks
    if (c == '\n') {
      out += "\r\n";
      column = 0;
      continue;
    }
    // A space or tab at the end of a line could be stripped in transit, so there it is escaped
    // ("=20"); elsewhere it stays literal.
    const bool lineEnds = i + 1 == text.size() || text[i + 1] == '\n' || text[i + 1] == '\r';
    const bool literal =
        (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
    if (literal) {
      put(std::string(1, static_cast<char>(c)));
    } else {
      // The two halves of the byte index kHex: '=' (0x3D) becomes "=3D". A CR without a following
      // LF also ends up here, as "=0D".
      const char escaped[] = {'=', kHex[c >> 4], kHex[c & 15], '\0'};
      put(escaped);
    }
  }
  return out;
}

ComposedMail ComposeMail(const MailMessage& message, std::time_t now) {
  ComposedMail mail;
  if (!IsValidMailAddress(message.from)) {
    mail.error = "the sender address is not a valid mail address";
    return mail;
  }
  if (message.to.empty()) {
    mail.error = "the message has no recipient";
    return mail;
  }
  for (const std::string& to : message.to) {
    if (!IsValidMailAddress(to)) {
      // The error text may be logged or shown, so an address with a line break is replaced by "?"
      // instead of being quoted.
      mail.error = "the recipient '" + (ContainsLineBreak(to) ? std::string("?") : to) +
                   "' is not a valid mail address";
      return mail;
    }
  }
  if (ContainsLineBreak(message.subject)) {
    mail.error = "the subject holds a line break";
    return mail;
  }
  std::string recipients;
  for (const std::string& to : message.to) recipients += (recipients.empty() ? "" : ", ") + to;
  const std::string domain = message.from.substr(message.from.find('@') + 1);

  std::string& t = mail.text;
  t += "Date: " + DateHeader(now) + "\r\n";
  t += "From: " + message.from + "\r\n";
  t += "To: " + recipients + "\r\n";
  t += "Subject: " + EncodeHeaderText(message.subject) + "\r\n";
  t += "Message-ID: <" + RandomHex(16) + "@" + domain + ">\r\n";
  t += "MIME-Version: 1.0\r\n";
  if (!message.html) {
    // No blank line comes first: TextPart's own headers continue the message's header block and
    // end it.
    t += TextPart("text/plain", message.body);
    return mail;
  }
  // Quoted-printable writes every '=' as "=3D", so a boundary that starts with "=_" can never
  // occur inside a part.
  const std::string boundary = "=_pelko_" + RandomHex(12);
  t += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
  // The parts of multipart/alternative go from the simplest to the richest, because a reader shows
  // the last one it can handle. Swapping them would make HTML readers prefer the plain text.
  t += "--" + boundary + "\r\n" + TextPart("text/plain", HtmlPlainText(message.body));
  t += "--" + boundary + "\r\n" + TextPart("text/html", message.body);
  t += "--" + boundary + "--\r\n";
  return mail;
}

}  // namespace pelko
