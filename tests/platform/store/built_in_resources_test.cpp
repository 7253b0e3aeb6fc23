/*
 * Exercises the lookup of resources by a name without extension below a root folder. The caller's
 * kind of resource decides which extensions are tried, and a name that would leave the root fails
 * just as a missing one does.
 */
#include "platform/store/built_in_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(BuiltInResources, TextIsFoundByNameWithoutExtensionAndJsonWinsOverTxt) {
  TempFolder temp;
  fs::create_directories(temp.path() / "Questions");
  std::ofstream(temp.path() / "Questions" / "quiz.json") << R"({"Items":[]})";
  std::ofstream(temp.path() / "Questions" / "quiz.txt") << "plain";
  std::ofstream(temp.path() / "Questions" / "notes.txt") << "notes";
  // Both quiz files exist with different content, so the text returned tells which extension was
  // tried first.
  EXPECT_EQ(LoadTextResource(temp.path(), "Questions/quiz").value_or(""), R"({"Items":[]})");
  EXPECT_EQ(LoadTextResource(temp.path(), "Questions/notes").value_or(""), "notes");
}

TEST(BuiltInResources, MissingOrEscapingNamesFailAndNamesWithExtensionsAreNotFound) {
  TempFolder temp;
  fs::create_directories(temp.path() / "inside");
  std::ofstream(temp.path() / "secret.json") << "{}";
  std::ofstream(temp.path() / "inside" / "quiz.json") << "{}";
  // "../secret" would reach the real secret.json one level up, so its failure shows the name was
  // refused and not merely missing.
  for (std::string_view name : {"missing", "inside/quiz.json", "../secret", "/etc/passwd", ""}) {
    const Result<std::string> text = LoadTextResource(temp.path() / "inside", name);
    EXPECT_FALSE(text) << name;
  }
  // quiz exists here only as .json, so a search limited to image extensions must not find it.
  const Result<fs::path> image =
      FindResource(temp.path() / "inside", "quiz", kImageResourceExtensions);
  ASSERT_FALSE(image);
  EXPECT_NE(image.error().find("quiz"), std::string::npos) << image.error();
}

}  // namespace
}  // namespace pelko
