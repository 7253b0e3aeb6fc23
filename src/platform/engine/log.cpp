/*
 * Sets up the shared stderr logger on first use and lets a Capture listen in by adding its own
 * sink to that logger for as long as it lives.
 */
#include "platform/engine/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <mutex>

namespace pelko::Log {

spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto created = spdlog::stderr_color_mt("pelko");
    created->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // spdlog maps an unknown level name to "off", which silences captures too, because the logger
    // checks the level before it reaches its sinks.
    if (const char* level = std::getenv("PELKO_LOG_LEVEL")) {
      created->set_level(spdlog::level::from_str(level));
    }
    return created;
  }();
  return *logger;
}

struct Capture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<std::string> lines;

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    // The payload is the bare message without time or level. It is copied because the log_msg
    // merely views it.
    lines.emplace_back(message.payload.begin(), message.payload.end());
  }
  void flush_() override {}
};

Capture::Capture() : sink_(std::make_shared<Sink>()) {
  Logger().sinks().push_back(sink_);
}

Capture::~Capture() {
  auto& sinks = Logger().sinks();
  // Removal goes by pointer, so overlapping captures may end in any order.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

const std::vector<std::string>& Capture::Lines() const {
  return sink_->lines;
}

bool Capture::Contains(std::string_view text) const {
  return std::any_of(sink_->lines.begin(), sink_->lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace pelko::Log
