/*
 * Lists the books for sale, takes the card form and records what each reader bought. A purchase
 * passes through Buy, the parental check, OpenCardForm, Pay and then OnPaymentResult, which is
 * called by the payments manager. The member chosen_ carries the book's index along that path,
 * with -1 for none, and paying_ marks an attempt that has not reported back. Purchases live in one
 * JSON file that is read again whenever the rows are built, so a finished payment is saved first
 * and the rows rebuilt after it.
 */
#include "bridges/shop_controller.h"

#include "accounts/account_manager.h"
#include "accounts/parental_protection_manager.h"
#include "bridges/card_form.h"
#include "bridges/mercado_pago_mobile_manager.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/platform_info.h"
#include "platform/store/record_json.h"
#include "platform/widgets/button.h"
#include "platform/widgets/dropdown.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

std::filesystem::path PurchasesFile() {
  return PlatformInfo::Current().folders.persistentData / "purchases.json";
}

// A missing file is the normal state before the first purchase and gives an empty list without a
// log line; a file that cannot be read or parsed is logged.
ShopPurchases ReadPurchases() {
  ShopPurchases purchases;
  const std::filesystem::path file = PurchasesFile();
  if (!std::filesystem::exists(file)) return purchases;
  Result<std::string> text = ReadTextFile(file, std::uintmax_t{1} << 20);
  if (!text) {
    Log::Error("shop: {}", text.error());
  } else if (Status parsed = ParseInto(*text, purchases); !parsed) {
    Log::Error("shop: {} does not read as purchases: {}", file.string(), parsed.error());
  }
  return purchases;
}

// Empty when there is no account manager or no e-mail; Buy and Pay treat that as not signed in.
std::string ReaderEmail() {
  const AccountManager* account = AccountManager::Instance.Get();
  return account ? account->currentUserEmail : std::string();
}

std::string TextOf(const Ref<InputField>& field) {
  const InputField* shown = field.Get();
  return shown ? shown->GetText() : std::string();
}

// Gives null when the child or its component is absent, so a book template may leave out any of
// the parts BuildRows fills.
template <typename T>
T* Part(GameObject& row, std::string_view path) {
  GameObject* part = row.Find(path);
  return part ? part->GetComponent<T>() : nullptr;
}

}  // namespace

std::string PriceText(std::int32_t pesos) {
  std::string digits = std::to_string(pesos < 0 ? -pesos : pesos);
  // Dots go in from the right, so earlier positions stay valid: 1234567 has 7 digits, at is 4 and
  // then 1, giving 1.234.567. Stopping at 0 keeps 123 from becoming ".123".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ".");
  return std::string(pesos < 0 ? "-" : "") + "$ " + digits + " ARS";
}

void ShopController::Start() {
  if (GameObject* panel = cardPanel.Get()) panel->SetActive(false);
  if (InputField* number = cardNumber.Get()) {
    Ref<InputField> field = cardNumber;
    number->onValueChanged.AddListener([field](const std::string& typed) {
      // The text is replaced only if grouping changed it, and without a notification, so that this
      // listener does not set itself off again.
      const std::string grouped = GroupCardNumber(typed);
      if (InputField* shown = field.Get(); shown && grouped != typed)
        shown->SetTextWithoutNotify(grouped);
    });
  }
  BuildRows();
}

// A payment may end after the shop is gone, and its result must not be delivered to a destroyed
// object.
void ShopController::OnDestroy() {
  if (auto* pay = MercadoPagoMobileManager::Instance.Get())
    pay->OnPaymentResultCallback.Remove(this, &ShopController::OnPaymentResult);
}

// Rows are rebuilt from nothing: the earlier copies are destroyed, then one is made per book. The
// template itself is not in rows_, so it survives.
void ShopController::BuildRows() {
  for (Ref<GameObject>& row : rows_)
    if (GameObject* shown = row.Get()) Destroy(*shown);
  rows_.clear();
  GameObject* source = bookTemplate.Get();
  GameObject* list = bookList.Get();
  if (!source || !list) return;
  // The template stays hidden and serves only as the source; each copy is switched on separately.
  source->SetActive(false);
  // Read once before the loop, so the purchases file is not opened again for every book.
  const std::vector<ShopPurchase> bought = ReaderPurchases();
  for (std::size_t i = 0; i < books.size(); ++i) {
    const ShopBook& book = books[i];
    GameObject& row = Instantiate(*source, list);
    row.SetName("Book" + std::to_string(book.id));
    row.SetActive(true);
    if (auto* title = Part<Label>(row, "Title")) title->SetText(book.title);
    if (auto* price = Part<Label>(row, "Price")) price->SetText(PriceText(book.price));
    if (auto* cover = Part<Image>(row, "Cover")) {
      if (book.cover) cover->sprite = book.cover;
      cover->color = book.coverTint;
    }
    const bool owned = std::any_of(bought.begin(), bought.end(),
                                   [&](const ShopPurchase& p) { return p.bookId == book.id; });
    if (auto* buy = Part<Button>(row, "Buy")) {
      buy->interactable = !owned;
      // The listener needs its own copy of the position, as i changes with each turn of the loop.
      const int index = static_cast<int>(i);
      buy->onClick.AddListener([this, index] { Buy(index); });
    }
    if (owned)
      if (auto* caption = Part<Label>(row, "Buy/Caption")) caption->SetText(boughtText);
    rows_.emplace_back(&row);
  }
}

// Checks the sign-in before the parental check, so a reader without an account is not asked to
// solve it in vain. The card form opens only from the check's callback.
void ShopController::Buy(int index) {
  if (index < 0 || index >= static_cast<int>(books.size())) return;
  if (ReaderEmail().empty()) return Tell(kSignInToBuyText);
  ParentalProtectionManager* gate = ParentalProtectionManager::Instance.Get();
  if (!gate) {
    Log::Error("Need ParentalProtectionManager in the Scene");  // no purchase without it
    return;
  }
  // The check is answered later, when the shop may no longer exist, so the callback holds a
  // reference that can turn null.
  Ref<ShopController> self = this;
  gate->RequestCaptcha(nullptr, [self, index] {
    if (ShopController* shop = self.Get()) shop->OpenCardForm(index);
  });
}

// Relies on Buy having checked the index. The form is cleared first so that nothing typed for
// another book remains.
void ShopController::OpenCardForm(int index) {
  chosen_ = index;
  ClearForm();
  if (Label* title = cardBookTitle.Get())
    title->SetText(books[static_cast<std::size_t>(index)].title + " · " +
                   PriceText(books[static_cast<std::size_t>(index)].price));
  if (GameObject* panel = cardPanel.Get()) panel->SetActive(true);
}

void ShopController::CancelCard() {
  ClearForm();
  // With -1 no book is chosen, and Pay returns at once.
  chosen_ = -1;
  if (GameObject* panel = cardPanel.Get()) panel->SetActive(false);
}

void ShopController::Pay() {
  if (chosen_ < 0 || chosen_ >= static_cast<int>(books.size())) return;
  MercadoPagoMobileManager* pay = MercadoPagoMobileManager::Instance.Get();
  if (!pay) {
    Log::Error("Need MercadoPagoMobileManager in the Scene");
    return;
  }
  // Two separate waits: the manager's pause after an attempt, and this shop's own attempt that has
  // not reported yet.
  if (pay->waitForRequestNewPayment || paying_) return Tell(kWaitToBuyText);
  // Asked again because the reader may have signed out since Buy.
  const std::string email = ReaderEmail();
  if (email.empty()) return Tell(kSignInToBuyText);
  // The values follow the field order of CardFormInput. The dropdown counts from 0 but the enum
  // has Unknown there, so 1 is added: entry 0 is DNI (1) and entry 4 is Otro (5). Without a
  // dropdown the type is DNI.
  CardFormInput typed{email,
                      TextOf(cardNumber),
                      TextOf(expiryMonth),
                      TextOf(expiryYear),
                      TextOf(securityCode),
                      TextOf(holderName),
                      static_cast<MercadoPagoClientDocType>((docType ? docType->value : 0) + 1),
                      TextOf(docNumber)};
  Result<MercadoPagoClientCard> card = CardFromForm(typed, LocalNow());
  // Drops this copy of the typed card data as soon as the checked card exists, before either
  // outcome is handled.
  typed = {};
  // On an error the form keeps its contents, so the reader can correct one field instead of typing
  // all of them again.
  if (!card) {
    if (Label* error = formError.Get()) error->SetText(card.error());
    return;
  }
  ClearForm();  // the card's data now live in the payment attempt only
  const ShopBook& book = books[static_cast<std::size_t>(chosen_)];
  MercadoPagoItem item{book.id, book.title, 1, "ARS", book.price, {email}};
  // Filled by position: amount, token, description, installments, method, payer, product and
  // e-mail. The token is empty because the payment attempt obtains it; there is one installment.
  MercadoPagoPayment payment{book.price, "",      book.title, 1, PaymentMethodFor(card->cardNumber),
                             {email},    book.id, email};
  pay->SetupData(*card, item, payment);
  *card = {};
  // Removing before adding keeps a single registration, so one result is not handled twice.
  pay->OnPaymentResultCallback.Remove(this, &ShopController::OnPaymentResult);
  pay->OnPaymentResultCallback.Add(this, &ShopController::OnPaymentResult);
  // Set before the call: if the result arrived during MakePayment, setting it afterwards would
  // leave the shop waiting for good.
  paying_ = true;
  pay->MakePayment();
}

void ShopController::OnPaymentResult(bool paid) {
  if (auto* pay = MercadoPagoMobileManager::Instance.Get())
    pay->OnPaymentResultCallback.Remove(this, &ShopController::OnPaymentResult);
  paying_ = false;
  // After a failure chosen_ is kept, so the reader can fill in the form and pay for the same book
  // again.
  if (!paid || chosen_ < 0) return;  // the payments manager told the reader why
  // This must come before chosen_ is reset, which would lose the index, and before BuildRows,
  // which reads the file to mark the book as bought.
  KeepPurchase(books[static_cast<std::size_t>(chosen_)]);
  chosen_ = -1;
  if (GameObject* panel = cardPanel.Get()) panel->SetActive(false);
  BuildRows();
  Tell(kThanksText);
}

void ShopController::KeepPurchase(const ShopBook& book) {
  // The whole list is read, extended and written back, so purchases by other accounts in the same
  // file are carried over.
  ShopPurchases purchases = ReadPurchases();
  const LocalDateTime now = LocalNow();
  purchases.Items.push_back({book.id, book.title, ReaderEmail(), book.price, FormatDateTime(now)});
  const std::filesystem::path file = PurchasesFile();
  Status saved = CreateFolders(file.parent_path());
  if (saved) saved = WriteFileAtomically(file, ToJson(purchases));
  if (!saved) Log::Error("shop: the purchase could not be kept: {}", saved.error());
}

std::vector<ShopPurchase> ShopController::ReaderPurchases() const {
  const std::string email = ReaderEmail();
  std::vector<ShopPurchase> mine;
  if (email.empty()) return mine;
  // The loop keeps the temporary record alive until it ends, so its entries can be moved out
  // instead of copied.
  for (ShopPurchase& purchase : ReadPurchases().Items)
    if (purchase.userEmail == email) mine.push_back(std::move(purchase));
  return mine;
}

// The fields are emptied without a notification, so the card number's listener does not run for a
// change the reader did not type.
void ShopController::ClearForm() {
  for (Ref<InputField>* field :
       {&cardNumber, &expiryMonth, &expiryYear, &securityCode, &holderName, &docNumber})
    if (InputField* shown = field->Get()) shown->SetTextWithoutNotify("");
  if (Label* error = formError.Get()) error->SetText("");
}

void ShopController::Tell(const std::string& text) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage(kShopTitle, text);
  } else {
    Log::Error("Need MessageBoxManager in the Scene");
  }
}

}  // namespace pelko
