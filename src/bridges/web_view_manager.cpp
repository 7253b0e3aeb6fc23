/*
 * Opens a page in the native web view and turns what comes back into events for the rest of the
 * app. Each opening starts a timer that ends in one of two ways: an answer or a close stops it, or
 * it runs out and raises the failure event. The native callbacks are built in one place, so
 * opening and closing handle answers alike.
 */
#include "bridges/web_view_manager.h"

#include "bridges/mercado_pago_records.h"
#include "platform/engine/log.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"
#include "services/wordpress_site.h"
#include "shell/debug_log_manager.h"

namespace pelko {

namespace {

// Without a '?', find gives npos and substr returns the whole address; "a/b?c=1" becomes "a/b".
std::string WithoutQuery(const std::string& url) {
  return url.substr(0, url.find('?'));
}

}  // namespace

int StripHeightInPixels(RectTransform* strip) {
  if (!strip) return 0;
  const UiCanvas* canvas = UiCanvas::Of(strip->gameObject());
  const float scale = canvas ? canvas->scaleFactor : 1.0f;
  // Adding 0.5 before the cast rounds instead of cutting off: a height of 45 at scale 1.5 is 67.5
  // and gives 68.
  return static_cast<int>(strip->rect().height * scale + 0.5f);
}

void WebViewManager::Start() {
  Setup();
}

void WebViewManager::Setup() {
  LogToConsole("Setup WebView");
}

void WebViewManager::OpenWebView(const std::string& url, int pixelShift) {
  WebView& view = WebView::Current();
  if (!view.CanShow()) {
    Log::Info("web view: no web view on this platform; the page is not opened");
    return;
  }
  LogToConsole("OpenWebView: " + WithoutQuery(url) +
               " - PixelShift: " + std::to_string(pixelShift));
  view.Show(url, pixelShift, ResultCallback());
  // One timer per opening; the previous page's timer goes with the previous page.
  StopAnswerTimer();
  answerTimer_ = StartRoutine(WaitForWebResult());
}

void WebViewManager::CloseWebView(std::function<void(const std::string&)> completion) {
  LogToConsole("CloseWebView");
  StopAnswerTimer();
  // Closing passes the usual answer handlers too, so a result delivered during the close still
  // reaches SetResult.
  WebViewCallback callback = ResultCallback();
  callback.onClosed = [completion = std::move(completion)](const std::string& outcome) {
    if (completion) completion(outcome);
  };
  WebView::Current().Close(std::move(callback));
}

void WebViewManager::SetResult(const std::string& result) {
  StopAnswerTimer();
  // Stored before the event runs, because listeners take no argument and read the answer from
  // here.
  currentResult = result;
  onSuccessWebResult.Invoke();
}

void WebViewManager::OpenWebViewTapped() {
  Result<std::string> base = WordpressSite::PaymentsBaseUrl("the card-token test page");
  if (!base) {
    Log::Error("web view: {}", base.error());
    return;
  }
  OpenWebView(*base + "/labs/cardtoken/?" + CardTokenQuery(TestCardFromSettings()),
              StripHeightInPixels(buttonStrip.Get()));
}

void WebViewManager::CloseWebViewTapped() {
  Ref<RectTransform> panel = webPanel;
  CloseWebView([panel](const std::string&) {
    if (RectTransform* shown = panel.Get()) shown->gameObject().SetActive(false);
  });
}

void WebViewManager::CloseWebViewOnFinish() {
  CloseWebView(
      [](const std::string& outcome) { LogToConsole("CloseWebView Success: " + outcome); });
}

Routine WebViewManager::WaitForWebResult() {
  co_await WaitForSeconds(waitForWebResultTimer);
  // The handle is dropped first, so a listener that opens a page again does not try to stop the
  // routine it is being called from.
  answerTimer_ = {};
  onFailWebResult.Invoke();
}

void WebViewManager::StopAnswerTimer() {
  if (answerTimer_) StopRoutine(answerTimer_);
}

WebViewCallback WebViewManager::ResultCallback() {
  // The callbacks hold a reference that is checked on use, not a bare `this`, as an answer may
  // arrive after the manager is gone.
  Ref<WebViewManager> self = this;
  WebViewCallback callback;
  // The answer itself is never logged: it is a card token.
  callback.onSuccess = [self](const std::string& result) {
    LogToConsole("WebView onSuccess: ");
    if (WebViewManager* manager = self.Get()) manager->SetResult(result);
  };
  callback.onError = [](const std::string& message) {
    LogToConsole("WebView onError: " + message);
  };
  return callback;
}

}  // namespace pelko
