/*
 * Builds the dump as a first line with method and target, then one indented line for each header,
 * form field and file, and one for a body if there is one. Header and form values pass through
 * MaskedValue and then OneLine, so an entry cannot spill onto a second line. File and body
 * contents are only counted.
 */
#include "platform/net/request_dump.h"

#include "platform/net/header_safety.h"
#include "platform/net/url_policy.h"

namespace pelko {

namespace {

// Line breaks would let a value forge further log lines.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

std::string DescribeRequest(const HttpRequest& request) {
  std::string dump = std::string(ToString(request.method)) + " " + HostAndPath(request.url);
  for (const HttpHeader& h : request.headers) {
    // MaskedValue gets the name as it came, not the flattened one, so masking is decided on the
    // real name.
    dump += "\n  header " + OneLine(h.name) + ": " + OneLine(MaskedValue(h.name, h.value));
  }
  for (const HttpFormField& f : request.formFields) {
    dump += "\n  field " + OneLine(f.name) + ": " + OneLine(MaskedValue(f.name, f.value));
  }
  for (const HttpFileField& f : request.fileFields) {
    dump += "\n  file " + OneLine(f.name) + ": " + OneLine(f.fileName) + " (" +
            std::to_string(f.bytes.size()) + " bytes, " + OneLine(f.contentType) + ")";
  }
  switch (request.body.kind) {
    case HttpBody::Kind::None:
      break;
    case HttpBody::Kind::Raw:
      dump += "\n  body: " + std::to_string(request.body.bytes.size()) + " bytes";
      break;
    case HttpBody::Kind::Stream:
      // The test is for a size being present, so a known size of zero prints "0 bytes".
      dump += "\n  body: stream of " + (request.body.size
                                            ? std::to_string(*request.body.size) + " bytes"
                                            : std::string("unknown length"));
      break;
  }
  return dump;
}

}  // namespace pelko
