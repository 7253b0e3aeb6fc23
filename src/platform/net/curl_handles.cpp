/*
 * Creates libcurl handles after a one-time global initialisation and turns a null result into
 * std::bad_alloc, so callers never receive an empty holder.
 */
#include "platform/net/curl_handles.h"

#include <mutex>
#include <new>
#include <utility>

namespace pelko {

void CurlGlobal() {
  static std::once_flag once;
  // Never cleaned up: other libraries in the process may still use OpenSSL at exit.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy MakeCurlEasy() {
  CurlGlobal();
  CurlEasy easy(curl_easy_init());
  if (!easy) throw std::bad_alloc();
  return easy;
}

CurlMulti MakeCurlMulti() {
  CurlGlobal();
  CurlMulti multi(curl_multi_init());
  if (!multi) throw std::bad_alloc();
  return multi;
}

CurlSlist& CurlSlist::operator=(CurlSlist&& other) noexcept {
  if (this != &other) {
    // The old list is freed before the other's is taken; without the self-check, a self-move would
    // free the list it keeps.
    curl_slist_free_all(list_);
    list_ = std::exchange(other.list_, nullptr);
  }
  return *this;
}

void CurlSlist::Append(const std::string& line) {
  // On failure curl returns null and leaves the old list intact, so list_ still owns it when this
  // throws.
  curl_slist* grown = curl_slist_append(list_, line.c_str());
  if (!grown) throw std::bad_alloc();
  list_ = grown;
}

}  // namespace pelko
