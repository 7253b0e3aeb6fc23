/*
 * Runs a program with its standard input and output on pipes, and its stderr on the output pipe if
 * asked. The constructor starts it, ReadLine takes its output line by line under a time limit, and
 * Wait or the destructor ends its input and reaps it. The process id is the shared state: once
 * Wait has cleared it, the destructor sends no signal.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pelko::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool withStderr) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  // Close-on-exec keeps the child from inheriting the parent's pipe ends; holding the write end of
  // its own stdin, it would never see the input end. The dup2 copies stay open.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (withStderr) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // While the parent held this end, ReadLine could not see the end of the output.
  close(out[1]);
  stdinFd_ = in[1];
  stdoutFd_ = out[0];
}

ChildProcess::~ChildProcess() {
  if (stdinFd_ >= 0) close(stdinFd_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (stdoutFd_ >= 0) close(stdoutFd_);
}

int ChildProcess::Wait() {
  if (stdinFd_ >= 0) close(stdinFd_);
  stdinFd_ = -1;
  if (pid_ <= 0) return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  // Prevents a later signal to a process id that may have been reused.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bytes after the newline wait for the next call: "a\nb" answers "a" and keeps "b". An unfinished
// last line is not returned.
std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (const auto feed = buffered_.find('\n'); feed != std::string::npos) {
      std::string line = buffered_.substr(0, feed);
      buffered_.erase(0, feed + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || stdoutFd_ < 0) return std::nullopt;
    pollfd ready{stdoutFd_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t n = read(stdoutFd_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace pelko::testing
