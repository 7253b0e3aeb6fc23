#pragma once
// The site's error value: what a handler answers when a request cannot be served, in the
// WordPress REST shape {"code":..., "message":..., "data":{"status":...}}. Every operation of
// the site that can fail returns an Outcome<T> instead of throwing, and the route turns the
// error into the HTTP answer at the edge.
//
//   Outcome<UserRow> found = users.FindByLogin(name);
//   if (!found) return Answer(res, found.error());
//   UseUser(found.value());

#include <string>
#include <utility>
#include <variant>

namespace pelko::site {

struct SiteError {
  int status = 500;
  std::string code;
  std::string message;
};

inline SiteError BadRequest(std::string code, std::string message) {
  return {400, std::move(code), std::move(message)};
}
inline SiteError InternalError(std::string message) {
  return {500, "pelko_internal_error", std::move(message)};
}

template <typename T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state(std::move(value)) {}
  Outcome(SiteError error) : state(std::move(error)) {}

  explicit operator bool() const { return std::holds_alternative<T>(state); }
  T& value() { return std::get<T>(state); }
  const T& value() const { return std::get<T>(state); }
  const SiteError& error() const { return std::get<SiteError>(state); }

 private:
  std::variant<T, SiteError> state;
};

// For operations that only succeed or fail.
struct Done {};

}  // namespace pelko::site
