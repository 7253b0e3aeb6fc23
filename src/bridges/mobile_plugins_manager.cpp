/*
 * Shows alerts through the shared message box, sends screenshots to the share sheet and opens a
 * test page in the web view. An alert registers for the box's answer, and that answer ends the
 * registration before the caller's handler runs. A screenshot runs as a routine: wait for the end
 * of the frame, capture, encode, write to the temporary folder, share, then report 1 or 0. A
 * class-wide flag lets one screenshot share run at a time.
 */
#include "bridges/mobile_plugins_manager.h"

#include <time.h>

#include <cstdio>

#include "bridges/web_view_manager.h"
#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/native/share_sheet.h"
#include "platform/screen/screen_display.h"
#include "platform/store/atomic_file.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"
#include "platform/web/web_view.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/rect_transform.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr const char* kProductName = "Pelko";

// Accepts null, so callers can pass the Get() of a reference that the scene left unset.
void ShowObject(Component* component, bool shown) {
  if (component) component->gameObject().SetActive(shown);
}

}  // namespace

// Month 3 and day 5 begin the text as "03//05/". The buffer's size is given to snprintf, so odd
// values are cut off instead of overrunning it.
std::string ScreenshotTimeStamp(const LocalDateTime& moment) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d//%02d/%04d %02d:%02d:%02d", moment.month, moment.day,
                moment.year, moment.hour, moment.minute, moment.second);
  return text;
}

// The time stamp starts hidden; ShareButtonTapped shows it for the capture and hides it again
// afterwards.
void MobilePluginsManager::Start() {
  Log::Info("Elapsed Time: {}", getElapsedTime());
  ShowObject(timeStamp.Get(), false);
}

double MobilePluginsManager::getElapsedTime() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole seconds and nanoseconds are joined: 12 s and 500000000 ns give 12.5. Setting the wall
  // clock does not move this value.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void MobilePluginsManager::RequestCheckout() {
  Log::Info("Elapsed Time: {}", getElapsedTime());
}

void MobilePluginsManager::ShowAlertDialogButton() {
  showAlertDialog({"Alert Title", "Alert Message", "Button 1", "Button 2"},
                  [](int index) { Log::Info("Local Handler called: {}", index); });
}

// The strings are title, message, then button captions. The captions are only counted, not passed
// to the box: three strings make an alert, four or more a question.
void MobilePluginsManager::showAlertDialog(const std::vector<std::string>& strings,
                                           IntHandler handler) {
  if (strings.size() < 3) {
    Log::Error("Alertview requires at least 3 strings");
    return;
  }
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (!box) {
    Log::Error("Need MessageBoxManager in the Scene");
    return;
  }
  // The box has two buttons: an alert with one answers 0, a question 0 (yes) or 1 (no).
  if (strings.size() > 4) Log::Warning("the message box offers the first two buttons only");
  // An earlier alert is still unanswered. Its registration is dropped so that one answer does not
  // arrive twice, and its handler is replaced below without being called.
  if (alertOpen_)
    box->OnTwoOptionsMessageCallback.Remove(this, &MobilePluginsManager::OnAlertAnswer);
  alertHandler_ = std::move(handler);
  alertOpen_ = true;
  // This list belongs to the box and OpenLink uses it too, so a registration must last for one
  // answer only.
  box->OnTwoOptionsMessageCallback.Add(this, &MobilePluginsManager::OnAlertAnswer);
  if (strings.size() == 3) {
    box->ShowAlertMessage(strings[0], strings[1]);
  } else {
    box->ShowConfirmCancelMessage(strings[0], strings[1]);
  }
}

void MobilePluginsManager::OnAlertAnswer(bool isYes) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get())
    box->OnTwoOptionsMessageCallback.Remove(this, &MobilePluginsManager::OnAlertAnswer);
  alertOpen_ = false;
  const int index = isYes ? 0 : 1;
  Log::Info("Button tapped: {}", index);
  // The handler is moved out and the member emptied before the call, because the handler may open
  // another alert, which stores a new handler in the same member.
  IntHandler handler = std::move(alertHandler_);
  alertHandler_ = nullptr;
  if (handler) handler(index);
}

// The button is hidden and the stamp shown before the share starts, since the capture is taken at
// the end of the frame and should hold the stamp but not the button.
void MobilePluginsManager::ShareButtonTapped() {
  ShowObject(shareButton.Get(), false);
  if (Label* stamp = timeStamp.Get()) {
    stamp->SetText(ScreenshotTimeStamp(LocalNow()));
    ShowObject(stamp, true);
  }
  // The share ends in a later step, when this object may already be destroyed; the reference then
  // gives null and the callback does nothing.
  Ref<MobilePluginsManager> self = this;
  ShareScreenshot(std::string(kProductName) + " screenshot", [self](int result) {
    MobilePluginsManager* manager = self.Get();
    if (!manager) return;
    Log::Info("Share complete with: {}", result);
    manager->showAlertDialog(
        {"Share Complete", "Share completed with: " + std::to_string(result), "OK"}, nullptr);
    ShowObject(manager->shareButton.Get(), true);
    ShowObject(manager->timeStamp.Get(), false);
  });
}

// The flag is static, so a share started by another instance blocks this one too. A refused call
// returns without running shareComplete.
void MobilePluginsManager::ShareScreenshot(const std::string& caption, IntHandler shareComplete) {
  if (isSharingScreenshot) {
    Log::Error("Already sharing screenshot - aborting");
    return;
  }
  isSharingScreenshot = true;
  (void)StartRoutine(ShareScreenshotProcess(caption, std::move(shareComplete)));
}

// Both parameters are taken by value because the routine goes on after ShareScreenshot has
// returned and its caller's caption may be gone.
Routine MobilePluginsManager::ShareScreenshotProcess(std::string caption,
                                                     IntHandler shareComplete) {
  co_await EndOfFrame();  // the frame, with its time stamp, is fully drawn
  // Stays 0 through each failing branch below; only a share that the sheet accepted sets it to 1.
  int result = 0;
  ScreenDisplay* screen = ScreenDisplay::Current();
  TexturePtr shot = screen ? screen->CaptureNow() : nullptr;
  if (shot) {
    Log::Info("Image Size: {} x {}", shot->width(), shot->height());
    Result<std::vector<std::uint8_t>> png = EncodePng(*shot);
    shot.reset();  // the capture is released once encoded
    if (png) {
      Log::Info("PNG size: {}", png->size());
      const auto file = PlatformInfo::Current().folders.temporaryCache / "screenshot.png";
      // The steps are chained through one status: the file is written only if its folder could be
      // made, and shared only if it was written.
      Status written = CreateFolders(file.parent_path());
      if (written) written = WriteFileAtomically(file, *png);
      if (!written) {
        Log::Error("screenshot: {}", written.error());
      } else if (Result<ShareOutcome> shared =
                     ShareSheet::Current().Share({caption, file.string()});
                 !shared) {
        Log::Error("screenshot: {}", shared.error());
      } else {
        result = 1;
      }
    } else {
      Log::Error("screenshot: {}", png.error());
    }
  } else {
    Log::Error("screenshot: no screen to capture");
  }
  // The share has ended (the sheet answers at once on the desktop): the next one may start.
  Log::Info("ShareComplete: {}", result);
  isSharingScreenshot = false;
  // The flag is already cleared here, so the handler may itself start the next share.
  if (shareComplete) shareComplete(result);
}

void MobilePluginsManager::OpenWebView(const std::string& url, int pixelShift) {
  WebView& view = WebView::Current();
  if (!view.CanShow()) {
    Log::Warning("WebView not supported on this platform");
    return;
  }
  view.Show(url, pixelShift,
            {.onError = [](const std::string& message) { Log::Warning("web view: {}", message); }});
}

void MobilePluginsManager::CloseWebView(IntHandler handler) {
  // The web view answers with a word: "Success" becomes 1 and anything else 0. The handler is
  // moved into the closure because the answer may come after this call returns, and it may be
  // empty.
  WebView::Current().Close({.onClosed = [handler = std::move(handler)](const std::string& outcome) {
    if (handler) handler(outcome == "Success" ? 1 : 0);
  }});
}

void MobilePluginsManager::OpenWebViewTapped() {
  ShowObject(webPanel.Get(), true);
  const std::string url = Settings::Current().GetString("plugins.test_page_url", "");
  if (url.empty()) {
    Log::Error("the setting plugins.test_page_url is not set (needed for the test page)");
    return;
  }
  OpenWebView(url, StripHeightInPixels(buttonStrip.Get()));
}

void MobilePluginsManager::CloseWebViewTapped() {
  // Only the panel's reference is captured, not this object, so the callback does not depend on
  // the manager still existing. The panel is hidden whatever the outcome.
  Ref<RectTransform> panel = webPanel;
  CloseWebView([panel](int) { ShowObject(panel.Get(), false); });
}

}  // namespace pelko
