/*
 * Checks the clean-html command two ways: the built program is run through the shell and its
 * output compared with what PostContentTagFixer makes of the same post, and RunCleanHtml is called
 * in process, where the output stream can be made to fail.
 */
#include "app/clean_html_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/post_content_tag_fixer.h"

namespace pelko {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CleanHtmlCommand, WritesExactlyWhatTheFeedShowsForThePostOnStandardInput) {
  const std::filesystem::path post =
      std::filesystem::path(PELKO_TESTS_DIR) / "content/fixtures/block_editor_post.html";
  // mkdtemp writes the folder's name over the six X's, so this has to be a writable array and not
  // a pointer to a literal.
  char pattern[] = "/tmp/pelko-clean-html-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir(pattern);
  const std::string command = std::string("'") + PELKO_BINARY + "' clean-html < '" + post.string() +
                              "' > '" + (dir / "out").string() + "'";
  const int status = std::system(command.c_str());
  const std::string written = ReadAll(dir / "out");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(written, PostContentTagFixer(ReadAll(post)));
  EXPECT_NE(written.find("<link=\"Comprar ahora\">"), std::string::npos);
}

TEST(CleanHtmlCommand, ReportsAnOutputThatCannotBeWritten) {
  std::istringstream in("<p>hola</p>");
  std::ostringstream out;
  // With badbit set every write to the stream fails, as on a standard output that cannot take the
  // text.
  out.setstate(std::ios::badbit);
  std::ostringstream errors;
  EXPECT_EQ(RunCleanHtml(in, out, errors), 1);
  EXPECT_NE(errors.str().find("standard output"), std::string::npos);
}

}  // namespace
}  // namespace pelko
