/*
 * Builds the page that hands a card-token answer to the app, and the digest kept for a token. The
 * answer travels in a meta tag, from which a constant inline script reads it, so the script's text
 * is the same for each answer. That lets one policy, holding the script's hash, serve all
 * responses.
 */
#include "card_token_page.h"

#include <openssl/evp.h>

#include <array>

#include "http_answers.h"
#include "jwt_signer.h"

namespace pelko::site {

namespace {

// The browser undoes the attribute's escaping before the script reads it. Without the web view's
// handler the post is skipped and just the visible text changes. Editing this string needs no
// other change, as the policy hash is computed from it.
constexpr const char* kScript =
    "(function () {"
    " var answer = document.querySelector('meta[name=\"pelko-answer\"]').content;"
    " var handlers = window.webkit && window.webkit.messageHandlers;"
    " if (handlers && handlers.pelko) handlers.pelko.postMessage(answer);"
    " var ok = answer !== 'fail' && answer !== 'unknown';"
    " document.getElementById('estado').textContent ="
    " ok ? 'Tarjeta validada.' : 'No se pudo validar la tarjeta.';"
    "})();";

// The standard base64 (with padding) of the text's SHA-256, as a content security policy
// names a script.
std::string Base64Sha256(const std::string& text) {
  const std::string digest = Sha256(text);
  // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a NUL.
  // The 32-byte digest gives 44 characters; the array has room for the largest digest OpenSSL
  // knows.
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> encoded{};
  const int written =
      EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(digest.data()),
                      static_cast<int>(digest.size()));
  return std::string(reinterpret_cast<const char*>(encoded.data()), static_cast<size_t>(written));
}

}  // namespace

// The answers are hex tokens or fixed words; escaping keeps the page sound whatever they are.
std::string CardTokenPageHtml(const std::string& answer) {
  // The script must stand between its tags with no added space or newline, because the browser
  // hashes exactly what lies between them and would block a text that differs from kScript.
  return std::string("<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">\n") +
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
         "<meta name=\"pelko-answer\" content=\"" + EscapeHtml(answer) + "\">\n" +
         "<title>Pelko · Pago con tarjeta</title></head>\n" +
         "<body><p id=\"estado\">Validando tu tarjeta…</p>\n<script>" + kScript +
         "</script></body></html>\n";
}

void AnswerCardTokenPage(httplib::Response& res, const std::string& answer) {
  // Computed on the first call and shared afterwards; C++ makes this initialisation happen once
  // even when threads arrive together.
  static const std::string policy =
      "default-src 'none'; script-src 'sha256-" + Base64Sha256(kScript) + "'";
  res.status = 200;
  res.set_header("Content-Security-Policy", policy);
  res.set_header("Cache-Control", "no-store");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content(CardTokenPageHtml(answer), "text/html; charset=utf-8");
}

std::string CardTokenDigest(const std::string& token) {
  return Hex(Sha256(token));
}

}  // namespace pelko::site
