/*
 * Holds the view in use in one static pointer, not owned here; while it is null, Current returns a
 * shared NoWebView, so callers need no null check.
 */
#include "platform/web/web_view.h"

namespace pelko {

namespace {

WebView*& Installed() {
  static WebView* view = nullptr;
  return view;
}

}  // namespace

WebView& WebView::Current() {
  if (WebView* installed = Installed()) return *installed;
  static NoWebView none;
  return none;
}

WebView* WebView::Install(WebView* view) {
  WebView* previous = Installed();
  Installed() = view;
  return previous;
}

void NoWebView::Close(WebViewCallback callback) {
  if (callback.onClosed) callback.onClosed("Fail");
}

}  // namespace pelko
