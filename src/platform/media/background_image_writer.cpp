/*
 * Hands jobs from callers to a single worker thread through a queue. One mutex guards the queue,
 * the flags and the first failure. One condition variable serves both the worker waiting for jobs
 * and Finish waiting for the work to end, hence notify_all.
 */
#include "platform/media/background_image_writer.h"

#include <utility>

#include "platform/media/texture_io.h"

namespace pelko {

BackgroundImageWriter::~BackgroundImageWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundImageWriter::Save(TexturePtr texture, std::filesystem::path path, ImageFormat format,
                                 int quality) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(texture), std::move(path), format, quality});
    // Started under the lock, so concurrent first calls cannot create two threads.
    if (!thread_.joinable()) thread_ = std::thread([this] { WriteQueued(); });
  }
  changed_.notify_all();
}

Status BackgroundImageWriter::Finish() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the last job leaves it before its file is written.
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
  std::optional<std::string> failure = std::exchange(firstFailure_, std::nullopt);
  if (failure) return Fail(std::move(*failure));
  return Ok();
}

// Runs on the writer's thread until the destructor asks it to stop with nothing queued.
void BackgroundImageWriter::WriteQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // An empty queue here means stopping_ is set, so jobs queued before destruction are written
    // first.
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    // Encoding runs unlocked, so Save can queue more meanwhile.
    lock.unlock();
    Status saved = job.texture ? SaveTexture(*job.texture, job.path, job.format, job.quality)
                               : Status(Fail("nothing to write to '" + job.path.string() + "'"));
    lock.lock();
    writing_ = false;
    if (!saved && !firstFailure_) firstFailure_ = saved.error();
    changed_.notify_all();
  }
}

}  // namespace pelko
