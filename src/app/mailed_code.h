#pragma once
// Reads the validation code out of the newest mail a test mail server stored, so that a
// tour can type it the way a reader copies it from the mail. Messages are .eml files (as
// scripts/mail-sink writes them, the names sorting oldest to newest); the body may be
// quoted-printable. The code is the number the mail shows in bold.
//
//   Result<std::string> code = NewestMailedCode("/tmp/mails");   // "4821"
//
// Tours only: the app itself never reads mail.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/result.h"

namespace pelko {

// Quoted-printable undone: soft line breaks joined, =XX turned back into its byte. Text
// that is not encoded passes unchanged (apart from a stray '=' sequence).
[[nodiscard]] std::string DecodeQuotedPrintable(std::string_view text);

// The code in one message's text; the message names what is missing.
[[nodiscard]] Result<std::string> MailedCode(std::string_view message);

// The code in the newest .eml file of `folder`.
[[nodiscard]] Result<std::string> NewestMailedCode(const std::filesystem::path& folder);

}  // namespace pelko
