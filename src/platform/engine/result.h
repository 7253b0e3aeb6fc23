#pragma once
// A value or a message saying what failed. Operations that can fail on outside input (a
// file, a field, an address) return one instead of throwing; the message names the thing
// that failed so it can go straight into a log line or an alert.
//
//   Result<TexturePtr> photo = LoadTexture(path);
//   if (!photo) { Log::Error("{}", photo.error()); return; }
//   Show(*photo);
//
//   Status saved = SaveTexture(*photo, path, ImageFormat::Png);
//   if (!saved) ...

#include <string>
#include <utility>
#include <variant>

namespace pelko {

struct Failure {
  std::string message;
};

[[nodiscard]] inline Failure Fail(std::string message) {
  return Failure{std::move(message)};
}

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Failure failure)                                                // NOLINT: implicit
      : state_(std::in_place_index<1>, std::move(failure.message)) {}

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & { return std::get<0>(state_); }
  [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Empty when the result holds a value.
  [[nodiscard]] const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_);
  }

 private:
  std::variant<T, std::string> state_;
};

// Success or a message; for operations with nothing to hand back.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure failure) : error_(std::move(failure.message)), failed_(true) {}  // NOLINT

  [[nodiscard]] bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace pelko
