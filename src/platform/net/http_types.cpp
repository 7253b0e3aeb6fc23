/*
 * Supplies the helpers behind the HTTP records: names for methods and outcomes, ways to build a
 * request body, header lookup and standard reason phrases. The client puts the method names on the
 * wire as well as in its messages, so their spelling matters.
 */
#include "platform/net/http_types.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace pelko {

std::string_view ToString(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Patch:
      return "PATCH";
    case HttpMethod::Delete:
      return "DELETE";
    case HttpMethod::Head:
      return "HEAD";
  }
  // Reached only by a value outside the named enumerators.
  return "GET";
}

std::string_view ToString(HttpOutcome outcome) {
  switch (outcome) {
    case HttpOutcome::Finished:
      return "Finished";
    case HttpOutcome::Error:
      return "Error";
    case HttpOutcome::Aborted:
      return "Aborted";
    case HttpOutcome::ConnectionTimedOut:
      return "ConnectionTimedOut";
    case HttpOutcome::ProcessingTimedOut:
      return "ProcessingTimedOut";
  }
  return "Error";
}

HttpBody HttpBody::Raw(std::vector<std::uint8_t> bytes) {
  HttpBody body;
  body.kind = Kind::Raw;
  body.bytes = std::move(bytes);
  return body;
}

// Copies the text, so the view need not outlive the call.
HttpBody HttpBody::Raw(std::string_view text) {
  return Raw(std::vector<std::uint8_t>(text.begin(), text.end()));
}

HttpBody HttpBody::Stream(Reader reader, std::optional<std::size_t> size) {
  HttpBody body;
  body.kind = Kind::Stream;
  body.reader = std::move(reader);
  body.size = size;
  return body;
}

HttpBody HttpBody::StreamOf(std::vector<std::uint8_t> bytes) {
  // Read before the move below empties the vector.
  const std::size_t size = bytes.size();
  // Data and position are shared because std::function may copy the lambda; the copies then
  // continue from one common position, so the data is read through once.
  auto source = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  auto offset = std::make_shared<std::size_t>(0);
  return Stream(
      [source, offset](char* buffer, std::size_t capacity) {
        // Ten bytes read with a capacity of 4 come out as 4, 4, 2 and then 0, which marks the end.
        // The copy is skipped at 0, when an empty vector's data pointer may be null.
        const std::size_t n = std::min(capacity, source->size() - *offset);
        if (n > 0) std::memcpy(buffer, source->data() + *offset, n);
        *offset += n;
        return n;
      },
      size);
}

// Returns a view into this response, valid only while its headers stay unchanged. With duplicates
// the first one wins.
std::optional<std::string_view> HttpResponse::Header(std::string_view name) const {
  for (const HttpHeader& header : headers) {
    if (header.name.size() == name.size() &&
        strncasecmp(header.name.data(), name.data(), name.size()) == 0) {
      return header.value;
    }
  }
  return std::nullopt;
}

// Finish uses this when the status line brought no phrase of its own.
std::string_view StandardReasonPhrase(long status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

}  // namespace pelko
