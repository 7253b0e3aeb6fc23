#pragma once
// The rules of the shop's card form: what the reader typed becomes a card record for the
// payment, or the first thing to correct, in words for the reader. The number is checked
// with the Luhn sum and shown in groups of four as it is typed.
//
//   CardFormInput typed{.number = "4509 9535 6623 3704", .month = "11", .year = "30", ...};
//   Result<MercadoPagoClientCard> card = CardFromForm(typed, LocalNow());
//   if (!card) errorLabel->SetText(card.error());
//   numberField->SetTextWithoutNotify(GroupCardNumber(numberField->GetText()));

#include <string>
#include <string_view>

#include "bridges/mercado_pago_records.h"
#include "platform/engine/local_time.h"
#include "platform/engine/result.h"

namespace pelko {

inline constexpr const char* kCheckCardNumberText = "Revisa el número de la tarjeta.";
inline constexpr const char* kCheckExpiryText = "Revisa la fecha de vencimiento.";
inline constexpr const char* kCheckSecurityCodeText = "Revisa el código de seguridad.";
inline constexpr const char* kCheckHolderText =
    "Escribe el nombre del titular como figura en la tarjeta.";
inline constexpr const char* kCheckDocNumberText = "Revisa el número de documento.";

struct CardFormInput {
  std::string email;   // the payer's (the signed-in reader's)
  std::string number;  // as typed, spaces allowed
  std::string month;
  std::string year;  // two or four digits
  std::string securityCode;
  std::string holder;
  MercadoPagoClientDocType docType = MercadoPagoClientDocType::DNI;
  std::string docNumber;
};

// The digits of a typed card number.
[[nodiscard]] std::string CardDigits(std::string_view typed);
// Whether `digits` pass the Luhn check (and are 13 to 19 digits).
[[nodiscard]] bool LuhnValid(std::string_view digits);
// The typed number's digits (at most 19) in groups of four: "4509 9535 6623 3704".
[[nodiscard]] std::string GroupCardNumber(std::string_view typed);
// The payment method the number's first digits name: "visa", "master", "amex".
[[nodiscard]] std::string PaymentMethodFor(std::string_view digits);

// The card, or the first field to correct (the texts above), checked in the form's order.
// The expiry must not lie before `today`'s month.
[[nodiscard]] Result<MercadoPagoClientCard> CardFromForm(const CardFormInput& typed,
                                                         const LocalDateTime& today);

}  // namespace pelko
