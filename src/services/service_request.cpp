/*
 * Builds ServiceRequest values for a GET and a JSON POST, and words the warning ReadAnswer gives
 * for an unparsable answer; request fields a builder leaves out keep their header defaults.
 */
#include "services/service_request.h"

#include "platform/engine/log.h"

namespace pelko {

ServiceBytes BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

ServiceRequest ServiceRequest::Get(std::string url, bool rootObjectContainer) {
  return {.url = std::move(url), .rootObjectContainer = rootObjectContainer};
}

ServiceRequest ServiceRequest::PostJson(std::string url, std::string_view json,
                                        ServiceHeaders headers) {
  // Designated initializers must keep the order in which ServiceRequest declares its fields.
  return {.url = std::move(url),
          .method = HttpMethod::Post,
          .contentType = "application/json",
          .headers = std::move(headers),
          .rawData = BytesOf(json)};
}

void LogUnexpectedAnswer(std::string_view what, std::string_view why) {
  Log::Warning("{}: the answer is not the expected JSON ({})", what, why);
}

}  // namespace pelko
