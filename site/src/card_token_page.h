#pragma once
// The card-token page as a browser shows it: a small HTML page that carries the site's
// answer (a fresh card token, "fail" or "unknown") in <meta name="pelko-answer"> and whose
// script posts that answer to the app's web view through
// window.webkit.messageHandlers.pelko.postMessage(answer). The page is never cached or
// stored (no-store), sends no referrer (its address holds card data), and runs no script
// but its own (a content security policy with the script's hash).
//
//   AnswerCardTokenPage(res, token);   // or "fail", "unknown"

#include <httplib.h>

#include <string>

namespace pelko::site {

[[nodiscard]] std::string CardTokenPageHtml(const std::string& answer);
void AnswerCardTokenPage(httplib::Response& res, const std::string& answer);

// The SHA-256 of a card token, in hex: what the site stores in place of the token, so its
// database never holds a token that could be paid with.
[[nodiscard]] std::string CardTokenDigest(const std::string& token);

}  // namespace pelko::site
