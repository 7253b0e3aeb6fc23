#pragma once
// Card payments for books through MercadoPago, in two steps under one loader box: first a
// card token from the payments site's card-token page, opened in the web view with the
// card's data in its query (the page answers the token, or "fail"/"unknown"); then the
// payment record with that token, posted for the signed-in reader to the site's payment
// endpoint. Each step gives up after `requestingTimeoutValue` seconds; failures are told in
// the message box; `onPaymentSuccess` runs after a payment when the scene gave it entries.
// After each attempt, new payments are refused for `waitForRequestNewPaymentTime` seconds.
//
//   pay->SetupData(card, item, payment);   // the caller fills amount, description, ...
//   pay->MakePayment();
//   ... pay->requestPaymentState, or the scene's onPaymentSuccess ...
//
// The card's data, the card token and the card-token address live only while an attempt
// runs: they are never logged or written anywhere, and are cleared when the attempt ends
// (so the next attempt always asks for a new token). In a desktop editor of a development
// build (app.development) the card page is skipped and the settings' editor test token
// (payments.editor_test_token) is paid with instead.

#include <boost/describe.hpp>
#include <string>

#include "bridges/mercado_pago_records.h"
#include "platform/engine/callback_list.h"
#include "platform/engine/event_list.h"
#include "shell/manager_singleton.h"

namespace pelko {

// The card-token page's address for `card`: host + "/" + slug + "?requestType=getCardToken&"
// + CardTokenQuery(card). It holds the card's secrets: never log it.
[[nodiscard]] std::string CardTokenUrl(const std::string& host, const std::string& slug,
                                       const MercadoPagoClientCard& card);

class MercadoPagoMobileManager : public Manager<MercadoPagoMobileManager> {
 public:
  MercadoPagoMobileManager();  // the addresses and the editor token from the settings

  float requestingTimeoutValue = 30;
  float currentRequestingTimeoutValue = 0;
  RequestCardTokenState requestCardTokenState = RequestCardTokenState::Free;
  MercadoPagoClientCard mercadoPagoClientCard;
  std::string cardTokenHostUrl;  // payments.base_url + "/vudazozovuze"
  std::string slugUrl = "getcardtoken";
  std::string finalUrl;
  std::string currentCardToken;
  std::string cardTokenTestForEditor;  // payments.editor_test_token
  bool hasCardToken = false;
  std::string requestingCardLoadingText = "Requesting Card...";
  std::string failGettingCardTokenMessage = "Fail Getting Card Token";
  MercadoPagoItem mercadoPagoItem;
  RequestPaymentState requestPaymentState = RequestPaymentState::Free;
  MercadoPagoPayment mercadoPagoPayment;
  std::string paymentHostUrl;  // payments.base_url
  std::string paymentApiUrl = "wp-json/PelkoRestApi/v1/Books/RequestMPPayment";
  bool waitForRequestNewPayment = false;
  float waitForRequestNewPaymentTime = 5;
  std::string requestingPaymentLoadingText = "Requesting Payment...";
  std::string failProcessingPaymentMessage = "Fail Processing Payment";
  EventList<> onPaymentSuccess;
  // Run at the end of every attempt that got as far as an outcome, with whether the
  // payment went through (for code; the scene uses onPaymentSuccess).
  CallbackList<bool> OnPaymentResultCallback;

  void SetupData(const MercadoPagoClientCard& card, const MercadoPagoItem& item,
                 const MercadoPagoPayment& payment);
  void MakePayment();
  void TestData();
  void SetCardToken();
  void Setup() {}

  // Whether this run pays with the editor test token instead of opening the card page.
  [[nodiscard]] static bool UsesEditorToken();

  BOOST_DESCRIBE_CLASS(MercadoPagoMobileManager, (),
                       (dontDestroyOnLoad, requestingTimeoutValue, slugUrl,
                        requestingCardLoadingText, failGettingCardTokenMessage, paymentApiUrl,
                        waitForRequestNewPaymentTime, requestingPaymentLoadingText,
                        failProcessingPaymentMessage, onPaymentSuccess, MakePayment, TestData),
                       (), ())

 protected:
  void OnDestroy() override;

 private:
  Routine MakePaymentProcess();
  // The token step; false when it failed (and was told).
  Task<bool> RequestCardTokenStep();
  Routine RequestPayment();
  Routine WaitForRequestNewPayment();
  void StartCoolDown();
  void StopListeningToWebView();
  // Forgets the card, the token and the address once an attempt is over.
  void ForgetCardData();
  void Tell(const std::string& title, const std::string& text);

  RoutineHandle paymentRequest_;
  RoutineHandle coolDown_;
};

}  // namespace pelko
