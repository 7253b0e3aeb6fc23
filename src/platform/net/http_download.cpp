/*
 * Starts a plain GET through HttpClient and, when the answer comes, converts it to a
 * DownloadResult holding either the bytes or an error text.
 */
#include "platform/net/http_download.h"

#include "platform/net/url_policy.h"

namespace pelko {

// A success status with an empty body still counts as success, because ok() looks at the error
// text alone. A 404 gives "... failed: status 404 Not Found", while a transfer that never finished
// names its outcome instead.
DownloadResult ToDownloadResult(const HttpResponse& answer) {
  DownloadResult result;
  if (answer.Succeeded()) {
    result.bytes.assign(answer.Bytes().begin(), answer.Bytes().end());
    result.contentType = std::string(answer.Header("Content-Type").value_or(""));
  } else if (answer.outcome == HttpOutcome::Finished) {
    result.error = "download of " + HostAndPath(answer.url) + " failed: status " +
                   std::to_string(answer.status) + " " + answer.statusMessage;
  } else {
    result.error = "download of " + HostAndPath(answer.url) + " failed (" +
                   std::string(ToString(answer.outcome)) + "): " + answer.error;
  }
  return result;
}

HttpRequestId StartDownload(HttpClient& client, const std::string& url, DownloadCompletion onDone,
                            std::size_t maxBytes) {
  HttpRequest request;
  request.url = url;
  request.maxResponseBytes = maxBytes;
  return client.Start(std::move(request), [onDone = std::move(onDone)](const HttpResponse& answer) {
    if (onDone) onDone(ToDownloadResult(answer));
  });
}

}  // namespace pelko
