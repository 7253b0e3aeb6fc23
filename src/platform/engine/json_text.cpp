/*
 * Turns JSON text into a Boost.JSON value, either in one write or in pieces with progress reports.
 * Both routes share the option mapping and turn a parser error into a Failure whose byte offset is
 * translated to a line and column.
 */
#include "platform/engine/json_text.h"

#include <algorithm>
#include <boost/json/parser.hpp>
#include <boost/json/stream_parser.hpp>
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

boost::json::parse_options ParseOptions(const JsonTextOptions& options) {
  boost::json::parse_options parseOptions;
  parseOptions.max_depth = options.maxDepth;
  parseOptions.allow_comments = options.allowComments;
  parseOptions.allow_trailing_commas = options.allowTrailingCommas;
  return parseOptions;
}

Failure InvalidAt(std::string_view text, std::size_t offset, const boost::system::error_code& ec) {
  return Fail("invalid JSON at " + Position(text, offset) + ": " + ec.message());
}

}  // namespace

Result<boost::json::value> ParseJsonText(std::string_view text, boost::json::storage_ptr storage,
                                         const JsonTextOptions& options) {
  boost::json::parser parser(boost::json::storage_ptr(), ParseOptions(options));
  // The constructor's storage serves the parser's temporary needs; the caller's storage for the
  // resulting value is given through reset.
  parser.reset(std::move(storage));
  boost::system::error_code ec;
  const std::size_t consumed = parser.write(text.data(), text.size(), ec);
  if (ec) return InvalidAt(text, consumed, ec);
  return parser.release();
}

Result<boost::json::value> ParseJsonText(std::string_view text, boost::json::storage_ptr storage,
                                         const JsonTextOptions& options,
                                         const std::function<void(float parsedShare)>& progress) {
  constexpr std::size_t kPiece = 64 * 1024;
  boost::json::stream_parser parser(boost::json::storage_ptr(), ParseOptions(options));
  parser.reset(std::move(storage));
  boost::system::error_code ec;
  std::size_t offset = 0;
  while (offset < text.size()) {
    // A text of 150000 bytes is fed as 65536, 65536 and 18928 bytes, reporting about 0.44, 0.87
    // and 1.
    const std::size_t piece = std::min(kPiece, text.size() - offset);
    const std::size_t consumed = parser.write(text.data() + offset, piece, ec);
    // consumed is relative to this piece, so the start of the piece is added to get a position in
    // the whole text.
    if (ec) return InvalidAt(text, offset + consumed, ec);
    offset += piece;
    if (progress) progress(static_cast<float>(offset) / static_cast<float>(text.size()));
  }
  // Catches text that ends too early, such as "[1,", and empty text, for which the loop doesn't
  // run. Progress may therefore have reached 1 before a failure.
  parser.finish(ec);
  if (ec) return InvalidAt(text, text.size(), ec);
  return parser.release();
}

}  // namespace pelko
