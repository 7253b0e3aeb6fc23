/*
 * Takes a card payment through two steps in one routine: the web view turns the card into a token,
 * then the site is sent the payment with that token. Each step has a state that the routine polls
 * every frame, with a timeout, while SetCardToken or RequestPayment moves it on. SetupData must
 * come before MakePayment, since the card data and the token are wiped at the end of each attempt.
 * waitForRequestNewPayment is up from the start of an attempt to the end of its cool-down and
 * turns further calls away.
 */
#include "bridges/mercado_pago_mobile_manager.h"

#include "accounts/account_manager.h"
#include "bridges/web_view_manager.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/store/record_json.h"
#include "platform/widgets/screen_size.h"
#include "services/service_manager.h"
#include "services/wordpress_site.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr const char* kCardTokenTitle = "Card Token Result";
constexpr const char* kPaymentTitle = "Processing Payment";

void OpenLoader(const std::string& title) {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->OpenLoaderBox(title);
}

void CloseLoader() {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();
}

}  // namespace

std::string CardTokenUrl(const std::string& host, const std::string& slug,
                         const MercadoPagoClientCard& card) {
  return host + "/" + slug + "?requestType=getCardToken&" + CardTokenQuery(card);
}

MercadoPagoMobileManager::MercadoPagoMobileManager() {
  // Without a base address both host fields keep their initial values.
  if (Result<std::string> base = WordpressSite::PaymentsBaseUrl("card payments")) {
    paymentHostUrl = *base;
    cardTokenHostUrl = *base + "/vudazozovuze";
  }
  cardTokenTestForEditor = Settings::Current().GetString("payments.editor_test_token", "");
}

bool MercadoPagoMobileManager::UsesEditorToken() {
  // Both conditions are needed: an editor without app.development goes through the web view like a
  // device.
  return IsEditor(PlatformInfo::Current().platform) &&
         Settings::Current().GetBool("app.development", false);
}

void MercadoPagoMobileManager::SetupData(const MercadoPagoClientCard& card,
                                         const MercadoPagoItem& item,
                                         const MercadoPagoPayment& payment) {
  // The three records are copied, so the caller may change or drop its own afterwards.
  mercadoPagoClientCard = card;
  mercadoPagoItem = item;
  mercadoPagoPayment = payment;
}

void MercadoPagoMobileManager::MakePayment() {
  // A call during an attempt or its cool-down is dropped, not queued, and OnPaymentResultCallback
  // does not fire for it.
  if (waitForRequestNewPayment) return;
  (void)StartRoutine(MakePaymentProcess());
}

void MercadoPagoMobileManager::TestData() {
  mercadoPagoClientCard = TestCardFromSettings();
  mercadoPagoItem = {};
  mercadoPagoItem.id = 1463;
  mercadoPagoItem.title = "QA Product from Mobile";
  mercadoPagoItem.quantity = 1;
  mercadoPagoItem.currency_id = "ARS";
  mercadoPagoItem.unit_price = 10;
  mercadoPagoPayment = {};
  mercadoPagoPayment.transaction_amount = mercadoPagoItem.unit_price;
  // The token copied here is provisional; RequestCardTokenStep writes the one it obtains over it
  // before the payment is sent.
  mercadoPagoPayment.token = currentCardToken;
  mercadoPagoPayment.description = mercadoPagoItem.title;
  mercadoPagoPayment.installments = mercadoPagoItem.quantity;
  mercadoPagoPayment.payment_method_id = "visa";
  mercadoPagoPayment.payer.email = mercadoPagoClientCard.email;
  mercadoPagoPayment.product_id = mercadoPagoItem.id;
  if (const AccountManager* account = AccountManager::Instance.Get())
    mercadoPagoPayment.user_email = account->currentUserEmail;
}

void MercadoPagoMobileManager::SetCardToken() {
  WebViewManager* view = WebViewManager::Instance.Get();
  hasCardToken = true;
  currentCardToken = view ? view->currentResult : std::string();
  // The page reports failure as the plain words "unknown" or "fail" in the place of a token.
  // Setting the state ends the wait in RequestCardTokenStep.
  requestCardTokenState = currentCardToken == "unknown" || currentCardToken == "fail"
                              ? RequestCardTokenState::Fail
                              : RequestCardTokenState::Success;
  if (view) {
    view->currentResult.clear();  // the token is kept here only, for this attempt
    view->onSuccessWebResult.RemoveAllListeners();
  }
}

Routine MercadoPagoMobileManager::MakePaymentProcess() {
  waitForRequestNewPayment = true;
  Task<bool> token = RequestCardTokenStep();
  // The token step has already closed its loader and told the reader, so only the clean-up and the
  // callback are left.
  if (!co_await token) {
    ForgetCardData();
    StartCoolDown();
    OnPaymentResultCallback.Invoke(false);
    co_return;
  }

  bool paid = false;
  // Fail is accepted along with Free because the timeout below leaves the state at Fail.
  if (requestPaymentState == RequestPaymentState::Free ||
      requestPaymentState == RequestPaymentState::Fail) {
    requestPaymentState = RequestPaymentState::Requesting;
    OpenLoader(requestingPaymentLoadingText);
    paymentRequest_ = StartRoutine(RequestPayment());
    currentRequestingTimeoutValue = 0;
    while (requestPaymentState == RequestPaymentState::Requesting) {
      co_await NextFrame();
      // Time is added up frame by frame, so the limit covers the request and also the time an
      // alert opened by RequestPayment stays up.
      currentRequestingTimeoutValue += Time::deltaTime();
      if (currentRequestingTimeoutValue < requestingTimeoutValue) continue;
      // A late answer must not turn an attempt the reader was told had failed into a
      // success, nor leave the state stuck for the next attempt.
      StopRoutine(paymentRequest_);
      requestPaymentState = RequestPaymentState::Fail;
      CloseLoader();
      Tell(kPaymentTitle, failProcessingPaymentMessage);
      ForgetCardData();
      StartCoolDown();
      OnPaymentResultCallback.Invoke(false);
      co_return;
    }
    if (requestPaymentState == RequestPaymentState::Fail) {
      CloseLoader();
      Tell(kPaymentTitle, failProcessingPaymentMessage);
    } else if (requestPaymentState == RequestPaymentState::Success) {
      paid = true;
      if (onPaymentSuccess.HasPersistentEntries()) onPaymentSuccess.Invoke();
    }
    requestPaymentState = RequestPaymentState::Free;
    // The token has been used up by this request, whether it was paid or not, so the next attempt
    // must ask for a new one.
    requestCardTokenState = RequestCardTokenState::Free;
  }
  // The wipe comes before the callback, so a listener finds neither card nor token here, and one
  // that wants to retry has to supply the card again.
  ForgetCardData();
  CloseLoader();
  OnPaymentResultCallback.Invoke(paid);
  // The new-payment flag stays up through this second and the cool-down after it, so the pause is
  // one second longer than waitForRequestNewPaymentTime.
  co_await WaitForSeconds(1);
  StartCoolDown();
}

Task<bool> MercadoPagoMobileManager::RequestCardTokenStep() {
  if (UsesEditorToken()) {
    // The configured test token stands in for the web view's answer, so no page opens and the card
    // is not sent for a token.
    currentCardToken = cardTokenTestForEditor;
    mercadoPagoPayment.token = currentCardToken;
    hasCardToken = true;
    requestCardTokenState = RequestCardTokenState::Success;
    co_return true;
  }
  if (requestCardTokenState == RequestCardTokenState::Requesting ||
      requestCardTokenState == RequestCardTokenState::Success)
    co_return true;

  requestCardTokenState = RequestCardTokenState::Requesting;
  OpenLoader(requestingCardLoadingText);
  co_await WaitForSeconds(1);
  finalUrl = CardTokenUrl(cardTokenHostUrl, slugUrl, mercadoPagoClientCard);
  if (WebViewManager* view = WebViewManager::Instance.Get()) {
    // The listener is added before the page opens, so that a quick answer is not missed.
    view->onSuccessWebResult.AddListener(this, &MercadoPagoMobileManager::SetCardToken);
    view->OpenWebView(finalUrl, Screen::height());
  } else {
    // Without a web view nothing can answer; the loop below runs to its timeout and the attempt
    // fails there.
    Log::Error("Need WebViewManager in the Scene");
  }
  currentRequestingTimeoutValue = 0;
  while (requestCardTokenState == RequestCardTokenState::Requesting) {
    co_await NextFrame();
    currentRequestingTimeoutValue += Time::deltaTime();
    if (currentRequestingTimeoutValue >= requestingTimeoutValue)
      requestCardTokenState = RequestCardTokenState::Fail;
  }
  if (requestCardTokenState == RequestCardTokenState::Success) {
    mercadoPagoPayment.token = currentCardToken;
    co_return true;
  }
  CloseLoader();
  Tell(kCardTokenTitle, failGettingCardTokenMessage);
  // A page that answers after the timeout must not set the state to Success for an attempt already
  // reported as failed. The state stays at Fail, which lets the next attempt ask again.
  StopListeningToWebView();
  co_return false;
}

Routine MercadoPagoMobileManager::RequestPayment() {
  // This routine reports through requestPaymentState alone; MakePaymentProcess reads it and does
  // the telling, the clean-up and the callback.
  requestPaymentState = RequestPaymentState::Requesting;
  ServiceManager* runner = ServiceManager::Instance.Get();
  if (!runner) {
    Log::Error("Need ServiceManager in the Scene");
    co_await WaitForSeconds(1);
    requestPaymentState = RequestPaymentState::Fail;
    co_return;
  }
  // The payment is the signed-in reader's own: the site books it to her account.
  ServiceRequest request =
      ServiceRequest::PostJson(paymentHostUrl + "/" + paymentApiUrl, ToJson(mercadoPagoPayment),
                               ServiceManager::ReaderAuthorization());
  Task<ServiceAnswer> sending = runner->Send(std::move(request));
  const ServiceAnswer answer = co_await sending;
  if (!answer.ok) {
    co_await WaitForSeconds(1);
    requestPaymentState = RequestPaymentState::Fail;
    co_return;
  }
  // The site can refuse a payment in an answer that is otherwise ok, with the body "fail". Any
  // other body of an ok answer counts as paid.
  if (answer.body == "fail") {
    if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
      box->ShowAlertMessage("Alert", "RequestPayment Fail");
      Ref<MessageBoxManager> shown = box;
      // The wait ends when the reader has answered or the box is gone. The Ref is captured instead
      // of the raw pointer so that a destroyed box reads as null.
      WaitUntil answered([shown] {
        const MessageBoxManager* open = shown.Get();
        return !open || open->currentMessageBoxState != CurrentMessageBoxState::Waiting;
      });
      co_await answered;
    }
    co_await WaitForSeconds(1);
    requestPaymentState = RequestPaymentState::Fail;
    co_return;
  }
  requestPaymentState = RequestPaymentState::Success;
}

Routine MercadoPagoMobileManager::WaitForRequestNewPayment() {
  co_await WaitForSeconds(waitForRequestNewPaymentTime);
  // The handle is cleared before the routine ends, so StartCoolDown does not try to stop one that
  // has finished.
  coolDown_ = {};
  waitForRequestNewPayment = false;
}

void MercadoPagoMobileManager::StartCoolDown() {
  // One cool-down at a time: an earlier one ending must not open the door mid-attempt.
  if (coolDown_) StopRoutine(coolDown_);
  coolDown_ = StartRoutine(WaitForRequestNewPayment());
}

void MercadoPagoMobileManager::StopListeningToWebView() {
  if (WebViewManager* view = WebViewManager::Instance.Get())
    view->onSuccessWebResult.RemoveAllListeners();
}

void MercadoPagoMobileManager::ForgetCardData() {
  // finalUrl goes as well, since its query was built from the card. The payment's other fields
  // stay until SetupData replaces them.
  mercadoPagoClientCard = {};
  finalUrl.clear();
  currentCardToken.clear();
  mercadoPagoPayment.token.clear();
  hasCardToken = false;
  // A token that was not paid with is gone with the attempt; the next one asks anew.
  if (requestCardTokenState == RequestCardTokenState::Success)
    requestCardTokenState = RequestCardTokenState::Free;
}

void MercadoPagoMobileManager::Tell(const std::string& title, const std::string& text) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    // The box is opened and not waited for, so the attempt's clean-up goes on while the reader is
    // still reading.
    box->OpenMessageBox(title, text);
  } else {
    Log::Error("Need MessageBoxManager in the Scene");
  }
}

void MercadoPagoMobileManager::OnDestroy() {
  // Only this object's own listener is removed, as a result arriving later would otherwise call
  // into a destroyed object.
  if (WebViewManager* view = WebViewManager::Instance.Get())
    view->onSuccessWebResult.RemoveListener(this, &MercadoPagoMobileManager::SetCardToken);
  ForgetCardData();
}

}  // namespace pelko
