/*
 * Sets status, body and content type on httplib responses, with the routes' errors and the
 * library's own failures both going through AnswerError to get one JSON shape.
 */
#include "http_answers.h"

namespace pelko::site {

void AnswerJson(httplib::Response& res, int status, const boost::json::value& body) {
  res.status = status;
  res.set_content(boost::json::serialize(body), "application/json; charset=UTF-8");
}

void AnswerError(httplib::Response& res, const SiteError& error) {
  // Boost.JSON turns a braced list of string-led pairs into an object, and the status is repeated
  // inside `data`.
  AnswerJson(
      res, error.status,
      {{"code", error.code}, {"message", error.message}, {"data", {{"status", error.status}}}});
}

void AnswerText(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, "text/plain; charset=UTF-8");
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so an ampersand it writes is not escaped again: a<b&c becomes
  // a&lt;b&amp;c.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

httplib::Server::HandlerResponse AnswerLibraryError(const httplib::Request&,
                                                    httplib::Response& res) {
  // A body means a route has already answered; Unhandled leaves it as it is.
  if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
  switch (res.status) {
    case 404:
      AnswerError(
          res, {404, "rest_no_route", "No route was found matching the URL and request method."});
      break;
    case 413:
      AnswerError(res, BadRequest("pelko_body_too_large", "The request body is too large."));
      break;
    case 400:
      AnswerError(res, BadRequest("pelko_bad_request", "The request could not be read."));
      break;
    // Other statuses keep their number and get a general message.
    default:
      AnswerError(res, {res.status, "pelko_http_error", "The request could not be served."});
  }
  return httplib::Server::HandlerResponse::Handled;
}

}  // namespace pelko::site
