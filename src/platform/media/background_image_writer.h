#pragma once
// Encodes and writes pictures on a thread of its own, so a frame that asks for a picture
// file does not wait for the encoder (a PNG of the whole screen takes longer than a frame).
// Writes happen in the order they were asked for; each file appears whole or not at all
// (SaveTexture writes a temporary file and renames it into place). Finish() waits for
// every queued write and answers the first failure since the previous Finish; the
// destructor waits too. The textures are shared, so the caller must not change one after
// handing it over. The thread starts with the first write.
//
//   BackgroundImageWriter writer;
//   writer.Save(shot, outDir / "01_start.png", ImageFormat::Png);
//   ... more frames ...
//   if (Status written = writer.Finish(); !written) Report(written.error());

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/result.h"
#include "platform/media/image_codec.h"
#include "platform/media/texture.h"

namespace pelko {

class BackgroundImageWriter {
 public:
  BackgroundImageWriter() = default;
  ~BackgroundImageWriter();
  BackgroundImageWriter(const BackgroundImageWriter&) = delete;
  BackgroundImageWriter& operator=(const BackgroundImageWriter&) = delete;

  void Save(TexturePtr texture, std::filesystem::path path, ImageFormat format,
            int quality = kDefaultJpegQuality);
  [[nodiscard]] Status Finish();

 private:
  struct Job {
    TexturePtr texture;
    std::filesystem::path path;
    ImageFormat format;
    int quality;
  };
  void WriteQueued();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  bool writing_ = false;  // a job has left the queue and is being written
  bool stopping_ = false;
  std::optional<std::string> firstFailure_;
  std::thread thread_;
};

}  // namespace pelko
