/*
 * Checks that seeding fills an empty album with numbered JPEG photos, leaves an album with a file
 * in it alone and refuses a name that leads out of the image folder. The fixture first points the
 * process-wide PlatformInfo at a temporary data folder, under which the seeder finds the album by
 * name.
 */
#include "app/album_sample_seeder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/media/texture_io.h"
#include "platform/store/platform_info.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

struct AlbumSampleSeederTest : ::testing::Test {
  testing::TempFolder temp;
  fs::path album;

  AlbumSampleSeederTest() {
    PlatformInfo info;
    info.platform = RuntimePlatform::LinuxPlayer;
    info.folders.persistentData = temp.path() / "data";
    PlatformInfo::SetCurrent(info);
    album = temp.path() / "data" / "fotos";
  }
};

TEST_F(AlbumSampleSeederTest, EmptyAlbumGetsNumberedJpegPhotosThatTellThemselvesApart) {
  ASSERT_TRUE(AlbumSampleSeeder::SeedIfEmpty("fotos", 3));
  for (int n = 1; n <= 3; ++n) {
    Result<TexturePtr> photo = LoadTexture(album / ("muestra_" + std::to_string(n) + ".jpg"));
    ASSERT_TRUE(photo) << photo.error();
    EXPECT_EQ((*photo)->width(), 800);
    EXPECT_EQ((*photo)->height(), 600);
  }
  // Compared before any JPEG encoding, so a difference comes from the pictures themselves.
  EXPECT_NE(AlbumSampleSeeder::SamplePicture(1)->pixels()[0],
            AlbumSampleSeeder::SamplePicture(2)->pixels()[0]);
}

TEST_F(AlbumSampleSeederTest, AlbumWithPhotosOfItsOwnIsLeftAlone) {
  fs::create_directories(album);
  std::ofstream(album / "mia.jpg") << "not really a jpeg";
  ASSERT_TRUE(AlbumSampleSeeder::SeedIfEmpty("fotos", 3));
  // One entry means that no sample was added, although the file is no readable photo.
  EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator{}), 1);
}

TEST_F(AlbumSampleSeederTest, NameLeavingTheImageFolderIsRefused) {
  // From the data folder this name would lead to its sibling "fuera".
  EXPECT_FALSE(AlbumSampleSeeder::SeedIfEmpty("../fuera", 3));
  EXPECT_FALSE(fs::exists(temp.path() / "fuera"));
}

}  // namespace
}  // namespace pelko
