#pragma once
// Owns a POSIX file descriptor and closes it when it goes out of scope. Used by the store's
// file code, which needs fsync, fchmod and O_NOFOLLOW opens that streams do not offer.
//
//   UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
//   if (!fd) return Error{...};

#include <unistd.h>

#include <utility>

namespace pelko {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now and reports whether close succeeded (a failed close can mean lost data).
  bool Close() {
    if (fd_ < 0) return true;
    const int closed = ::close(std::exchange(fd_, -1));
    return closed == 0;
  }
  void Reset() { static_cast<void>(Close()); }

 private:
  int fd_ = -1;
};

}  // namespace pelko
