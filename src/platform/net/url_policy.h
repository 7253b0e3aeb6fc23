#pragma once
// Which addresses the HTTP client may talk to: https anywhere, plain http only to the
// loopback host (127.0.0.0/8, ::1, "localhost"), which is what the tests and the local
// reference site use. Everything else (ftp, file, http to a remote host, unparsable text)
// is refused with a message naming the address.
//
//   if (auto error = CheckUrlAllowed(url)) return Fail(*error);
//   Log::Info("GET {}", HostAndPath(url));    // no query string: it may carry a token

#include <optional>
#include <string>
#include <string_view>

namespace pelko {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // without brackets for IPv6
  std::string path;    // "/" when empty; never the query or fragment
};

[[nodiscard]] std::optional<UrlParts> ParseUrl(std::string_view url);

// A literal loopback address or "localhost" (no name lookup).
[[nodiscard]] bool IsLoopbackHost(std::string_view host);

// nullopt when allowed, otherwise why not.
[[nodiscard]] std::optional<std::string> CheckUrlAllowed(std::string_view url);

// "host/path" for log lines; "<invalid address>" when it does not parse.
[[nodiscard]] std::string HostAndPath(std::string_view url);

}  // namespace pelko
