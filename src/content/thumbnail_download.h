#pragma once
// One thumbnail fetched into an image view: a GET of the address through the engine's
// shared downloads client, the answer decoded and set as the view's texture. There is no
// retry and no fallback picture: a failed or undecodable download leaves the view as it
// was (and is logged as a warning). Thumbnails of different items overlap freely; starting
// a new one drops the one in flight, and so does the downloader going away with its owner.
//
//   ThumbnailDownload thumbnail;                          // a member of the item
//   StartRoutine(thumbnail.DownloadThumbImage(thumbUrl, thumbImage));
//
// Ownership: the owner must outlive the routine (a behaviour's routines stop with it).

#include <cstdint>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/net/downloads.h"

namespace pelko {

class RawImage;

class ThumbnailDownload {
 public:
  ThumbnailDownload() = default;
  ThumbnailDownload(const ThumbnailDownload&) = delete;
  ThumbnailDownload& operator=(const ThumbnailDownload&) = delete;

  Routine DownloadThumbImage(std::string url, Ref<RawImage> target);
  [[nodiscard]] bool downloading() const { return download_.pending(); }

 private:
  DownloadHandle download_;
  std::uint64_t generation_ = 0;  // which download is the current one
};

}  // namespace pelko
