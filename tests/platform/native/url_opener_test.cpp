#include "platform/native/url_opener.h"

#include <gtest/gtest.h>

#include "../../support/temp_folder.h"

namespace pelko {
namespace {

TEST(UrlOpener, FileAddressesOpenOnlyAsExistingFoldersThroughOpenFolder) {
  testing::TempFolder temp;
  UrlOpener::Recorder recorder;
  const auto previous = UrlOpener::AllowedSchemes();
  UrlOpener::SetAllowedSchemes({"https", "file"});
  EXPECT_FALSE(UrlOpener::Open("file://" + temp.path().string()).ok());
  UrlOpener::SetAllowedSchemes(previous);

  EXPECT_FALSE(UrlOpener::OpenFolder(temp.path() / "missing").ok());
  std::filesystem::create_directories(temp.path() / "a b%#");
  ASSERT_TRUE(UrlOpener::OpenFolder(temp.path() / "a b%#").ok());
  ASSERT_EQ(recorder.opened.size(), 1u);
  EXPECT_EQ(recorder.opened[0], "file://" + temp.path().generic_string() + "/a%20b%25%23");
}

}  // namespace
}  // namespace pelko
