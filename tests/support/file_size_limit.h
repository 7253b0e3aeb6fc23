#pragma once
#pragma once
// Caps the size of files this process may write while it lives, the way a full disk or a
// crash in the middle of a save cuts a write short. Writes past the cap fail with EFBIG
// (SIGXFSZ is ignored meanwhile). Each test runs in its own process, so the cap never
// reaches another test; it is lifted again at the end of the scope anyway.

#include <sys/resource.h>

#include <csignal>

namespace pelko::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace pelko::testing
