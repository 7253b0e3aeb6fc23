#pragma once
// The platform log: one process-wide spdlog logger named "pelko". Everything that is not
// meant for the on-screen console goes here. Never pass a password, token, card number or
// credential header to it; log lengths and outcomes instead.
//
//   Log::Info("loaded {} posts from {}", count, url);
//   Log::Error("Need MessageBoxManager in the Scene");

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace pelko::Log {

spdlog::logger& Logger();

template <typename... Args>
void Info(spdlog::format_string_t<Args...> format, Args&&... args) {
  Logger().info(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Warning(spdlog::format_string_t<Args...> format, Args&&... args) {
  Logger().warn(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(spdlog::format_string_t<Args...> format, Args&&... args) {
  Logger().error(format, std::forward<Args>(args)...);
}
template <typename... Args>
void Debug(spdlog::format_string_t<Args...> format, Args&&... args) {
  Logger().debug(format, std::forward<Args>(args)...);
}

// Keeps every line logged from now on in memory until the capture ends, so tests can
// assert on what was logged. Captures nest; each sees the lines logged while it lives.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  [[nodiscard]] const std::vector<std::string>& Lines() const;
  [[nodiscard]] bool Contains(std::string_view text) const;

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace pelko::Log
