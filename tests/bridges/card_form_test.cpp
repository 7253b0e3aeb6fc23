/*
 * Checks how typed card details are validated and turned into a card, and how prices are written.
 * CardFromForm() gives either a cleaned card or the text for the field at fault, with today's date
 * passed in so that no result depends on the clock.
 */
#include "bridges/card_form.h"

#include <gtest/gtest.h>

#include "bridges/shop_controller.h"

namespace pelko {
namespace {

constexpr LocalDateTime kToday{2026, 12, 25, 10, 0, 0, 0};

// A valid form with the spaces a reader may type. Each fault below spoils a fresh copy, so only
// one field is wrong at a time.
CardFormInput Typed() {
  return {"lectora@pelko.example", "4509 9535 6623 3704",         "11",      "30", "123",
          " APRO Test ",           MercadoPagoClientDocType::DNI, "12345678"};
}

// The check doubles every second digit from the right, takes 9 off results above 9 and wants a sum
// divisible by ten. The first number gives 80 and passes; with its last digit one higher it gives
// 81 and fails.
TEST(CardForm, NumbersPassTheLuhnCheckAndShowInGroupsOfFour) {
  EXPECT_TRUE(LuhnValid("4509953566233704"));
  EXPECT_TRUE(LuhnValid("5031755734530604"));
  EXPECT_TRUE(LuhnValid("371449635398431"));
  EXPECT_FALSE(LuhnValid("4509953566233705"));
  EXPECT_FALSE(LuhnValid("0000000000"));  // too short
  EXPECT_FALSE(LuhnValid("45099535662337a4"));
  EXPECT_EQ(GroupCardNumber("4509953566233704"), "4509 9535 6623 3704");
  EXPECT_EQ(GroupCardNumber("4509 95"), "4509 95");
  // At most 19 digits are kept: of these 23 the last four are dropped, leaving a final group of
  // three.
  EXPECT_EQ(GroupCardNumber("45099535662337041234567"), "4509 9535 6623 3704 123");
  EXPECT_EQ(PaymentMethodFor("4509953566233704"), "visa");
  EXPECT_EQ(PaymentMethodFor("5031755734530604"), "master");
  EXPECT_EQ(PaymentMethodFor("371449635398431"), "amex");
}

TEST(CardForm, AGoodFormBecomesTheCardAndEachFaultNamesItsField) {
  Result<MercadoPagoClientCard> card = CardFromForm(Typed(), kToday);
  ASSERT_TRUE(card) << card.error();
  EXPECT_EQ(card->cardNumber, "4509953566233704");
  EXPECT_EQ(card->cardholderName, "APRO Test");
  EXPECT_EQ(card->email, "lectora@pelko.example");
  EXPECT_EQ(card->docType, MercadoPagoClientDocType::DNI);

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(CardFormInput&);
    const char* error;
  };
  const Case cases[] = {
      {"check digit", [](CardFormInput& f) { f.number = "4509953566233705"; },
       kCheckCardNumberText},
      {"no number", [](CardFormInput& f) { f.number = ""; }, kCheckCardNumberText},
      {"month 13", [](CardFormInput& f) { f.month = "13"; }, kCheckExpiryText},
      {"last month",
       [](CardFormInput& f) {
         // Today is in December 2026, so 11/2026 has just run out while 12/2026 below still
         // passes. The year may have two digits or four, but not three.
         f.month = "11";
         f.year = "2026";
       },
       kCheckExpiryText},
      {"three-digit year", [](CardFormInput& f) { f.year = "203"; }, kCheckExpiryText},
      {"short code", [](CardFormInput& f) { f.securityCode = "12"; }, kCheckSecurityCodeText},
      {"no holder", [](CardFormInput& f) { f.holder = "  "; }, kCheckHolderText},
      {"short document", [](CardFormInput& f) { f.docNumber = "123"; }, kCheckDocNumberText},
  };
  for (const Case& c : cases) {
    CardFormInput typed = Typed();
    c.spoil(typed);
    Result<MercadoPagoClientCard> refused = CardFromForm(typed, kToday);
    ASSERT_FALSE(refused) << c.what;
    EXPECT_EQ(refused.error(), c.error) << c.what;
  }
  CardFormInput thisMonth = Typed();
  thisMonth.month = "12";
  thisMonth.year = "2026";
  EXPECT_TRUE(CardFromForm(thisMonth, kToday)) << "a card is good through its month";
}

TEST(ShopPrice, PesosWithADotBetweenThousands) {
  // Dots are set every three digits from the right, so 999 gets none and 1234567 gets two.
  EXPECT_EQ(PriceText(4500), "$ 4.500 ARS");
  EXPECT_EQ(PriceText(999), "$ 999 ARS");
  EXPECT_EQ(PriceText(1234567), "$ 1.234.567 ARS");
}

}  // namespace
}  // namespace pelko
