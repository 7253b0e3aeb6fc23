/*
 * Checks an address or folder, then starts the handler program on it without blocking the frame
 * loop. Open and OpenFolder apply their own checks and meet in Launch, which either records the
 * address or spawns the process. A detached thread waits for that process and leaves its exit code
 * in a shared HandlerExit, which a per-frame hook reads to call the caller's callback. The allowed
 * schemes, the handler program and the active recorder are process-wide and unlocked.
 */
#include "platform/native/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

extern char** environ;

namespace pelko {

namespace {

std::vector<std::string>& Allowed() {
  static std::vector<std::string> schemes{"http", "https", "tel", "mailto"};
  return schemes;
}

std::string& HandlerProgram() {
  static std::string program = "xdg-open";
  return program;
}

UrlOpener::Recorder*& ActiveRecorder() {
  static UrlOpener::Recorder* recorder = nullptr;
  return recorder;
}

std::string SchemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

// file:// plus the absolute path, every byte outside the unreserved set and '/' escaped.
std::string FileAddress(const std::filesystem::path& absolute) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  for (const char c : absolute.generic_string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      address += c;
    } else {
      address += '%';
      // High half first: a space, 0x20, becomes "%20".
      address += kHex[byte >> 4];
      address += kHex[byte & 0xF];
    }
  }
  return address;
}

// How the handler program ended, written by its reaper thread.
struct HandlerExit {
  // The reaper stores code before done, and the hook reads done before code, so a true flag
  // guarantees the final code. The initial -1 survives when waitpid fails and is then reported as
  // a failure.
  std::atomic<bool> done{false};
  std::atomic<int> code{-1};
};

// Polls the exit once a frame and reports it on the frame loop, then stops polling.
void WatchHandler(std::shared_ptr<HandlerExit> exit, std::string program,
                  UrlOpener::OpenFinished onFinished) {
  Engine* engine = Engine::TryCurrent();
  if (engine == nullptr) return;
  // The hook has to remove itself, but its token is known only once AddHook returns, so the lambda
  // shares a cell that is filled in afterwards.
  auto token = std::make_shared<Engine::HookToken>(0);
  *token = engine->AddHook(FrameHook::Input, [engine, token, exit, program, onFinished] {
    if (!exit->done) return;
    engine->RemoveHook(*token);
    const int code = exit->code;
    if (code == 0) {
      onFinished(Ok());
      return;
    }
    Log::Warning("The address handler ({}) ended with exit code {}", program, code);
    onFinished(
        Fail(program + " could not open the address (exit code " + std::to_string(code) + ")"));
  });
}

}  // namespace

const std::vector<std::string>& UrlOpener::AllowedSchemes() {
  return Allowed();
}
void UrlOpener::SetAllowedSchemes(std::vector<std::string> schemes) {
  Allowed() = std::move(schemes);
}

UrlOpener::Recorder::Recorder() {
  ActiveRecorder() = this;
}
UrlOpener::Recorder::~Recorder() {
  ActiveRecorder() = nullptr;
}
UrlOpener::Recorder* UrlOpener::Recorder::Active() {
  return ActiveRecorder();
}

void UrlOpener::SetHandlerProgram(std::string program) {
  HandlerProgram() = std::move(program);
}

bool UrlOpener::IsAllowed(const std::string& url) {
  const std::string scheme = SchemeOf(url);
  const auto& allowed = Allowed();
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative
  // and count as control characters.
  const bool controlChars = std::any_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  // "file" is refused here even if SetAllowedSchemes lists it.
  return !scheme.empty() && scheme != "file" && !controlChars &&
         std::find(allowed.begin(), allowed.end(), scheme) != allowed.end();
}

Status UrlOpener::Open(const std::string& url, OpenFinished onFinished) {
  const std::string scheme = SchemeOf(url);
  if (!IsAllowed(url)) {
    Log::Warning("Refused to open an address with scheme '{}'", scheme);
    return Fail("address scheme not allowed: '" + scheme + "'");
  }
  return Launch(url, scheme, std::move(onFinished));
}

Status UrlOpener::OpenFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error || !std::filesystem::is_directory(absolute, error)) {
    Log::Warning("Refused to open '{}': not a folder", folder.string());
    return Fail("not a folder: " + folder.string());
  }
  // Goes straight to Launch, since IsAllowed turns down every file address.
  return Launch(FileAddress(absolute), "file");
}

Status UrlOpener::Launch(const std::string& url, const std::string& scheme,
                         OpenFinished onFinished) {
  // Sitting behind the callers' checks, this records folders as well as addresses, and onFinished
  // is not called.
  if (Recorder* recorder = ActiveRecorder()) {
    recorder->opened.push_back(url);
    return Ok();
  }
  // xdg-open with the address as its only argument; "--" is not understood by xdg-open,
  // so an address can never start with '-' here: it starts with an allowed scheme.
  const std::string& program = HandlerProgram();
  // posix_spawnp needs the list to end in a null pointer; the strings only have to outlive the
  // call.
  const char* argv[] = {program.c_str(), url.c_str(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), nullptr, nullptr,
                                   const_cast<char* const*>(argv), environ);
  if (spawned != 0) {
    Log::Warning("Could not start the system's address handler ({})", program);
    return Fail(program + " could not be started");
  }
  // A thread reaps it (never a zombie) and leaves its exit status for the frame loop.
  auto exit = std::make_shared<HandlerExit>();
  // waitpid blocks until the handler ends, hence a thread of its own. It captures the shared exit
  // by value, so the record stays valid even if the hook is gone first.
  std::thread([pid, exit] {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) {
      // A handler killed by a signal gets the shell's convention: SIGTERM, 15, reads as 143.
      exit->code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    exit->done = true;
  }).detach();
  Log::Info("Opened an address with scheme '{}'", scheme);
  if (onFinished) WatchHandler(std::move(exit), program, std::move(onFinished));
  return Ok();
}

}  // namespace pelko
