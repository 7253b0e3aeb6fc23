#pragma once
// The device photo gallery: where a phone keeps the pictures the user sees in the system
// photos app. The app hands it finished JPEG bytes with an album and a file name and gets
// back the answer of the platform's permission check (granted, denied, or "should ask").
//
// The current gallery is process-wide. On this desktop build it is a DesktopGallery that
// copies the picture into the user's pictures folder ($XDG_PICTURES_DIR, else the
// user-dirs.dirs entry, else ~/Pictures) under <album>/<fileName>, written atomically.
// Tests install a Gallery::Recorder, which keeps the calls and answers as told.
//
//   GalleryPermission answer = Gallery::Current().SaveImage(jpeg, "Pelko", "shot_1.jpg");
//   Gallery::Recorder gallery;                 // in tests, for as long as it lives
//   ... gallery.saved[0].album == "Pelko" ...

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/settings.h"

namespace pelko {

enum class GalleryPermission { Denied, Granted, ShouldAsk };

[[nodiscard]] std::string_view GalleryPermissionName(GalleryPermission permission);

class Gallery {
 public:
  virtual ~Gallery() = default;

  // Stores a JPEG in the album (made when missing). Failures are logged by the gallery;
  // the caller only hears the permission answer, as on the phones.
  virtual GalleryPermission SaveImage(std::span<const std::uint8_t> jpeg, std::string_view album,
                                      std::string_view fileName) = 0;

  // The installed gallery; a DesktopGallery in the user's pictures folder until one is set.
  static Gallery& Current();

  // Test double: installed while it lives, keeps every call.
  class Recorder;
};

class DesktopGallery : public Gallery {
 public:
  explicit DesktopGallery(std::filesystem::path picturesFolder);

  // $XDG_PICTURES_DIR, else XDG_PICTURES_DIR in the user-dirs.dirs file of the config
  // home, else ~/Pictures.
  [[nodiscard]] static std::filesystem::path DefaultPicturesFolder(const Settings& settings);

  GalleryPermission SaveImage(std::span<const std::uint8_t> jpeg, std::string_view album,
                              std::string_view fileName) override;

  [[nodiscard]] const std::filesystem::path& picturesFolder() const { return picturesFolder_; }

 private:
  std::filesystem::path picturesFolder_;
};

class Gallery::Recorder : public Gallery {
 public:
  struct Call {
    std::vector<std::uint8_t> jpeg;
    std::string album;
    std::string fileName;
  };

  explicit Recorder(GalleryPermission answer = GalleryPermission::Granted);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  GalleryPermission SaveImage(std::span<const std::uint8_t> jpeg, std::string_view album,
                              std::string_view fileName) override;

  GalleryPermission answer;
  std::vector<Call> saved;

 private:
  Gallery* previous_ = nullptr;
};

}  // namespace pelko
