#include "platform/engine/json_text.h"

#include <algorithm>
#include <boost/json/parser.hpp>
#include <string>

namespace pelko {

namespace {

std::string Position(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

Result<boost::json::value> ParseJsonText(std::string_view text, boost::json::storage_ptr storage,
                                         const JsonTextOptions& options) {
  boost::json::parse_options parseOptions;
  parseOptions.max_depth = options.maxDepth;
  parseOptions.allow_comments = options.allowComments;
  parseOptions.allow_trailing_commas = options.allowTrailingCommas;
  boost::json::parser parser(boost::json::storage_ptr(), parseOptions);
  parser.reset(std::move(storage));
  boost::system::error_code ec;
  const std::size_t consumed = parser.write(text.data(), text.size(), ec);
  if (ec) return Fail("invalid JSON at " + Position(text, consumed) + ": " + ec.message());
  return parser.release();
}

}  // namespace pelko
