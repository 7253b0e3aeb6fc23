#pragma once
// The desktop's web view: a real browser engine (WebKitGTK) showing the page in a window of
// its own, without frame, laid exactly over the part of the app's window where the phone's
// screen is drawn, moved down by the page's pixel shift (a shift of a whole screen height
// leaves nothing to show: the page then loads and runs unseen, as the card-token page
// does). The page answers through a script message handler:
//
//   window.webkit.messageHandlers.pelko.postMessage("5f1c...")   →  onSuccess("5f1c...")
//
// after which the window closes itself (the page's work is done); a page that cannot be
// loaded reports onError (its address is never part of the message: it may hold card data)
// and closes. A close answers its closer with "Success" through onClosed.
//
// Only addresses the app's policy allows are loaded (net/url_policy.h: https, or http to
// this machine); any other is refused through onError, naming no query.
//
// Nothing a page does reaches the disk: the browser runs with an ephemeral data manager (no
// cookies, cache, storage or history are written). GTK starts on the first Show, so a run
// that never opens a page never pays for it; when it cannot start (no display), the view
// says so through onError and shows nothing.
//
// Threads: GTK's main context is iterated without blocking from the engine's input hook,
// so every answer arrives on the frame loop. Answers are delivered after the iteration,
// never from inside GTK's own callbacks.
//
//   DesktopWebView view([&] { return window.ScreenOnDesktop(); });
//   WebView* previous = WebView::Install(&view);
//   ... the frame loop runs ...
//   WebView::Install(previous);

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/web/web_view.h"

namespace pelko {

// Where the phone's screen is on the desktop: its area in desktop points and how many
// points one screen pixel takes.
struct ScreenPlacement {
  Rect area{};
  float pointsPerPixel = 1;
};

class DesktopWebView : public WebView {
 public:
  using Placement = std::function<std::optional<ScreenPlacement>()>;

  // `placement` says where the app's screen is (none: a window of the screen's own size at
  // the desktop's origin). The view pumps GTK from `engine`'s input hook while it lives.
  explicit DesktopWebView(Placement placement, Engine& engine = Engine::Current());
  ~DesktopWebView() override;
  DesktopWebView(const DesktopWebView&) = delete;
  DesktopWebView& operator=(const DesktopWebView&) = delete;

  [[nodiscard]] bool CanShow() const override;
  void Show(const std::string& url, int pixelShift, WebViewCallback callback) override;
  void Close(WebViewCallback callback) override;

  // Runs what GTK has ready, without waiting, then delivers the answers that came.
  void Pump();
  // Whether the page's window is on the desktop now (false for a page that runs unseen).
  [[nodiscard]] bool windowShown() const;

 private:
  struct Gtk;
  void Deliver();

  Placement placement_;
  Engine& engine_;
  Engine::HookToken pumpHook_ = 0;
  std::unique_ptr<Gtk> gtk_;
  bool gtkFailed_ = false;
};

}  // namespace pelko
