/*
 * Ties a framebuffer to an engine's frames: one hook draws the UI, another hands the finished
 * picture to waiting callbacks at the end of the frame. When drawing is limited to captures,
 * frames without a waiting request are skipped, and the readers compare frame numbers to draw a
 * skipped frame before reading it. A static slot names the current display, and each display
 * remembers the one before it.
 */
#include "platform/screen/screen_display.h"

#include "platform/screen/font_text_measurer.h"
#include "platform/widgets/screen_size.h"

namespace pelko {

namespace {
ScreenDisplay*& CurrentSlot() {
  static ScreenDisplay* current = nullptr;
  return current;
}
}  // namespace

ScreenDisplay::ScreenDisplay(Engine& engine, int width, int height)
    : engine_(engine),
      fonts_(&MeasureWithFonts),
      previousScreen_{Screen::width(), Screen::height()},
      canvas_(width, height),
      renderer_(canvas_) {
  Screen::SetResolution(canvas_.width(), canvas_.height());
  drawHook_ = engine_.AddHook(FrameHook::Draw, [this] {
    if (!drawOnlyForCaptures_ || !captures_.empty()) DrawNow();
  });
  endHook_ = engine_.AddHook(FrameHook::EndOfFrame, [this] { ServeCaptures(); });
  previous_ = CurrentSlot();
  CurrentSlot() = this;
}

ScreenDisplay::~ScreenDisplay() {
  engine_.RemoveHook(drawHook_);
  engine_.RemoveHook(endHook_);
  // A display that is no longer current leaves the slot to the newer one.
  if (CurrentSlot() == this) CurrentSlot() = previous_;
  Screen::SetResolution(previousScreen_[0], previousScreen_[1]);
}

ScreenDisplay* ScreenDisplay::Current() {
  return CurrentSlot();
}

void ScreenDisplay::SetBackdrop(std::unique_ptr<ScreenBackdrop> backdrop) {
  backdrop_ = std::move(backdrop);
  // The renderer holds a bare pointer, so it is renewed right after the assignment has destroyed
  // the old backdrop.
  renderer_.backdrop = backdrop_.get();
}

void ScreenDisplay::DrawNow() {
  renderer_.Draw(engine_);
  ++framesDrawn_;
  drawnFrame_ = engine_.clock().CurrentFrame();
}

void ScreenDisplay::DrawIfThisFrameIsNotDrawn() {
  if (drawOnlyForCaptures_ && drawnFrame_ != engine_.clock().CurrentFrame()) {
    DrawNow();
  }
}

const std::vector<VisibleText>& ScreenDisplay::VisibleTextsNow() {
  DrawIfThisFrameIsNotDrawn();
  return renderer_.visibleTexts();
}

TexturePtr ScreenDisplay::CaptureNow() {
  DrawIfThisFrameIsNotDrawn();
  return canvas_.Capture();
}

void ScreenDisplay::RequestCapture(CaptureCallback callback) {
  if (callback) captures_.push_back(std::move(callback));
}

void ScreenDisplay::ServeCaptures() {
  if (captures_.empty()) return;
  // A callback may ask for the next frame's picture; that one waits for the next frame.
  std::vector<CaptureCallback> due = std::move(captures_);
  // A moved-from vector has no promised contents, so it is emptied before a callback can add to
  // it.
  captures_.clear();
  DrawIfThisFrameIsNotDrawn();  // asked for after this frame's draw
  TexturePtr shot = canvas_.Capture();
  for (CaptureCallback& callback : due) callback(shot);
}

}  // namespace pelko
