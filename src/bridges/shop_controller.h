#pragma once
// The "Tienda" section: the books for sale (title, cover, price in pesos), each with a
// "Comprar" button behind the parental gate (purchases are for adults), then the app's own
// card form, then the card payment (mercado_pago_mobile_manager.h) with its loader and
// messages. A payment that went through says "¡Gracias por tu compra!" and is kept in the
// reader's purchases (purchases.json in the persistent data folder: book, reader, amount
// and date, never card data), so the book shows as bought from then on.
//
// The form's fields are emptied as soon as they are read: the card's data live only in the
// payment attempt.
//
//   scene: ShopController { books: [{id, title, cover, price}], bookTemplate, bookList,
//                           cardPanel, the form's fields, formError }

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/media/texture.h"

namespace pelko {

class Dropdown;
class InputField;
class Label;

inline constexpr const char* kShopTitle = "Tienda";
inline constexpr const char* kThanksText = "¡Gracias por tu compra!";
inline constexpr const char* kSignInToBuyText = "Inicia sesión para comprar.";
inline constexpr const char* kWaitToBuyText = "Espera unos segundos antes de intentarlo otra vez.";

struct ShopBook {
  std::int32_t id = 0;
  std::string title;
  SpritePtr cover;
  Color coverTint{1, 1, 1, 1};
  std::int32_t price = 0;  // pesos (ARS)
};
BOOST_DESCRIBE_STRUCT(ShopBook, (), (id, title, cover, coverTint, price))

struct ShopPurchase {
  std::int32_t bookId = 0;
  std::string title;
  std::string userEmail;
  std::int32_t amount = 0;
  std::string date;
};
BOOST_DESCRIBE_STRUCT(ShopPurchase, (), (bookId, title, userEmail, amount, date))

struct ShopPurchases {
  std::vector<ShopPurchase> Items;
};
BOOST_DESCRIBE_STRUCT(ShopPurchases, (), (Items))

// "$ 4.500 ARS": pesos with a dot between thousands.
[[nodiscard]] std::string PriceText(std::int32_t pesos);

class ShopController : public Behaviour {
 public:
  std::vector<ShopBook> books;
  Ref<GameObject> bookTemplate;  // children Cover (Image), Title, Price (Label), Buy (Button)
  Ref<GameObject> bookList;
  Ref<GameObject> cardPanel;
  Ref<Label> cardBookTitle;
  Ref<InputField> cardNumber;
  Ref<InputField> expiryMonth;
  Ref<InputField> expiryYear;
  Ref<InputField> securityCode;
  Ref<InputField> holderName;
  Ref<Dropdown> docType;  // DNI, CI, LC, LE, Otro
  Ref<InputField> docNumber;
  Ref<Label> formError;
  std::string boughtText = "Comprado";

  // The book at `index`, behind the parental gate.
  void Buy(int index);
  void Pay();
  void CancelCard();
  // The purchases kept for the signed-in reader.
  [[nodiscard]] std::vector<ShopPurchase> ReaderPurchases() const;

  BOOST_DESCRIBE_CLASS(ShopController, (),
                       (books, bookTemplate, bookList, cardPanel, cardBookTitle, cardNumber,
                        expiryMonth, expiryYear, securityCode, holderName, docType, docNumber,
                        formError, boughtText, Pay, CancelCard),
                       (), ())

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void BuildRows();
  void OpenCardForm(int index);
  void ClearForm();
  void OnPaymentResult(bool paid);
  void KeepPurchase(const ShopBook& book);
  void Tell(const std::string& text);

  int chosen_ = -1;
  bool paying_ = false;
  std::vector<Ref<GameObject>> rows_;
};

}  // namespace pelko
