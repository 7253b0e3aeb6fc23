#include "shell/debug_log_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/clock.h"
#include "platform/engine/local_time.h"
#include "platform/engine/log.h"
#include "platform/widgets/label.h"
#include "platform/widgets/screen_size.h"

namespace pelko {

namespace {

constexpr float kResizeSeconds = 1.1f;
constexpr float kMaximizedMargin = 100;
constexpr float kMinimizedHeight = 500;

Vec2 SizeOf(const RectTransform& rect) {
  const Rect box = rect.rect();
  return {box.width, box.height};
}

void SetSize(RectTransform& rect, Vec2 size) {
  rect.SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
  rect.SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}

}  // namespace

// The log is one growing string, so an entry costs an amortised append of its own length,
// never a rebuild of the old text. With a text input the string is the input's own `text`,
// written directly (the input field takes direct writes and shows them late in the frame):
// no second copy, and no per-entry hand-over of the whole log.
std::string& DebugLogManager::Text() {
  if (InputField* field = inputField.Get()) return field->text;
  return ownText_;
}

const std::string& DebugLogManager::logText() const {
  if (const InputField* field = inputField.Get()) return field->text;
  return ownText_;
}

void DebugLogManager::AddToLogText(bool reset, std::string_view text) {
  if (!useDebugLog) return;
  std::string entry = "[" + FormatDateTime(LocalNow()) + "] - ";
  entry += text;
  // The platform log ends each line itself: it gets the entry without the empty line.
  Log::Info("{}", entry);
  entry += "\n\n";
  std::string& log = Text();
  if (reset) log.clear();
  log += entry;
}

void DebugLogManager::Start() {
  if (InputField* field = inputField.Get()) {
    inputFieldScrollView = dynamic_cast<RectTransform*>(&field->transform());
  }
  ShowDebugLog(showDebugUI);
  Label* label = inputField ? inputField->textComponent.Get() : nullptr;
  if (Slider* slider = textSizer.Get(); slider && label) {
    slider->SetValue(static_cast<float>(label->fontSize));
    ChangeTextSize(slider->value);
  }
  StartRoutine(ResizeHeightLater());
}

void DebugLogManager::OnDisable() {
  // Routines stop with the object; a resize cut short must not block the next one.
  isResizing = false;
}

void DebugLogManager::ShowDebugLog(bool show) {
  if (GameObject* panel = debugLog.Get()) panel->SetActive(show);
}

void DebugLogManager::CloseButton() {
  ShowDebugLog(false);
}

void DebugLogManager::CleanText() {
  Text().clear();
}

void DebugLogManager::ChangeTextSize(float size) {
  if (Label* label = inputField ? inputField->textComponent.Get() : nullptr) {
    label->fontSize = static_cast<int>(std::lround(size));
  }
}

void DebugLogManager::MinimizeMaximize(bool Maximize) {
  if (isResizing) return;
  if (!inputFieldScrollView) {
    Log::Warning("DebugLogManager: no text input to resize");
    return;
  }
  StartRoutine(ResizeProcess(Maximize));
}

Routine DebugLogManager::ResizeProcess(bool maximize) {
  isResizing = true;
  const float targetHeight =
      maximize ? static_cast<float>(Screen::height()) - kMaximizedMargin : kMinimizedHeight;
  const Vec2 target{SizeOf(*inputFieldScrollView).x, targetHeight};
  float timer = 0;
  while (timer < kResizeSeconds) {
    if (RectTransform* rect = inputFieldScrollView.Get()) {
      const Vec2 current = SizeOf(*rect);
      SetSize(*rect, current + (target - current) * std::min(timer, 1.0f));
    }
    co_await NextFrame();
    timer += Time::deltaTime();
  }
  // A frame longer than 0.1 s can jump the timer from below 1 to past the end, so the last
  // blend may have stopped short: land on the target.
  if (RectTransform* rect = inputFieldScrollView.Get()) SetSize(*rect, target);
  isResizing = false;
}

void DebugLogManager::ResizeHeight() {}

Routine DebugLogManager::ResizeHeightLater() {
  co_await WaitForSeconds(0.01f);
  ResizeHeight();
}

void LogToConsole(std::string_view text) {
  if (auto* console = DebugLogManager::Instance.Get()) console->AddToLogText(false, text);
}

void DebugLine(std::string_view text) {
  if (auto* console = DebugLogManager::Instance.Get()) {
    console->AddToLogText(false, text);
  } else {
    Log::Warning("You Need the DebugLogManager In the Scene :'(");
  }
}

}  // namespace pelko
