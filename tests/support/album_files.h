#pragma once
// Real JPEG files for album tests, written so that the store's creation order is known.
//
//   WriteInCreationOrder(album, {"a.jpg", "b.jpg"});  // b.jpg is the newest, 5 pixels wide

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/image_codec.h"
#include "platform/store/file_listing.h"

namespace pelko::testing {

inline std::vector<std::uint8_t> JpegOf(int width, int height) {
  Texture texture(width, height, PixelFormat::RGB24);
  for (std::size_t i = 0; i < texture.pixels().size(); ++i) {
    texture.pixels()[i] = static_cast<std::uint8_t>(i * 7);
  }
  return *EncodeJpeg(texture);
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline CreationTime CreationOf(const std::filesystem::path& path) {
  struct statx info {};
  EXPECT_EQ(::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &info), 0);
  return CreationTimeOf(info);
}

// Writes the files one after another so that each is made strictly later than the one
// before: file-system stamps advance in clock ticks, so a file is remade until its birth
// time moves on; without birth times, modification times are set in the same order.
// The n-th file is a JPEG 4 + n pixels wide, so a test can tell them apart.
inline void WriteInCreationOrder(const std::filesystem::path& folder,
                                 const std::vector<std::string>& names) {
  std::optional<FileTime> previous;
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::filesystem::path path = folder / names[index];
    for (int attempt = 0;; ++attempt) {
      std::filesystem::remove(path);
      WriteBytes(path, JpegOf(4 + static_cast<int>(index), 3));
      const CreationTime made = CreationOf(path);
      if (!made.fromBirthTime) {
        const timespec times[2] = {{1000 + static_cast<long>(index), 0},
                                   {1000 + static_cast<long>(index), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        break;
      }
      if (!previous || made.time > *previous) {
        previous = made.time;
        break;
      }
      ASSERT_LT(attempt, 100000) << "the file-system clock did not advance";
    }
  }
}

}  // namespace pelko::testing
