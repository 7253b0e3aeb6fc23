#pragma once
// The request and answer records of the HTTP client (http_client.h). A request is plain
// data filled by its owner; the client copies what it needs when the request starts.
//
//   HttpRequest request{.url = base + "/wp-json/jwt-auth/v1/token", .method = HttpMethod::Post};
//   request.headers.push_back({"Content-Type", "application/json"});
//   request.body = HttpBody::Raw(json);
//   request.processingTimeout = std::chrono::seconds(5);
//
// Defaults: 10 s to connect (TCP and TLS), 60 s without any byte moving either way, 120 s
// for the whole transfer (a server trickling a byte now and then never ends otherwise),
// answers up to 32 MiB of which an error status (400 and up) keeps the first 64 KiB, at
// most 5 redirects.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelko {

enum class HttpMethod { Get, Post, Put, Patch, Delete, Head };
[[nodiscard]] std::string_view ToString(HttpMethod method);

// How a request ended. Every request ends exactly once, in one of these.
enum class HttpOutcome {
  Finished,            // the server answered; see status (any status, 2xx or not)
  Error,               // refused before sending, connection failure, TLS failure, too large...
  Aborted,             // the owner called Abort()
  ConnectionTimedOut,  // no connection (TCP + TLS) within connectTimeout
  ProcessingTimedOut,  // connected, then nothing moved for processingTimeout (or totalTimeout)
};
[[nodiscard]] std::string_view ToString(HttpOutcome outcome);

struct HttpHeader {
  std::string name{};
  std::string value{};
};

struct HttpFormField {
  std::string name{};
  std::string value{};
};

// A file part of a multipart form.
struct HttpFileField {
  std::string name{};      // e.g. "image"
  std::string fileName{};  // e.g. "imageForShare.jpg"
  std::vector<std::uint8_t> bytes{};
  std::string contentType = "application/octet-stream";
};

// The request body. Raw bytes are sent with a known length; a stream is read piece by
// piece while sending (chunked when its size is unknown). A body and form fields are
// mutually exclusive.
struct HttpBody {
  enum class Kind { None, Raw, Stream };
  // Fills up to `capacity` bytes at `buffer`; returns how many, 0 at the end.
  using Reader = std::function<std::size_t(char* buffer, std::size_t capacity)>;

  Kind kind = Kind::None;
  std::vector<std::uint8_t> bytes{};  // Raw
  Reader reader{};                    // Stream
  std::optional<std::size_t> size{};  // Stream: known length, or chunked

  static HttpBody Raw(std::vector<std::uint8_t> bytes);
  static HttpBody Raw(std::string_view text);
  static HttpBody Stream(Reader reader, std::optional<std::size_t> size);
  // A stream that reads from its own copy of `bytes`.
  static HttpBody StreamOf(std::vector<std::uint8_t> bytes);
};

inline constexpr std::chrono::milliseconds kDefaultConnectTimeout{10'000};
inline constexpr std::chrono::milliseconds kDefaultProcessingTimeout{60'000};
inline constexpr std::chrono::milliseconds kDefaultTotalTimeout{120'000};
inline constexpr std::size_t kDefaultMaxResponseBytes = 32u << 20;
inline constexpr std::size_t kDefaultMaxErrorBodyBytes = 64u << 10;
inline constexpr int kDefaultMaxRedirects = 5;

struct HttpRequest {
  std::string url{};  // https://..., or http:// to the loopback host only
  HttpMethod method = HttpMethod::Get;
  std::vector<HttpHeader> headers{};  // "Content-Type" here replaces any default
  // Form fields: sent url-encoded, or as multipart parts when there are file fields.
  std::vector<HttpFormField> formFields{};
  std::vector<HttpFileField> fileFields{};
  HttpBody body{};

  std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
  std::chrono::milliseconds processingTimeout = kDefaultProcessingTimeout;  // without progress
  std::chrono::milliseconds totalTimeout = kDefaultTotalTimeout;            // 0 = no limit
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
  // Of an answer with an error status only this much is kept (the rest is read and
  // dropped): nobody needs megabytes of an error page.
  std::size_t maxErrorBodyBytes = kDefaultMaxErrorBodyBytes;
  int maxRedirects = kDefaultMaxRedirects;  // 0 = do not follow redirects
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::Error;
  long status = 0;                    // 0 unless Finished
  std::string statusMessage{};        // the reason phrase ("Not Found"), or a standard one
  std::vector<HttpHeader> headers{};  // of the final answer, names as sent
  std::string body{};                 // the answer's bytes (text or binary)
  std::string error{};                // what failed, naming the address; empty when Finished
  std::string url{};                  // the address asked for

  [[nodiscard]] bool Succeeded() const {
    return outcome == HttpOutcome::Finished && status >= 200 && status < 300;
  }
  [[nodiscard]] const std::string& Text() const { return body; }
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
  }
  // The first header of that name, any letter case.
  [[nodiscard]] std::optional<std::string_view> Header(std::string_view name) const;
};

// The standard reason phrase of a status ("Internal Server Error"), or "" when unknown.
[[nodiscard]] std::string_view StandardReasonPhrase(long status);

}  // namespace pelko
