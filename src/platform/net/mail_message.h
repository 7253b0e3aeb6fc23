#pragma once
// An e-mail message and its wire form (RFC 5322 with MIME): a UTF-8 text body, or an HTML
// body sent as multipart/alternative with the text it reads as for plain-text readers, in
// quoted-printable, a subject encoded as RFC 2047 words when it is not plain ASCII, CRLF
// line ends. Addresses are checked, and a CR or LF in any header value is refused, so no
// caller text can add headers or recipients.
//
//   MailMessage mail{.from = "app@example.org", .to = {"ana@example.org"},
//                    .subject = "Código de validación", .body = "Tu código es 1234"};
//   ComposedMail wire = ComposeMail(mail);
//   if (!wire.ok()) Log::Warning("{}", wire.error);

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace pelko {

struct MailMessage {
  std::string from{};             // the sender address (a setting)
  std::vector<std::string> to{};  // one or more recipient addresses
  std::string subject{};
  std::string body{};
  bool html = false;  // body is HTML rather than plain text
};

struct ComposedMail {
  std::string text{};   // the whole message, headers and body, ready for DATA
  std::string error{};  // empty when composed
  [[nodiscard]] bool ok() const { return error.empty(); }
};

// A plain address "local@domain": ASCII, no spaces, quotes, brackets or line breaks.
[[nodiscard]] bool IsValidMailAddress(std::string_view address);

// Checks the message and writes its wire form. `now` stamps the Date header.
[[nodiscard]] ComposedMail ComposeMail(const MailMessage& message,
                                       std::time_t now = std::time(nullptr));

// The subject as it goes into the header: itself when printable ASCII, otherwise
// "=?UTF-8?B?...?=" words of at most 75 characters, folded onto continuation lines.
[[nodiscard]] std::string EncodeHeaderText(std::string_view text);

// Quoted-printable (RFC 2045) with CRLF hard breaks where the text had \n or \r\n.
[[nodiscard]] std::string EncodeQuotedPrintable(std::string_view text);

}  // namespace pelko
