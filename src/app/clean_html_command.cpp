/*
 * Runs the whole of standard input through PostContentTagFixer in one piece and turns stream
 * failures into exit code 1.
 */
#include "app/clean_html_command.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "content/post_content_tag_fixer.h"

namespace pelko {

CLI::App* AddCleanHtmlCommand(CLI::App& app) {
  return app.add_subcommand("clean-html",
                            "read a post's HTML on standard input and write the rich text the "
                            "feed shows for it to standard output");
}

int RunCleanHtml(std::istream& in, std::ostream& out, std::ostream& errors) {
  // Empty input sets the fail bit on `html`, not on `in`, so it is cleaned as empty text.
  std::ostringstream html;
  html << in.rdbuf();
  if (in.bad()) {
    errors << "pelko clean-html: could not read the HTML from standard input\n";
    return 1;
  }
  const std::string cleaned = PostContentTagFixer(html.view());
  out.write(cleaned.data(), static_cast<std::streamsize>(cleaned.size()));
  // Flushed before the check, so that a write failing late still gives exit code 1.
  out.flush();
  if (!out) {
    errors << "pelko clean-html: could not write the cleaned text to standard output\n";
    return 1;
  }
  return 0;
}

}  // namespace pelko
