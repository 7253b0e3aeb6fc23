/*
 * Splits an address with libcurl's URL parser and decides from the parts whether it may be used.
 * CheckUrlAllowed and HostAndPath both go through ParseUrl, so the check and the log text rest on
 * the same reading. An empty result from CheckUrlAllowed means yes, a string is the reason for no.
 */
#include "platform/net/url_policy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "platform/engine/ascii_text.h"
#include "platform/net/header_safety.h"

namespace pelko {

namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// curl_url_get hands out its own allocation, so the text is copied and released with curl_free. A
// missing part gives nullopt.
std::optional<std::string> Part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return std::nullopt;
  std::string copy(text);
  curl_free(text);
  return copy;
}

// The address as far as its path, for messages: the query may carry a token, and a line
// break must not reach a log line.
std::string WithoutQuery(std::string_view url) {
  // With no '?' or '#', find_first_of gives npos and the minimum caps the text at 200 characters.
  std::string shown(url.substr(0, std::min(url.find_first_of("?#"), std::size_t{200})));
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return shown;
}

}  // namespace

std::optional<UrlParts> ParseUrl(std::string_view url) {
  if (ContainsLineBreak(url)) return std::nullopt;
  std::unique_ptr<CURLU, CurlUrlDeleter> handle(curl_url());
  if (!handle) return std::nullopt;
  // libcurl needs a terminated C string, which a string_view does not promise.
  const std::string text(url);
  // No scheme guessing: "example.com/x" is not an address.
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  UrlParts parts;
  auto scheme = Part(handle.get(), CURLUPART_SCHEME);
  auto host = Part(handle.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return std::nullopt;
  parts.scheme = AsciiLower(*scheme);
  parts.host = *host;
  // An IPv6 host comes back bracketed: "[::1]" becomes "::1", the form inet_pton accepts in
  // IsLoopbackHost.
  if (parts.host.size() > 2 && parts.host.front() == '[' && parts.host.back() == ']') {
    parts.host = parts.host.substr(1, parts.host.size() - 2);
  }
  parts.path = Part(handle.get(), CURLUPART_PATH).value_or("/");
  if (parts.path.empty()) parts.path = "/";
  return parts;
}

bool IsLoopbackHost(std::string_view host) {
  const std::string name = AsciiLower(host);
  if (name == "localhost" || name == "localhost.") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) {
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    // An IPv4-mapped loopback (::ffff:127.x.y.z) reaches the same place.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
  }
  return false;
}

std::optional<std::string> CheckUrlAllowed(std::string_view url) {
  auto parts = ParseUrl(url);
  // No parts exist here, so the raw text is shown, cut by WithoutQuery.
  if (!parts) return "not a valid address: '" + WithoutQuery(url) + "'";
  if (parts->scheme == "https") return std::nullopt;
  if (parts->scheme == "http") {
    if (IsLoopbackHost(parts->host)) return std::nullopt;
    return "plain http is only allowed to the loopback host, not to " + parts->host;
  }
  return "scheme '" + parts->scheme + "' is not allowed (" + parts->host + parts->path + ")";
}

std::string HostAndPath(std::string_view url) {
  auto parts = ParseUrl(url);
  if (!parts) return "<invalid address>";
  return parts->host + parts->path;
}

}  // namespace pelko
