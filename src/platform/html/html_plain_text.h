#pragma once
// The text an HTML fragment reads as, for a mail's plain-text alternative: tags dropped,
// entities turned into their characters (gumbo decodes them), a line break for <br> and
// after each block (<p>, <div>, <li>, headings). The fragment's own line breaks are kept, so
// a body written with "\n" between its lines reads the same in both parts.
//
//   HtmlPlainText("Tu código: <strong>1234</strong>&nbsp;.")  // "Tu código: 1234\u00a0."

#include <string>
#include <string_view>

namespace pelko {

[[nodiscard]] std::string HtmlPlainText(std::string_view html);

}  // namespace pelko
