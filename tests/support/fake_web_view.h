#pragma once
// A web view for tests, installed while it lives. It keeps what was shown and closed and
// lets the test answer as the page would. By default a close answers like the desktop view
// (onClosed "Success"); with `closeAnswersAsPage` it answers like the phone plugin, whose
// close answer arrives through onSuccess. With `answerFromPage` set, showing a page fetches
// it over HTTP and answers what its script would post (the text in the page's
// <meta name="pelko-answer">), as the card-token page does in a real view.
//
//   FakeWebView view;
//   manager.OpenWebView("https://pay.example/card?x=1", 200);
//   view.Answer("5f1c...");                // the page's answer reaches the manager

#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/web/web_view.h"

namespace pelko::testing {

// The answer a page posts: the content of its <meta name="pelko-answer" content="...">.
inline std::optional<std::string> PageAnswer(const std::string& html) {
  const std::string marker = "<meta name=\"pelko-answer\" content=\"";
  const std::size_t start = html.find(marker);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t from = start + marker.size();
  const std::size_t end = html.find('"', from);
  if (end == std::string::npos) return std::nullopt;
  return html.substr(from, end - from);
}

class FakeWebView : public WebView {
 public:
  FakeWebView() : previous_(WebView::Install(this)) {}
  ~FakeWebView() override { WebView::Install(previous_); }
  FakeWebView(const FakeWebView&) = delete;
  FakeWebView& operator=(const FakeWebView&) = delete;

  [[nodiscard]] bool CanShow() const override { return true; }
  void Show(const std::string& url, int pixelShift, WebViewCallback callback) override {
    shown.push_back({url, pixelShift});
    callback_ = std::move(callback);
    if (answerFromPage) AnswerFromPage(url);
  }
  void Close(WebViewCallback callback) override {
    ++closes;
    if (closeAnswersAsPage) {
      if (callback.onSuccess) callback.onSuccess("closed");
    } else if (callback.onClosed) {
      callback.onClosed("Success");
    }
  }

  void Answer(const std::string& text) {
    if (callback_.onSuccess) callback_.onSuccess(text);
  }
  void Error(const std::string& message) {
    if (callback_.onError) callback_.onError(message);
  }

  struct Shown {
    std::string url;
    int pixelShift = 0;
  };
  std::vector<Shown> shown;
  int closes = 0;
  bool closeAnswersAsPage = false;
  bool answerFromPage = false;

 private:
  void AnswerFromPage(const std::string& url) {
    const std::size_t path = url.find('/', url.find("://") + 3);
    httplib::Client client(url.substr(0, path));
    auto page = client.Get(url.substr(path));
    if (!page) return Error("the page could not be loaded");
    if (auto answer = PageAnswer(page->body)) return Answer(*answer);
    Error("the page posted nothing");
  }

  WebView* previous_ = nullptr;
  WebViewCallback callback_;
};

}  // namespace pelko::testing
