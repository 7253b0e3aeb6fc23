#pragma once
// A helper program started by a test (a server script, mostly): no shell, arguments as
// given, stdout read line by line, stdin kept open so a program that watches it dies with
// the test. Destroying it sends SIGTERM to that one process and reaps it.
//
//   ChildProcess sink({"/usr/bin/python3", script, "--port", "0"});
//   std::optional<std::string> first = sink.ReadLine(std::chrono::seconds(10));

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pelko::testing {

class ChildProcess {
 public:
  // With `withStderr`, its stderr joins the stdout that ReadLine reads.
  explicit ChildProcess(const std::vector<std::string>& argv, bool withStderr = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  [[nodiscard]] bool started() const { return pid_ > 0; }
  // The next line of its stdout (without the line feed), or nullopt on end or time-out.
  [[nodiscard]] std::optional<std::string> ReadLine(std::chrono::milliseconds limit);
  // Closes its stdin and waits for it to end; its exit code (-1 when it did not exit).
  int Wait();

 private:
  int pid_ = -1;
  int stdinFd_ = -1;
  int stdoutFd_ = -1;
  std::string buffered_;
};

}  // namespace pelko::testing
