/*
 * Chooses at each call between SDL's clipboard and a static string, by whether SDL's video
 * subsystem is running.
 */
#include "platform/native/clipboard.h"

#include <SDL.h>

#include <memory>

#include "platform/engine/log.h"

namespace pelko {

namespace {

std::string& InProcess() {
  static std::string text;
  return text;
}

bool DesktopClipboard() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

void Clipboard::SetText(const std::string& text) {
  if (DesktopClipboard()) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return;
    Log::Warning("the clipboard refused the text: {}", SDL_GetError());
  }
  // Reached when there is no window, or when SDL refused the text.
  InProcess() = text;
}

std::string Clipboard::GetText() {
  if (!DesktopClipboard()) return InProcess();
  // SDL allocates the returned text, so SDL_free has to release it.
  const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
  return text ? std::string(text.get()) : std::string();
}

}  // namespace pelko
