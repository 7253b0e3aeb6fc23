#pragma once
// The test panel's bridge to the phone's general native plugin (alerts, screenshot
// sharing, a simple web view, the device's elapsed time), given on this build its desktop
// equivalents: the elapsed time is the system's monotonic clock, alerts are the app's
// message box (its buttons answer the handler with their index: 0 yes/OK, 1 no), the
// screenshot goes to the share sheet the album uses, and pages open in the web view
// (platform/web/web_view.h). Not a singleton; `isSharingScreenshot` is shared by all.
//
//   plugins->showAlertDialog({"Título", "Mensaje", "Sí", "No"}, [](int index) { ... });
//   plugins->ShareScreenshot("Pelko screenshot", [](int result) { ... });   // 1: shared

#include <boost/describe.hpp>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/local_time.h"

namespace pelko {

class Button;
class Label;
class RectTransform;

// "MM//dd/yyyy HH:mm:ss": the time stamp the screenshot shows.
[[nodiscard]] std::string ScreenshotTimeStamp(const LocalDateTime& moment);

class MobilePluginsManager : public Behaviour {
 public:
  using IntHandler = std::function<void(int)>;

  Ref<Button> shareButton;
  Ref<Label> timeStamp;
  Ref<RectTransform> webPanel;
  Ref<RectTransform> buttonStrip;
  static inline bool isSharingScreenshot = false;

  // Seconds since the system started (the monotonic clock).
  [[nodiscard]] double getElapsedTime() const;
  void Setup() {}
  void RequestCheckout();
  void ShowAlertDialogButton();
  void showAlertDialog(const std::vector<std::string>& strings, IntHandler handler);
  void ShareButtonTapped();
  void ShareScreenshot(const std::string& caption, IntHandler shareComplete);
  void OpenWebView(const std::string& url, int pixelShift);
  void CloseWebView(IntHandler handler);
  // The setting plugins.test_page_url, below the button strip.
  void OpenWebViewTapped();
  void CloseWebViewTapped();

  BOOST_DESCRIBE_CLASS(MobilePluginsManager, (),
                       (shareButton, timeStamp, webPanel, buttonStrip, RequestCheckout,
                        ShowAlertDialogButton, ShareButtonTapped, OpenWebViewTapped,
                        CloseWebViewTapped),
                       (), ())

 protected:
  void Start() override;

 private:
  Routine ShareScreenshotProcess(std::string caption, IntHandler shareComplete);
  void OnAlertAnswer(bool isYes);

  IntHandler alertHandler_;
  bool alertOpen_ = false;
};

}  // namespace pelko
