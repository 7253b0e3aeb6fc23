#pragma once
// The native web view seam: shows one page over the app and hands back what the page
// answers. A page answers with a text (a card token, "fail"); a page that cannot be loaded
// reports an error. On a phone this is the app's web-view plugin; on the desktop it is a
// browser engine in a window of its own over the app's window (desktop_web_view.h). Where
// there is neither (no display, a headless run), NoWebView answers: nothing is shown, and a
// close answers "Fail" to its closer at once.
//
// Answers arrive on the frame loop: the desktop view delivers them while its pump runs from
// the engine's input hook; a phone plugin's answers are handed over before they are called.
//
//   WebView& view = WebView::Current();
//   if (view.CanShow()) view.Show(url, shift, {.onSuccess = [](const std::string& t) {...}});
//   view.Close({.onClosed = [](const std::string& outcome) {...}});
//
// The current view is process-wide; whoever installs one (the app, a test double) keeps it
// alive while it is installed and installs the previous one again when it goes.

#include <functional>
#include <string>

namespace pelko {

using WebViewAnswer = std::function<void(const std::string&)>;

struct WebViewCallback {
  WebViewAnswer onSuccess{};  // the page's answer (never logged: it may be a card token)
  WebViewAnswer onError{};    // the page could not be loaded or shown, in words
  // A close's outcome, for views that answer a close to its closer ("Success", "Fail").
  // A phone plugin answers a close through onSuccess instead, like a page answer.
  WebViewAnswer onClosed{};
};

class WebView {
 public:
  virtual ~WebView() = default;

  // Whether this view can show pages at all.
  [[nodiscard]] virtual bool CanShow() const = 0;
  // Shows `url` with the page moved `pixelShift` screen pixels down, replacing a page that is
  // open; its answers go to `callback`.
  virtual void Show(const std::string& url, int pixelShift, WebViewCallback callback) = 0;
  // Closes the page (if one is open) and answers the close on `callback`.
  virtual void Close(WebViewCallback callback) = 0;

  // The installed view; NoWebView until one is installed.
  [[nodiscard]] static WebView& Current();
  // Installs `view` (null: back to NoWebView) and answers the one it replaces.
  static WebView* Install(WebView* view);
};

class NoWebView : public WebView {
 public:
  [[nodiscard]] bool CanShow() const override { return false; }
  void Show(const std::string&, int, WebViewCallback) override {}
  void Close(WebViewCallback callback) override;
};

}  // namespace pelko
