#pragma once
// Owning holders for libcurl's C handles, so that no path leaks an easy or multi handle,
// a header list or a MIME body. `CurlGlobal()` runs curl_global_init exactly once per
// process (thread-safe) and must be called before the first handle is made; the Make*
// functions below do it for you.
//
//   CurlEasy easy = MakeCurlEasy();
//   CurlSlist headers;
//   headers.Append("Accept: application/json");
//   curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());

#include <curl/curl.h>

#include <memory>
#include <string>

namespace pelko {

void CurlGlobal();

struct CurlEasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlMimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;

[[nodiscard]] CurlEasy MakeCurlEasy();
[[nodiscard]] CurlMulti MakeCurlMulti();

// A curl_slist that frees itself. Append copies the text.
class CurlSlist {
 public:
  CurlSlist() = default;
  ~CurlSlist() { curl_slist_free_all(list_); }
  CurlSlist(CurlSlist&& other) noexcept : list_(other.list_) { other.list_ = nullptr; }
  CurlSlist& operator=(CurlSlist&& other) noexcept;
  CurlSlist(const CurlSlist&) = delete;
  CurlSlist& operator=(const CurlSlist&) = delete;

  void Append(const std::string& line);
  [[nodiscard]] curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

}  // namespace pelko
