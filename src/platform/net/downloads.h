#pragma once
// The one HTTP client that the app's picture downloads share (post thumbnails, the post
// view's picture, gallery slides, author portraits): one curl multi handle and one
// connection cache for all of them, polled once per frame by the engine it belongs to.
// A download belongs to its DownloadHandle: when the handle goes (its owner is destroyed,
// a new download takes its place, the routine awaiting it is stopped) the transfer is
// cancelled and its handler is never called.
//
//   DownloadHandle picture = Downloads::Of(Engine::Current()).Start(url,
//       [this](const DownloadResult& result) { ... });
//   picture = {};                               // cancels it, if still running
//
//   Routine Item::Fetch() {                     // or, inside a step routine
//     Task<DownloadResult> fetching = Download(url);
//     DownloadResult result = co_await fetching;
//   }
//
// Ownership: the engine owns the shared client (an engine service, made on first use and
// gone with the engine). Handles hold it weakly, so a handle that outlives its engine is
// simply empty. Everything here runs on the frame-loop thread.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/routine.h"
#include "platform/net/http_client.h"
#include "platform/net/http_download.h"

namespace pelko {

class Engine;

class [[nodiscard]] DownloadHandle {
 public:
  DownloadHandle() = default;
  DownloadHandle(std::weak_ptr<HttpClient> client, HttpRequestId id)
      : client_(std::move(client)), id_(id) {}
  DownloadHandle(DownloadHandle&& other) noexcept;
  DownloadHandle& operator=(DownloadHandle&& other) noexcept;
  DownloadHandle(const DownloadHandle&) = delete;
  DownloadHandle& operator=(const DownloadHandle&) = delete;
  ~DownloadHandle() { Cancel(); }

  // Drops the transfer without calling its handler; nothing happens when it has ended.
  void Cancel();
  [[nodiscard]] bool pending() const;

 private:
  std::weak_ptr<HttpClient> client_;
  HttpRequestId id_ = 0;
};

class Downloads {
 public:
  // The engine's shared downloads client, made (and attached to it) on first use.
  static Downloads& Of(Engine& engine);

  explicit Downloads(Engine& engine);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // A GET of `url`; `onDone` hears the result from the frame loop unless the handle went.
  DownloadHandle Start(const std::string& url, DownloadCompletion onDone,
                       std::size_t maxBytes = kDefaultMaxResponseBytes);
  [[nodiscard]] HttpClient& client() { return *client_; }

 private:
  std::shared_ptr<HttpClient> client_;
};

// A download through the current engine's shared client, as a step of a routine. Stopping
// the routine that awaits it cancels the transfer.
Task<DownloadResult> Download(std::string url, std::size_t maxBytes = kDefaultMaxResponseBytes);

}  // namespace pelko
