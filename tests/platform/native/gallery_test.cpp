/*
 * Exercises saving pictures on the desktop, choosing the folder they go to, and the recorder that
 * takes the gallery's place. Files land under a temporary folder and the environment is a fixed
 * map, so the user's own pictures and variables play no part. The recorder case relies on shared
 * state: Gallery::Current() has to lead back to the earlier gallery once the recorder is gone.
 */
#include "platform/native/gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(DesktopGallery, SavesIntoTheAlbumOfThePicturesFolderAndRefusesEscapingNames) {
  TempFolder temp;
  DesktopGallery gallery(temp.path() / "Pictures");
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  EXPECT_EQ(gallery.SaveImage(jpeg, "Pelko", "shot_1.jpg"), GalleryPermission::Granted);
  EXPECT_EQ(*ReadBinaryFile(temp.path() / "Pictures" / "Pelko" / "shot_1.jpg"), jpeg);

  // Capturing starts after the successful save, so the expected line must come from the refusals
  // below.
  Log::Capture log;
  EXPECT_EQ(gallery.SaveImage(jpeg, "../Elsewhere", "shot.jpg"), GalleryPermission::Denied);
  EXPECT_EQ(gallery.SaveImage(jpeg, "Pelko", "../shot.jpg"), GalleryPermission::Denied);
  EXPECT_TRUE(log.Contains("gallery: cannot save"));
  EXPECT_FALSE(fs::exists(temp.path() / "Elsewhere"));
  // Here "Pelko" joined with "../shot.jpg" would land if the name were taken as it is.
  EXPECT_FALSE(fs::exists(temp.path() / "Pictures" / "shot.jpg"));
}

TEST(DesktopGallery, PicturesFolderComesFromTheVariableThenUserDirsThenHome) {
  TempFolder temp;
  const std::string home = (temp.path() / "home").string();
  fs::create_directories(temp.path() / "home" / ".config");
  const auto folderFor = [&](std::map<std::string, std::string> variables) {
    // Set last, so HOME points into the temporary folder whatever a case passes in.
    variables["HOME"] = home;
    return DesktopGallery::DefaultPicturesFolder(
        Settings(Settings::FixedEnvironment(std::move(variables))));
  };
  EXPECT_EQ(folderFor({}), fs::path(home) / "Pictures");
  std::ofstream(temp.path() / "home" / ".config" / "user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(folderFor({}), fs::path(home) / "Bilder");
  EXPECT_EQ(folderFor({{"XDG_PICTURES_DIR", "/srv/photos"}}), fs::path("/srv/photos"));
  // A relative value is passed over, not resolved; the user-dirs.dirs written above is still there
  // and answers instead.
  EXPECT_EQ(folderFor({{"XDG_PICTURES_DIR", "relative/photos"}}), fs::path(home) / "Bilder");
}

TEST(GalleryRecorder, StandsInWhileItLivesAndKeepsEveryCall) {
  Gallery* desktop = &Gallery::Current();
  {
    Gallery::Recorder recorder(GalleryPermission::ShouldAsk);
    EXPECT_EQ(&Gallery::Current(), &recorder);
    const std::vector<std::uint8_t> jpeg = {1, 2, 3};
    EXPECT_EQ(Gallery::Current().SaveImage(jpeg, "A", "b.jpg"), GalleryPermission::ShouldAsk);
    ASSERT_EQ(recorder.saved.size(), 1u);
    EXPECT_EQ(recorder.saved[0].jpeg, jpeg);
    EXPECT_EQ(recorder.saved[0].album, "A");
    EXPECT_EQ(recorder.saved[0].fileName, "b.jpg");
  }
  EXPECT_EQ(&Gallery::Current(), desktop);
}

}  // namespace
}  // namespace pelko
