#pragma once
// Parses JSON text into a Boost.JSON value, with a message that names the line and column
// of the first fault. The value's memory comes from `storage` (pass a monotonic resource
// for speed when the value is short-lived). Nesting deeper than `maxDepth` is refused, so
// the recursive readers behind it stay safe on hostile input.
//
//   unsigned char buffer[4096];
//   boost::json::monotonic_resource arena(buffer, sizeof buffer);
//   Result<boost::json::value> root = ParseJsonText(text, &arena);
//   if (!root) return root.failure();   // "invalid JSON at line 3, column 7: syntax error"

#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <string_view>

#include "platform/engine/result.h"

namespace pelko {

struct JsonTextOptions {
  std::size_t maxDepth = 64;
  bool allowComments = false;  // scene files may carry // and /* */ comments
  bool allowTrailingCommas = false;
};

[[nodiscard]] Result<boost::json::value> ParseJsonText(std::string_view text,
                                                       boost::json::storage_ptr storage = {},
                                                       const JsonTextOptions& options = {});

// The same, in pieces, reporting the share of the text parsed so far (0 to 1) after each
// piece; for background loads that show progress.
[[nodiscard]] Result<boost::json::value> ParseJsonText(
    std::string_view text, boost::json::storage_ptr storage, const JsonTextOptions& options,
    const std::function<void(float parsedShare)>& progress);

}  // namespace pelko
