#pragma once
// Writing answers and reading bodies the way the site's routes all do: JSON answers, the
// WordPress error shape {"code","message","data":{"status"}}, and JSON bodies read into a
// record with a size limit and the field length limit. A route that cannot read its body has
// already answered when ReadJsonBody returns nothing.
//
//   auto body = ReadJsonBody<ValidateUserAndEmail>(req, res);
//   if (!body) return;
//   AnswerJson(res, 200, WriteRecord(*body));

#include <httplib.h>

#include <boost/json.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json_records.h"
#include "outcome.h"

namespace pelko::site {

// JSON request bodies larger than this are refused; uploads have their own limit.
inline constexpr std::size_t kMaxJsonBody = 64 * 1024;
// Every text field of a JSON body, and each item of a list, is at most this many characters
// long (WordPress's display_name column is as wide).
inline constexpr std::size_t kMaxFieldLength = 250;
inline constexpr std::size_t kMaxUploadBody = 8 * 1024 * 1024;

void AnswerJson(httplib::Response& res, int status, const boost::json::value& body);
void AnswerError(httplib::Response& res, const SiteError& error);
void AnswerText(httplib::Response& res, int status, const std::string& text);

// `text` made safe inside the text of an HTML page and its double-quoted attributes: & < > "
// written as character references.
[[nodiscard]] std::string EscapeHtml(std::string_view text);

// Fills an error answer for statuses that httplib produced itself (no route, body too
// large); leaves answers the routes wrote alone.
httplib::Server::HandlerResponse AnswerLibraryError(const httplib::Request& req,
                                                    httplib::Response& res);

// The answer to a body whose `field` is longer than it may be.
[[nodiscard]] inline SiteError FieldTooLong(const std::string& field) {
  return BadRequest("rest_invalid_param", "Invalid parameter(s): " + field + " is too long.");
}

// The body read into a record under the body size limit only, for a route whose fields have
// limits of their own; like ReadJsonBody, nothing back means the route has been answered.
template <typename T>
std::optional<T> ParseJsonBody(const httplib::Request& req, httplib::Response& res) {
  if (req.body.size() > kMaxJsonBody) {
    AnswerError(res, BadRequest("pelko_body_too_large", "The request body is too large."));
    return std::nullopt;
  }
  auto record = ParseRecord<T>(req.body);
  if (!record) {
    AnswerError(res, record.error());
    return std::nullopt;
  }
  return std::move(record.value());
}

template <typename T>
std::optional<T> ReadJsonBody(const httplib::Request& req, httplib::Response& res) {
  std::optional<T> record = ParseJsonBody<T>(req, res);
  if (!record) return std::nullopt;
  if (auto field = FieldOverLimit(*record, kMaxFieldLength)) {
    AnswerError(res, FieldTooLong(*field));
    return std::nullopt;
  }
  return record;
}

}  // namespace pelko::site
