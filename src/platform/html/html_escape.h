#pragma once
// Escapes text typed by a user before it goes into an HTML body (a mail, a page), so that
// the text shows as written and cannot add markup: & < > " ' become entities.
//
//   body += "Hi " + EscapeHtml(userName);

#include <string>
#include <string_view>

namespace pelko {

[[nodiscard]] std::string EscapeHtml(std::string_view text);

}  // namespace pelko
