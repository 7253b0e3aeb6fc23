#pragma once
// Errors as values. A Result<T> holds either a value or an Error whose message names what
// failed (the file, the field path, the address). Functions that can fail return one and
// are [[nodiscard]] through the type; the caller turns a failure into the state value,
// callback flag, alert or log line its behaviour asks for. Nothing here throws; reading
// the value of a failed result is a programming error (asserted).
//
//   Result<Profile> profile = LoadProfile(text);
//   if (!profile) { Log::Error("{}", profile.error()); return; }
//   Use(*profile);
//
//   Status Check(int n) { if (n < 0) return Fail("n is negative"); return Ok(); }
//   Status Save() { if (bad) return Error{"cannot write " + path}; return {}; }

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace pelko {

struct Error {
  std::string message;
};
// Both spellings read well at a return site: `return Fail("...")` or `return Error{"..."}`.
using Failure = Error;
[[nodiscard]] inline Error Fail(std::string message) {
  return Error{std::move(message)};
}

// The success of a Status: `return Ok();`.
struct Success {};
[[nodiscard]] inline Success Ok() {
  return {};
}

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}              // NOLINT: like returning a T
  Result(Error error) : error_(std::move(error.message)) {}  // NOLINT

  [[nodiscard]] bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & {
    assert(ok() && "reading the value of a failed Result");
    return *value_;
  }
  [[nodiscard]] const T& value() const& {
    assert(ok() && "reading the value of a failed Result");
    return *value_;
  }
  [[nodiscard]] T&& value() && {
    assert(ok() && "reading the value of a failed Result");
    return std::move(*value_);
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  [[nodiscard]] T value_or(T fallback) const& { return ok() ? *value_ : std::move(fallback); }

  // The failure message; empty on success.
  [[nodiscard]] const std::string& error() const { return error_; }
  // Passes this failure on as a Result of another type.
  [[nodiscard]] Error failure() const { return Error{error_}; }

 private:
  std::optional<T> value_;
  std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Success) {}                                                        // NOLINT
  Result(Error error) : failed_(true), error_(std::move(error.message)) {}  // NOLINT

  [[nodiscard]] bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] Error failure() const { return Error{error_}; }

 private:
  bool failed_ = false;
  std::string error_;
};

using Status = Result<void>;

}  // namespace pelko
