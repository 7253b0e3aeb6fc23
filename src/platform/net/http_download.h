#pragma once
// Fetching a file (an image, mostly) by its address: the answer's raw bytes when the
// server answered with a success status, otherwise a message naming the address and what
// went wrong. Decoding the bytes is the caller's business (platform/media).
//
//   StartDownload(client, post.imageUrl, [this](const DownloadResult& result) {
//     if (!result.ok()) { Log::Warning("{}", result.error); return; }
//     texture = DecodeImage(result.bytes);
//   });

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace pelko {

struct DownloadResult {
  std::vector<std::uint8_t> bytes;
  std::string contentType;  // as the server said, may be empty
  std::string error;        // empty on success
  [[nodiscard]] bool ok() const { return error.empty(); }
};

using DownloadCompletion = std::function<void(const DownloadResult&)>;

// A GET of `url` with the client's defaults; `maxBytes` bounds the answer.
[[nodiscard]] HttpRequestId StartDownload(HttpClient& client, const std::string& url,
                                          DownloadCompletion onDone,
                                          std::size_t maxBytes = kDefaultMaxResponseBytes);

// The download result an answer stands for (used by StartDownload; handy for callers that
// build their own request).
[[nodiscard]] DownloadResult ToDownloadResult(const HttpResponse& answer);

}  // namespace pelko
