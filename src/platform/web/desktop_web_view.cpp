#include "platform/web/desktop_web_view.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/net/url_policy.h"
#include "platform/widgets/screen_size.h"

namespace pelko {

namespace {

// Iterations of GTK's main context one pump may run, so a busy page never holds the frame.
constexpr int kMostIterationsPerPump = 200;

bool DisplayNamed() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// A load error's words without any address in them (the address may hold card data).
std::string ErrorWithoutAddress(const GError* error) {
  const std::string message = error && error->message ? error->message : "";
  if (message.empty() || message.find("://") != std::string::npos ||
      message.find('?') != std::string::npos)
    return "the page could not be loaded";
  return "the page could not be loaded: " + message;
}

}  // namespace

// One page: its window and browser view, and where its answers go.
struct DesktopPage {
  GtkWidget* window = nullptr;
  ::WebKitWebView* view = nullptr;
  WebViewCallback callback;
  bool answered = false;
};

struct DesktopWebView::Gtk {
  WebKitWebContext* context = nullptr;
  std::unique_ptr<DesktopPage> page;
  // What came from GTK during this pump, delivered once the iteration is over.
  struct Answer {
    WebViewAnswer to;
    std::string text;
  };
  std::vector<Answer> answers;
  bool closeAfterDelivery = false;

  ~Gtk() {
    ClosePage();
    if (context) g_object_unref(context);
    // Lets GTK finish tearing the windows down (bounded: a busy source never holds the exit).
    for (int i = 0; i < 10 * kMostIterationsPerPump && g_main_context_iteration(nullptr, FALSE);
         ++i) {
    }
  }

  void ClosePage() {
    if (!page) return;
    g_signal_handlers_disconnect_by_data(page->view, this);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(page->view);
    g_signal_handlers_disconnect_by_data(content, this);
    gtk_widget_destroy(page->window);
    page.reset();
  }

  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer data) {
    auto* gtk = static_cast<Gtk*>(data);
    if (!gtk->page || gtk->page->answered) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) {
      gtk->answers.push_back({gtk->page->callback.onError, "the page answered something else"});
      return;
    }
    gchar* text = jsc_value_to_string(value);
    gtk->answers.push_back({gtk->page->callback.onSuccess, text ? text : ""});
    g_free(text);
    gtk->page->answered = true;
    gtk->closeAfterDelivery = true;  // the page's work is done
  }

  static gboolean OnLoadFailed(::WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                               gpointer data) {
    auto* gtk = static_cast<Gtk*>(data);
    if (!gtk->page) return FALSE;
    // A load that an answer already ended (the window closing) is no failure.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    gtk->answers.push_back({gtk->page->callback.onError, ErrorWithoutAddress(error)});
    gtk->closeAfterDelivery = true;
    return TRUE;  // no error page: the window goes
  }

  static void OnProcessTerminated(::WebKitWebView*, WebKitWebProcessTerminationReason,
                                  gpointer data) {
    auto* gtk = static_cast<Gtk*>(data);
    if (!gtk->page) return;
    gtk->answers.push_back({gtk->page->callback.onError, "the page's process ended"});
    gtk->closeAfterDelivery = true;
  }
};

DesktopWebView::DesktopWebView(Placement placement, Engine& engine)
    : placement_(std::move(placement)), engine_(engine) {
  pumpHook_ = engine_.AddHook(FrameHook::Input, [this] { Pump(); });
}

DesktopWebView::~DesktopWebView() {
  engine_.RemoveHook(pumpHook_);
  gtk_.reset();
}

bool DesktopWebView::CanShow() const {
  return !gtkFailed_ && (gtk_ || DisplayNamed());
}

void DesktopWebView::Show(const std::string& url, int pixelShift, WebViewCallback callback) {
  // The app's address policy, as for every other outside address: a page over plain http
  // to another machine could be changed on the way, and card pages carry card data.
  if (std::optional<std::string> refused = CheckUrlAllowed(url)) {
    Log::Warning("web view: {}", *refused);
    if (callback.onError) callback.onError(*refused);
    return;
  }
  if (!gtk_ && !gtkFailed_) {
    // The window's position only holds on X11 (XWayland under Wayland).
    gdk_set_allowed_backends("x11,*");
    if (gtk_init_check(nullptr, nullptr)) {
      gtk_ = std::make_unique<Gtk>();
      // In memory only: nothing of a page (cookies, cache, storage, history) reaches the disk.
      gtk_->context = webkit_web_context_new_ephemeral();
    } else {
      gtkFailed_ = true;
      Log::Warning("web view: GTK cannot open the display; pages are not shown");
    }
  }
  if (!gtk_) {
    if (callback.onError) callback.onError("no display for the web view");
    return;
  }
  gtk_->ClosePage();
  auto page = std::make_unique<DesktopPage>();
  page->callback = std::move(callback);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::pelko", G_CALLBACK(&Gtk::OnScriptMessage),
                   gtk_.get());
  webkit_user_content_manager_register_script_message_handler(content, "pelko");
  page->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", gtk_->context,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);  // the view holds it
  WebKitSettings* settings = webkit_web_view_get_settings(page->view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(page->view, "load-failed", G_CALLBACK(&Gtk::OnLoadFailed), gtk_.get());
  g_signal_connect(page->view, "web-process-terminated", G_CALLBACK(&Gtk::OnProcessTerminated),
                   gtk_.get());

  // Over the phone's screen, below the shift.
  const ScreenPlacement where =
      placement_ ? placement_().value_or(ScreenPlacement{}) : ScreenPlacement{};
  Rect area = where.area;
  if (area.width <= 0 || area.height <= 0)
    area = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const float shift = static_cast<float>(std::max(pixelShift, 0)) * where.pointsPerPixel;
  const int width = static_cast<int>(area.width);
  const int height = static_cast<int>(area.height - shift);
  page->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(page->window), "Pelko");
  gtk_window_set_decorated(GTK_WINDOW(page->window), FALSE);
  gtk_window_set_keep_above(GTK_WINDOW(page->window), TRUE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(page->window), TRUE);
  gtk_container_add(GTK_CONTAINER(page->window), GTK_WIDGET(page->view));
  gtk_window_set_default_size(GTK_WINDOW(page->window), std::max(width, 1), std::max(height, 1));
  gtk_window_move(GTK_WINDOW(page->window), static_cast<int>(area.x),
                  static_cast<int>(area.y + shift));
  gtk_widget_show(GTK_WIDGET(page->view));
  if (height >= 1) gtk_widget_show(page->window);  // else the page runs unseen

  webkit_web_view_load_uri(page->view, url.c_str());
  gtk_->page = std::move(page);
}

void DesktopWebView::Close(WebViewCallback callback) {
  if (gtk_) gtk_->ClosePage();
  if (callback.onClosed) callback.onClosed("Success");
}

void DesktopWebView::Pump() {
  if (!gtk_) return;
  for (int i = 0; i < kMostIterationsPerPump && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  Deliver();
}

bool DesktopWebView::windowShown() const {
  return gtk_ && gtk_->page && gtk_widget_get_visible(gtk_->page->window);
}

void DesktopWebView::Deliver() {
  std::vector<Gtk::Answer> answers = std::move(gtk_->answers);
  gtk_->answers.clear();
  if (gtk_->closeAfterDelivery) {
    gtk_->closeAfterDelivery = false;
    gtk_->ClosePage();
  }
  // The callbacks may open the next page; they run after this pump's own work is done.
  for (Gtk::Answer& answer : answers) {
    if (answer.to) answer.to(answer.text);
  }
}

}  // namespace pelko
