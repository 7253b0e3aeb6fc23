/*
 * Fills a card record from settings, and turns a card record into the query text of a web request.
 * Both are free functions that keep nothing between calls.
 */
#include "bridges/mercado_pago_records.h"

#include <boost/describe/enum_to_string.hpp>
#include <utility>
#include <vector>

#include "services/service_manager.h"

namespace pelko {

MercadoPagoClientCard TestCardFromSettings(const Settings& settings) {
  MercadoPagoClientCard card;
  // Each short name is looked up under one prefix, so read("number") asks for
  // payments.test_card.number.
  const auto read = [&settings](std::string_view key) {
    return settings.GetString("payments.test_card." + std::string(key), "");
  };
  card.email = read("email");
  card.cardNumber = read("number");
  card.securityCode = read("security_code");
  card.cardExpirationMonth = read("expiration_month");
  card.cardExpirationYear = read("expiration_year");
  card.cardholderName = read("holder_name");
  card.docType = MercadoPagoClientDocType::DNI;
  card.docNumber = read("doc_number");
  return card;
}

std::string CardTokenQuery(const MercadoPagoClientCard& card) {
  // A vector keeps the pairs in the order they are written here; the strings in it are copies of
  // the card's secrets that end with this call.
  const std::vector<std::pair<const char*, std::string>> pairs = {
      {"email", card.email},
      {"cardnumber", card.cardNumber},
      {"securitycode", card.securityCode},
      {"cardexpirationmonth", card.cardExpirationMonth},
      {"cardexpirationyear", card.cardExpirationYear},
      {"cardholdername", card.cardholderName},
      {"doctype", boost::describe::enum_to_string(card.docType, "Unknown")},
      {"docnumber", card.docNumber},
  };
  std::string query;
  for (const auto& [key, value] : pairs) {
    // The separator goes before each pair but the first, giving email=a&cardnumber=1 with no '&'
    // at either end.
    if (!query.empty()) query += '&';
    query += key;
    query += '=';
    query += ServiceManager::EscapeURLFunction(value);
  }
  return query;
}

}  // namespace pelko
