#pragma once
// The records of a MercadoPago card payment, and the card-token page's query built from a
// card. A card's number, security code and document number are the reader's secrets: never
// log them, never write them to preferences or files, and clear them when an attempt ends.
//
//   MercadoPagoClientCard card = TestCardFromSettings();    // payments.test_card.*
//   std::string query = CardTokenQuery(card);               // "email=...&cardnumber=..."

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "platform/store/settings.h"

namespace pelko {

enum class RequestCardTokenState { Unknown = 0, Free = 1, Requesting = 2, Success = 3, Fail = 4 };
BOOST_DESCRIBE_ENUM(RequestCardTokenState, Unknown, Free, Requesting, Success, Fail)

enum class RequestPaymentState { Unknown = 0, Free = 1, Requesting = 2, Success = 3, Fail = 4 };
BOOST_DESCRIBE_ENUM(RequestPaymentState, Unknown, Free, Requesting, Success, Fail)

enum class MercadoPagoClientDocType { Unknown = 0, DNI = 1, CI = 2, LC = 3, LE = 4, Otro = 5 };
BOOST_DESCRIBE_ENUM(MercadoPagoClientDocType, Unknown, DNI, CI, LC, LE, Otro)

struct MercadoPagoClientCard {
  std::string email;
  std::string cardNumber;
  std::string securityCode;
  std::string cardExpirationMonth;
  std::string cardExpirationYear;
  std::string cardholderName;
  MercadoPagoClientDocType docType = MercadoPagoClientDocType::Unknown;
  std::string docNumber;
};
BOOST_DESCRIBE_STRUCT(MercadoPagoClientCard, (),
                      (email, cardNumber, securityCode, cardExpirationMonth, cardExpirationYear,
                       cardholderName, docType, docNumber))

struct MercadoPagoPayer {
  std::string email;
};
BOOST_DESCRIBE_STRUCT(MercadoPagoPayer, (), (email))

struct MercadoPagoItem {
  std::int32_t id = 0;
  std::string title;
  std::int32_t quantity = 0;
  std::string currency_id;
  std::int32_t unit_price = 0;
  MercadoPagoPayer payer;
};
BOOST_DESCRIBE_STRUCT(MercadoPagoItem, (), (id, title, quantity, currency_id, unit_price, payer))

struct MercadoPagoPayment {
  std::int32_t transaction_amount = 0;
  std::string token;
  std::string description;
  std::int32_t installments = 0;
  std::string payment_method_id;
  MercadoPagoPayer payer;
  std::int32_t product_id = 0;
  std::string user_email;
};
BOOST_DESCRIBE_STRUCT(MercadoPagoPayment, (),
                      (transaction_amount, token, description, installments, payment_method_id,
                       payer, product_id, user_email))

// The test card of the settings payments.test_card.email, .number, .security_code,
// .expiration_month, .expiration_year, .holder_name, .doc_number (document type DNI). A
// missing key leaves its field empty. These are a payment provider's published test
// numbers, not a reader's card.
[[nodiscard]] MercadoPagoClientCard TestCardFromSettings(
    const Settings& settings = Settings::Current());

// The card-token page's query for `card`: email, cardnumber, securitycode,
// cardexpirationmonth, cardexpirationyear, cardholdername, doctype (the type's name),
// docnumber, in that order, each value percent-encoded, so no value can add a parameter.
// It holds the card's secrets: never log it.
[[nodiscard]] std::string CardTokenQuery(const MercadoPagoClientCard& card);

}  // namespace pelko
