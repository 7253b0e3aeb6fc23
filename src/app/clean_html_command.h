#pragma once
// `pelko clean-html`: reads a post's HTML on standard input and writes, byte for byte, the
// rich text that the feed shows for it (PostContentTagFixer), so that editors can check a
// post before they publish it.
//
//   CLI::App* cleanHtml = AddCleanHtmlCommand(app);
//   CLI11_PARSE(app, argc, argv);
//   if (*cleanHtml) return RunCleanHtml(std::cin, std::cout, std::cerr);
//
//   $ pelko clean-html < post.html > post.txt

#include <CLI/CLI.hpp>
#include <iosfwd>

namespace pelko {

CLI::App* AddCleanHtmlCommand(CLI::App& app);

// Returns the process exit code: 0, or 1 after saying on `errors` what could not be read
// or written.
int RunCleanHtml(std::istream& in, std::ostream& out, std::ostream& errors);

}  // namespace pelko
