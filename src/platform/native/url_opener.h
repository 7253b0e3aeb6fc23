#pragma once
// Opens addresses outside the app (web pages, phone calls, mail, chat) with the system's
// handler. Only allowed schemes are opened, and the handler is started with an argument
// list, never through a shell. Tests swap in a recorder.
//
//   if (!UrlOpener::Open("https://example.org")) ... refused or failed (logged)
//   UrlOpener::Open(url, [](const Status& opened) { ... });  // hears how the handler ended
//   UrlOpener::Recorder recorder;  // in tests: collects addresses instead of opening them
//   UrlOpener::OpenFolder("/home/ana/Pictures/Pelko");  // file:///home/ana/Pictures/Pelko

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

class UrlOpener {
 public:
  // Schemes opened by default; the app may widen the list with SetAllowedSchemes.
  static const std::vector<std::string>& AllowedSchemes();
  static void SetAllowedSchemes(std::vector<std::string> schemes);

  // Whether Open would hand this address to the handler (scheme allowed, no control
  // characters, never a file address).
  [[nodiscard]] static bool IsAllowed(const std::string& url);
  // Ok once the handler program has started. `onFinished`, when given, hears later, on the
  // frame loop of the current engine, whether the handler opened the address: xdg-open starts
  // fine and then exits 3 on a desktop with nothing registered for the address, or 4 when
  // what it called failed. It is not called when the start itself fails or is refused (the
  // Status says so), nor without an engine.
  using OpenFinished = std::function<void(const Status&)>;
  static Status Open(const std::string& url, OpenFinished onFinished = {});

  // The program that opens addresses, found on PATH (default "xdg-open"). Tests name one
  // that does not exist to see what happens on a machine without it.
  static void SetHandlerProgram(std::string program);

  // Shows an existing local folder in the file manager, as a file:// address. The only way
  // a file address is opened: Open keeps refusing the "file" scheme, so an address that
  // comes from content can never reach local files.
  static Status OpenFolder(const std::filesystem::path& folder);

  // While one lives, Open records addresses (after the scheme check) instead of opening.
  class Recorder {
   public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // The recorder in use, if any (a headless tour follows what the app opened).
    [[nodiscard]] static Recorder* Active();
    std::vector<std::string> opened;
  };

 private:
  static Status Launch(const std::string& url, const std::string& scheme,
                       OpenFinished onFinished = {});
};

}  // namespace pelko
