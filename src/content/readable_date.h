#pragma once
// How a post's date reads on screen. The site sends WordPress dates ("2025-03-10 09:30:00");
// readers see "10 de marzo de 2025". A text that does not start with a valid
// year-month-day is shown as it came, so a site that sends its own wording keeps it. The
// record keeps the site's text untouched; only the label shows the readable form.
//
//   dateLabel->SetText(ReadableDate(post.post_date));

#include <string>
#include <string_view>

namespace pelko {

[[nodiscard]] std::string ReadableDate(std::string_view siteDate);

}  // namespace pelko
