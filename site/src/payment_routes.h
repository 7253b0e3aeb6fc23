#pragma once
// The payments pair: the card-token page and the payment endpoint. The page checks the card
// data it is given in its query and answers, as an HTML page whose script posts it to the
// app's web view (card_token_page.h), a fresh single-use token, "fail" (data that cannot be
// a card) or "unknown" (a card the site's settings do not list). The payment endpoint
// spends a token and answers {"status":"approved","id":N} or the text "fail". Card numbers
// and queries are never stored or logged; a token row keeps the last four digits and the
// token's digest, never the token.
//
//   AddPaymentRoutes(server, site);
//   // GET  /vudazozovuze/getcardtoken?requestType=getCardToken&email=...&cardnumber=...
//   // GET  /labs/cardtoken/?email=...&cardnumber=...          (the test page, same answers)
//   // POST /wp-json/PelkoRestApi/v1/Books/RequestMPPayment    MercadoPagoPayment JSON

#include <httplib.h>

#include "site_context.h"

namespace pelko::site {

void AddPaymentRoutes(httplib::Server& server, SiteContext& site);

}  // namespace pelko::site
