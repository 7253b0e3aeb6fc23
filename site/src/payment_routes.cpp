/*
 * Plays the card processor and the payment endpoint of the site. A GET with card data makes
 * CardToken check the fields, look the card up in the configured lists and store a token digest
 * with a declines flag. A later POST from a signed-in reader makes Payment spend that token
 * through SpendToken and record the result. The card_tokens table links the two steps, and its
 * `used` column lets a stored token be spent once. Database failures are answered as errors, while
 * a refused payment is an ordinary answer.
 */
#include "payment_routes.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "account_routes.h"
#include "card_token_page.h"
#include "http_answers.h"
#include "reader_auth.h"
#include "records.h"
#include "site_time.h"

namespace pelko::site {

namespace {

// An empty text passes only if `min` is 0. The cast to unsigned char matters because isdigit is
// undefined for negative values.
bool Digits(const std::string& text, std::size_t min, std::size_t max) {
  return text.size() >= min && text.size() <= max &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A card is good through the whole of its expiry month: in June 2030, "6" with "30" still passes
// and "5" with "30" does not. The month is taken in UTC.
bool ExpiryAhead(const std::string& monthText, const std::string& yearText) {
  // The length limits also keep stoi below from throwing on empty or oversized text. A three-digit
  // year is refused.
  if (!Digits(monthText, 1, 2) || !(Digits(yearText, 2, 2) || Digits(yearText, 4, 4))) return false;
  int month = std::stoi(monthText);
  int year = std::stoi(yearText);
  if (yearText.size() == 2) year += 2000;
  if (month < 1 || month > 12) return false;
  std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  // tm counts years from 1900 and months from 0.
  int thisYear = today.tm_year + 1900;
  int thisMonth = today.tm_mon + 1;
  return year > thisYear || (year == thisYear && month >= thisMonth);
}

// A missing parameter reads as empty text, which fails its check, so every field is required. The
// document type must match the list exactly, capitals included.
bool CardDataValid(const httplib::Request& req) {
  static const std::vector<std::string> kDocTypes{"DNI", "CI", "LC", "LE", "Otro"};
  return LooksLikeEmail(req.get_param_value("email")) &&
         Digits(req.get_param_value("cardnumber"), 13, 19) &&
         Digits(req.get_param_value("securitycode"), 3, 4) &&
         ExpiryAhead(req.get_param_value("cardexpirationmonth"),
                     req.get_param_value("cardexpirationyear")) &&
         !req.get_param_value("cardholdername").empty() &&
         req.get_param_value("cardholdername").size() <= 100 &&
         Contains(kDocTypes, req.get_param_value("doctype")) &&
         Digits(req.get_param_value("docnumber"), 6, 12);
}

// Serves both token pages; only one of them demands the requestType parameter. Results go out
// through the page: "fail" for bad input, "unknown" for a card in neither list, otherwise the
// token.
void CardToken(SiteContext& site, const httplib::Request& req, httplib::Response& res,
               bool needsRequestType) {
  if (needsRequestType && req.get_param_value("requestType") != "getCardToken")
    return AnswerCardTokenPage(res, "fail");
  if (!CardDataValid(req)) return AnswerCardTokenPage(res, "fail");
  const std::string card = req.get_param_value("cardnumber");
  // A card in both lists is stored as declining, since the declines flag alone is kept.
  const bool pays = Contains(site.settings.paymentCards, card);
  const bool declines = Contains(site.settings.declinedPaymentCards, card);
  if (!pays && !declines) return AnswerCardTokenPage(res, "unknown");
  std::string token = RandomHex(16);
  // Only the token's digest is kept: the database never holds a token one could pay with.
  auto run = site.db.Run(
      "INSERT INTO card_tokens (token, email, card_last4, declines, created) VALUES (?, ?, ?, ?, "
      "?)",
      {CardTokenDigest(token), req.get_param_value("email"), card.substr(card.size() - 4),
       std::int64_t{declines ? 1 : 0}, UtcDateText()});
  if (!run) return AnswerError(res, run.error());
  AnswerCardTokenPage(res, token);
}

bool SameAddress(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Spends `token`: true when it pays. A token pays once; the editor's test token, when the
// settings name one and the site runs in development mode, pays every time.
Outcome<bool> SpendToken(SiteContext& site, const std::string& token) {
  // Returns before the database is touched, so the test token is never marked as used.
  if (site.settings.development && !site.settings.editorTestToken.empty() &&
      SecretEquals(token, site.settings.editorTestToken))
    return true;
  const std::string digest = CardTokenDigest(token);
  // Checking and marking happen in one statement. If two requests bring the same token, only one
  // sees a changed row; reading first and updating later would let both pay.
  auto spent =
      site.db.Run("UPDATE card_tokens SET used = 1 WHERE token = ? AND used = 0", {digest});
  if (!spent) return spent.error();
  // No changed row means the token is either unknown or already spent; both are a refusal, not an
  // error.
  if (spent.value().changes != 1) return false;
  // Starts as declining, so a token whose row is not found again does not pay. A declining token
  // has been spent by now as well.
  bool declines = true;
  auto read = site.db.Run("SELECT declines FROM card_tokens WHERE token = ?", {digest},
                          [&](const SqlRow& row) { declines = row.Int(0) != 0; });
  if (!read) return read.error();
  return !declines;
}

// The reader is identified before the body is read, and the body's account is compared with hers
// before the token is touched.
void Payment(SiteContext& site, const httplib::Request& req, httplib::Response& res) {
  auto reader = RequestReader(site, req);
  if (!reader) return AnswerError(res, reader.error());
  auto body = ReadJsonBody<MercadoPagoPayment>(req, res);
  if (!body) return;
  // A reader pays for her own account only: the purchase is booked to user_email.
  if (!SameAddress(body->user_email, reader.value().email))
    return AnswerError(res, {403, "pelko_payment_not_yours",
                             "A payment can only be made for the signed-in reader's account."});
  // These checks come before SpendToken, so a request with a zero amount or a bad payer address
  // leaves its token unspent. It is still recorded, as rejected.
  bool approved = body->transaction_amount > 0 && body->installments >= 1 && !body->token.empty() &&
                  LooksLikeEmail(body->payer.email);
  if (approved) {
    auto pays = SpendToken(site, body->token);
    if (!pays) return AnswerError(res, pays.error());
    // The mode is looked at after spending: outside Approve mode a good token is used up and the
    // payment is rejected.
    approved = pays.value() && site.settings.paymentsMode == PaymentsMode::Approve;
  }
  // Approved and rejected attempts are both stored. The row holds the first 16 characters of the
  // token's digest, enough to relate it to card_tokens without the token itself.
  auto stored = site.db.Run(
      "INSERT INTO payments (token, transaction_amount, description, installments, "
      "payment_method_id, payer_email, product_id, user_email, status, created) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {CardTokenDigest(body->token).substr(0, 16), std::int64_t{body->transaction_amount},
       body->description, std::int64_t{body->installments}, body->payment_method_id,
       body->payer.email, std::int64_t{body->product_id}, body->user_email,
       std::string(approved ? "approved" : "rejected"), UtcDateText()});
  if (!stored) return AnswerError(res, stored.error());
  spdlog::info("payment {} {}", stored.value().lastInsertId, approved ? "approved" : "rejected");
  // A rejection is status 200 with the text "fail", so clients must read the body and not just the
  // status.
  if (!approved) return AnswerText(res, 200, "fail");
  AnswerJson(res, 200,
             {{"status", "approved"},
              {"id", stored.value().lastInsertId},
              {"transaction_amount", body->transaction_amount}});
}

}  // namespace

// The handlers keep a reference to `site`, which must therefore outlive the server's use of these
// routes.
void AddPaymentRoutes(httplib::Server& server, SiteContext& site) {
  using httplib::Request;
  using httplib::Response;
  server.Get("/vudazozovuze/getcardtoken",
             [&site](const Request& req, Response& res) { CardToken(site, req, res, true); });
  // The pattern is a regular expression whose last slash is optional.
  server.Get(R"(/labs/cardtoken/?)",
             [&site](const Request& req, Response& res) { CardToken(site, req, res, false); });
  server.Post("/wp-json/PelkoRestApi/v1/Books/RequestMPPayment",
              [&site](const Request& req, Response& res) { Payment(site, req, res); });
}

}  // namespace pelko::site
