/*
 * Turns the typed card fields into a card record, or into the text for the first field that fails.
 * Fields are trimmed or reduced to digits first and then checked, so the record holds the cleaned
 * values.
 */
#include "bridges/card_form.h"

#include <algorithm>
#include <cctype>

namespace pelko {

namespace {

bool AllDigits(std::string_view text, std::size_t least, std::size_t most) {
  // Both bounds are inclusive. The lambda takes unsigned char because isdigit is undefined for
  // negative values, which accented letters can give.
  return text.size() >= least && text.size() <= most &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool ExpiryAhead(const std::string& monthText, const std::string& yearText,
                 const LocalDateTime& today) {
  // The digit and length checks come before stoi, which would throw on empty text or on a number
  // too large for int.
  if (!AllDigits(monthText, 1, 2) || !(AllDigits(yearText, 2, 2) || AllDigits(yearText, 4, 4)))
    return false;
  const int month = std::stoi(monthText);
  int year = std::stoi(yearText);
  if (yearText.size() == 2) year += 2000;
  if (month < 1 || month > 12) return false;
  // A card is good through its whole month: in 11/2030 the expiry "11" and "30" still passes, "10"
  // and "30" does not.
  return year > today.year || (year == today.year && month >= today.month);
}

}  // namespace

std::string CardDigits(std::string_view typed) {
  std::string digits;
  for (char c : typed)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits;
}

bool LuhnValid(std::string_view digits) {
  // Without the length check an empty text would sum to 0 and pass.
  if (!AllDigits(digits, 13, 19)) return false;
  int sum = 0;
  bool twice = false;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    int digit = *it - '0';
    if (twice) {
      digit *= 2;
      // Taking 9 off equals adding the two digits: 6 doubles to 12 and counts as 3. For 4509 9535
      // 6623 3704 the plain digits give 44 and the doubled ones 36, and 80 divides by 10.
      if (digit > 9) digit -= 9;
    }
    sum += digit;
    twice = !twice;
  }
  return sum % 10 == 0;
}

std::string GroupCardNumber(std::string_view typed) {
  std::string digits = CardDigits(typed);
  if (digits.size() > 19) digits.resize(19);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && i % 4 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

std::string PaymentMethodFor(std::string_view digits) {
  // Only the prefix is looked at, and whatever matches neither test, an empty text included,
  // counts as visa.
  if (digits.starts_with("34") || digits.starts_with("37")) return "amex";
  if (digits.starts_with("5") || digits.starts_with("2")) return "master";
  return "visa";
}

Result<MercadoPagoClientCard> CardFromForm(const CardFormInput& typed, const LocalDateTime& today) {
  MercadoPagoClientCard card;
  card.email = Trimmed(typed.email);
  card.cardNumber = CardDigits(typed.number);
  // 23 is 19 digits with four spaces between the groups. CardDigits drops every other character,
  // so the limit on the typed text bounds how much of it may be something else.
  if (!LuhnValid(card.cardNumber) || Trimmed(typed.number).size() > 23)
    return Fail(kCheckCardNumberText);
  card.cardExpirationMonth = Trimmed(typed.month);
  card.cardExpirationYear = Trimmed(typed.year);
  if (!ExpiryAhead(card.cardExpirationMonth, card.cardExpirationYear, today))
    return Fail(kCheckExpiryText);
  card.securityCode = Trimmed(typed.securityCode);
  if (!AllDigits(card.securityCode, 3, 4)) return Fail(kCheckSecurityCodeText);
  card.cardholderName = Trimmed(typed.holder);
  // size() counts bytes, so in UTF-8 an accented letter takes two of the 100.
  if (card.cardholderName.empty() || card.cardholderName.size() > 100)
    return Fail(kCheckHolderText);
  card.docType = typed.docType;
  card.docNumber = Trimmed(typed.docNumber);
  if (!AllDigits(card.docNumber, 6, 12)) return Fail(kCheckDocNumberText);
  return card;
}

}  // namespace pelko
