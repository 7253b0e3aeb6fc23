#pragma once
// The app's web view: opens one page over the app through the native web view
// (platform/web/web_view.h) and turns the page's answer into an event. Payments open the
// card-token page with it and read the token from `currentResult` when
// `onSuccessWebResult` runs. When no answer comes within `waitForWebResultTimer` seconds of
// an opening, `onFailWebResult` runs; an answer or a close stops that timer, so a page that
// did answer is never also reported as failed. Where no web view can show pages, opening
// does nothing and a close answers "Fail" at once.
//
//   view->onSuccessWebResult.AddListener(this, &Shop::OnToken);   // remove it when called
//   view->OpenWebView(url, Screen::height());
//   void Shop::OnToken() { use(WebViewManager::Instance->currentResult); }
//
// Addresses are logged without their query (it may hold card data); answers are never
// logged.

#include <boost/describe.hpp>
#include <functional>
#include <string>

#include "platform/engine/event_list.h"
#include "platform/web/web_view.h"
#include "shell/manager_singleton.h"

namespace pelko {

class RectTransform;

// The height of `strip` in screen pixels: its rectangle's height times the scale factor of
// the canvas it is drawn on, rounded to the nearest whole pixel. 0 without a strip.
[[nodiscard]] int StripHeightInPixels(RectTransform* strip);

class WebViewManager : public Manager<WebViewManager> {
 public:
  Ref<RectTransform> webPanel;
  Ref<RectTransform> buttonStrip;
  std::string currentResult;
  EventList<> onSuccessWebResult;
  EventList<> onFailWebResult;
  float waitForWebResultTimer = 35;

  void OpenWebView(const std::string& url, int pixelShift);
  void CloseWebView(std::function<void(const std::string&)> completion);
  void SetResult(const std::string& result);
  // The payments site's card-token test page with the test card of the settings.
  void OpenWebViewTapped();
  void CloseWebViewTapped();
  void CloseWebViewOnFinish();
  void Setup();

  BOOST_DESCRIBE_CLASS(WebViewManager, (),
                       (dontDestroyOnLoad, webPanel, buttonStrip, onSuccessWebResult,
                        onFailWebResult, waitForWebResultTimer, OpenWebViewTapped,
                        CloseWebViewTapped, CloseWebViewOnFinish),
                       (), ())

 protected:
  void Start() override;

 private:
  Routine WaitForWebResult();
  void StopAnswerTimer();
  [[nodiscard]] WebViewCallback ResultCallback();

  RoutineHandle answerTimer_;
};

}  // namespace pelko
