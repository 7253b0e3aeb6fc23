#pragma once
// One thumbnail fetched into an image view: a GET of the address through the engine's
// simple download, the answer decoded and set as the view's texture. There is no retry
// and no fallback picture: a failed or undecodable download leaves the view empty (and is
// logged as a warning). Each owner holds its own downloader, so thumbnails of different
// items overlap freely; starting a new one drops the one in flight.
//
//   ThumbnailDownload thumbnail;                          // a member of the item
//   StartRoutine(thumbnail.DownloadThumbImage(thumbUrl, thumbImage));
//
// Ownership: the downloader owns its HTTP client, attached to the current engine while a
// download runs; the owner must outlive the routine (a behaviour's routines stop with it).

#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace pelko {

class HttpClient;
class RawImage;

class ThumbnailDownload {
 public:
  ThumbnailDownload();
  ~ThumbnailDownload();
  ThumbnailDownload(const ThumbnailDownload&) = delete;
  ThumbnailDownload& operator=(const ThumbnailDownload&) = delete;

  Routine DownloadThumbImage(std::string url, Ref<RawImage> target);

 private:
  std::unique_ptr<HttpClient> client_;
};

}  // namespace pelko
