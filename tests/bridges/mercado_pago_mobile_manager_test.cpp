// Card payments end to end against the reference site, with a web view that loads the card
// page over HTTP and answers what its script posts.
#include "bridges/mercado_pago_mobile_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../services/service_test_scene.h"
#include "../site/site_process.h"
#include "../support/fake_web_view.h"
#include "../support/running_platform.h"
#include "bridges/web_view_manager.h"
#include "platform/engine/log.h"
#include "platform/widgets/screen_size.h"

namespace pelko {
namespace {

using site::testing::kDecliningCard;
using site::testing::kPayingCard;
using site::testing::kTestEditorToken;
using testing::FakeWebView;
using testing::RunAs;

constexpr const char* kSecurityCode = "737";
constexpr const char* kDocNumber = "30111222";

// The holder's name carries a blank, an ampersand and an equals sign on purpose. Put into an
// address unescaped, "APRO & Co=1" would end at the ampersand and leave "Co=1" behind as a
// parameter of its own.
MercadoPagoClientCard Card(const std::string& number) {
  return {"comprador@example.com",       number,    kSecurityCode, "11", "2099", "APRO & Co=1",
          MercadoPagoClientDocType::DNI, kDocNumber};
}

TEST(CardTokenAddress, CarriesEveryFieldPercentEncodedSoNoValueAddsAParameter) {
  const std::string url =
      CardTokenUrl("https://pay.example/vudazozovuze", "getcardtoken", Card("4509953566233704"));
  EXPECT_EQ(url,
            "https://pay.example/vudazozovuze/getcardtoken?requestType=getCardToken"
            "&email=comprador%40example.com&cardnumber=4509953566233704&securitycode=737"
            "&cardexpirationmonth=11&cardexpirationyear=2099&cardholdername=APRO%20%26%20Co%3D1"
            "&doctype=DNI&docnumber=30111222");
  // The document type goes out under its own name, so a second type is tried to show that "DNI" is
  // not fixed in the address.
  MercadoPagoClientCard other = Card("1");
  other.docType = MercadoPagoClientDocType::Otro;
  EXPECT_NE(CardTokenUrl("h", "s", other).find("&doctype=Otro&"), std::string::npos);
}

// Members are destroyed in reverse order: the scene goes first, then the view and the engine it
// works with, and the site process last. The raw pointers to the managers are only borrowed from
// the scene.
struct PaymentTest : ::testing::Test {
  site::testing::SiteProcess site;
  Log::Capture log;
  Engine engine;
  FakeWebView view;
  std::unique_ptr<testing::ServiceScene> scene;
  ServiceManager* service = nullptr;
  WebViewManager* webView = nullptr;
  MercadoPagoMobileManager* pay = nullptr;
  std::string readerToken;
  int successEntries = 0;
  std::vector<bool> results;

  PaymentTest() {
    // Settings and platform are in place before any manager is added. The fixed empty environment
    // leaves the two payment settings below as the only ones given here.
    Settings settings(Settings::FixedEnvironment({}));
    settings.Set("payments.base_url", site.Url());
    settings.Set("payments.editor_test_token", kTestEditorToken);
    Settings::SetCurrent(std::move(settings));
    RunAs(RuntimePlatform::LinuxPlayer);
    auto client = site.Client();
    readerToken = site::testing::DemoReaderToken(client);
    // This hook is static and captures the fixture, so it outlives the test unless the destructor
    // clears it. Left set, it would read a destroyed string.
    ServiceManager::readerToken = [this] { return readerToken; };
    view.answerFromPage = true;
    scene = std::make_unique<testing::ServiceScene>(engine);
    service = &scene->Add<ServiceManager>("Service");
    webView = &scene->Add<WebViewManager>("WebView");
    pay = &scene->Add<MercadoPagoMobileManager>("Pay");
    // Success is watched in two ways: this entry fires for paid attempts, while the result
    // callback below adds a true or a false for either ending.
    pay->onPaymentSuccess.AddPersistent(
        {Ref<Object>(&pay->gameObject()), "Shop.Thanks", [this](Object&) { ++successEntries; }});
    pay->OnPaymentResultCallback.Add([this](bool paid) { results.push_back(paid); });
  }
  ~PaymentTest() override { ServiceManager::readerToken = nullptr; }

  // Starts an attempt and returns before its outcome is known, so a test has to run frames until a
  // result arrives. The item's price and the payment's amount are both 4500.
  void Buy(const std::string& cardNumber) {
    MercadoPagoItem item{12, "El bosque de Pelko", 1, "ARS", 4500, {"comprador@example.com"}};
    MercadoPagoPayment payment{4500,       "",
                               item.title, 1,
                               "visa",     {"comprador@example.com"},
                               item.id,    "lectora@pelko.example"};
    pay->SetupData(Card(cardNumber), item, payment);
    pay->MakePayment();
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
    return scene->RunUntil(*service, done, seconds);
  }
  // True as soon as one result is held, whichever attempt it came from. A test with several
  // attempts must clear the results before each one or wait for a count.
  bool AttemptOver() { return !results.empty(); }

  // Nothing the app logged, nor anything the site logged or stored, holds the card's
  // number, security code or document number, or a card token.
  void ExpectNoCardDataLeft(const std::vector<std::string>& tokens = {}) {
    std::string everything;
    for (const std::string& line : log.Lines()) everything += line + "\n";
    // The site is stopped before its output is read, so nothing more can be written after the
    // search. No payment can succeed from here on, which is why tests call this last.
    site.Stop();
    everything += site.EverythingWritten();
    // Three digits alone could turn up by chance in a time or an id, so the security code is
    // searched for together with its parameter name. The longer numbers are searched for as they
    // are.
    std::vector<std::string> secrets{kPayingCard, kDecliningCard,
                                     "securitycode=" + std::string(kSecurityCode), kDocNumber};
    secrets.insert(secrets.end(), tokens.begin(), tokens.end());
    // An empty entry would be found at position 0 and fail the check, so a token passed in must
    // really have been seen.
    for (const std::string& secret : secrets)
      EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
    EXPECT_EQ(pay->mercadoPagoClientCard.cardNumber, "");
    EXPECT_EQ(pay->mercadoPagoClientCard.securityCode, "");
    EXPECT_EQ(pay->mercadoPagoClientCard.docNumber, "");
    EXPECT_EQ(pay->currentCardToken, "");
    EXPECT_EQ(pay->mercadoPagoPayment.token, "");
    EXPECT_EQ(pay->finalUrl, "");
    EXPECT_EQ(webView->currentResult, "");
  }
};

TEST_F(PaymentTest, ACardTheSiteTakesIsPaidThroughTheCardPageAndLeavesNothingBehind) {
  ASSERT_TRUE(site.Started()) << site.Log();
  ASSERT_FALSE(readerToken.empty());
  std::string tokenSeen;
  // The token has to be copied while the page's answer is being announced, because the result is
  // wiped by the time the attempt is over.
  webView->onSuccessWebResult.AddListener([&] { tokenSeen = webView->currentResult; });
  Buy(kPayingCard);
  EXPECT_EQ(scene->loader->title->GetText(), "Requesting Card...");
  ASSERT_TRUE(RunUntil([&] { return AttemptOver(); }));
  ASSERT_EQ(view.shown.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // address begins with the card page's.
  EXPECT_EQ(view.shown[0].url.rfind(site.Url() + "/vudazozovuze/getcardtoken?requestType=", 0), 0u);
  EXPECT_EQ(view.shown[0].pixelShift, Screen::height());
  EXPECT_EQ(tokenSeen.size(), 32u);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(successEntries, 1);
  EXPECT_FALSE(scene->BoxOpen());
  EXPECT_EQ(pay->requestPaymentState, RequestPaymentState::Free);
  EXPECT_EQ(pay->requestCardTokenState, RequestCardTokenState::Free);
  // The test added a listener of its own above, so a count of zero means the attempt drops them
  // all, not just the manager's.
  EXPECT_EQ(webView->onSuccessWebResult.ListenerCount(), 0u);
  ExpectNoCardDataLeft({tokenSeen});
}

TEST_F(PaymentTest, ARefusedCardIsToldTwiceAndBothStepsAreFreeAgain) {
  ASSERT_TRUE(site.Started()) << site.Log();
  Buy(kDecliningCard);
  ASSERT_TRUE(RunUntil([&] { return scene->BoxOpen(); }));
  EXPECT_EQ(scene->BoxTitle(), "Alert");
  EXPECT_EQ(scene->BoxText(), "RequestPayment Fail");
  // The first message comes from the failed request and the attempt is still open behind it. Once
  // it is answered, the manager reports the result and shows its own message.
  scene->box->YesButton();
  ASSERT_TRUE(RunUntil([&] { return AttemptOver(); }));
  EXPECT_TRUE(scene->BoxOpen());
  EXPECT_EQ(scene->BoxTitle(), "Processing Payment");
  EXPECT_EQ(scene->BoxText(), "Fail Processing Payment");
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(successEntries, 0);
  EXPECT_EQ(pay->requestPaymentState, RequestPaymentState::Free);
  EXPECT_EQ(pay->requestCardTokenState, RequestCardTokenState::Free);
  ExpectNoCardDataLeft();
}

TEST_F(PaymentTest, ACardThePageRejectsFailsTheTokenStepAndNothingIsPosted) {
  ASSERT_TRUE(site.Started()) << site.Log();
  for (const char* card : {"4111111111111111", "12"}) {  // unknown, then malformed
    SCOPED_TRACE(card);
    // The first card's result would otherwise make the wait below end at once.
    results.clear();
    Buy(card);
    ASSERT_TRUE(RunUntil([&] { return AttemptOver(); }));
    EXPECT_EQ(scene->BoxTitle(), "Card Token Result");
    EXPECT_EQ(scene->BoxText(), "Fail Getting Card Token");
    // The token step stays at Fail instead of going back to Free, while the payment step was never
    // begun. The second card shows that Fail does not block a new request.
    EXPECT_EQ(pay->requestCardTokenState, RequestCardTokenState::Fail);
    EXPECT_EQ(pay->requestPaymentState, RequestPaymentState::Free);
    scene->box->YesButton();
    // Just over the five seconds in which new payments are refused, so that the next card is
    // accepted for an attempt.
    engine.RunFor(5.1);
  }
  EXPECT_EQ(view.shown.size(), 2u) << "a failed token step asks for a new token next time";
  ExpectNoCardDataLeft();
}

TEST_F(PaymentTest, ACardPageThatNeverAnswersFailsAfterThirtySecondsOfTheFrameClock) {
  ASSERT_TRUE(site.Started()) << site.Log();
  view.answerFromPage = false;
  Buy(kPayingCard);
  // Still requesting after 30.5 s and failed by 31.5 s: the limit takes effect between these two
  // points.
  engine.RunFor(30.5);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(pay->requestCardTokenState, RequestCardTokenState::Requesting);
  engine.RunFor(1);
  ASSERT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(scene->BoxText(), "Fail Getting Card Token");
  // The listener is removed on a timeout too, so an answer that came late would not reach it.
  EXPECT_EQ(webView->onSuccessWebResult.ListenerCount(), 0u);
  ExpectNoCardDataLeft();
}

TEST_F(PaymentTest, NewPaymentsWaitFiveSecondsAfterAnAttemptThenGoAgain) {
  ASSERT_TRUE(site.Started()) << site.Log();
  Buy(kPayingCard);
  ASSERT_TRUE(RunUntil([&] { return AttemptOver(); }));
  engine.RunFor(3);
  Buy(kPayingCard);
  EXPECT_EQ(view.shown.size(), 1u) << "refused during the cool-down";
  // This makes 3 + 3.1 = 6.1 s since the attempt ended. Had the refused call at 3 s started the
  // wait again, the flag would still be set until 8 s.
  engine.RunFor(3.1);
  EXPECT_FALSE(pay->waitForRequestNewPayment);
  Buy(kPayingCard);
  EXPECT_TRUE(pay->waitForRequestNewPayment);
  // The results are not cleared here, so the wait is for the second one. Exactly two also shows
  // that the refused call reported no result.
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(view.shown.size(), 2u);
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

TEST_F(PaymentTest, ARunnerThatFailsEndsInTheRunnersErrorThenProcessingPaymentFailed) {
  ASSERT_TRUE(site.Started()) << site.Log();
  RunAs(RuntimePlatform::LinuxEditor);  // no card page: straight to the payment
  // Changing a copy of the current settings keeps the site's address and the editor token.
  Settings settings = Settings::Current();
  settings.Set("app.development", "true");
  Settings::SetCurrent(std::move(settings));
  site.Stop();  // the payment endpoint no longer answers
  Buy(kPayingCard);
  std::vector<std::string> told;
  // The condition also acts as the user: it notes and answers each message that comes up before
  // the result. Once the result is in it touches nothing, so the last message stays open for the
  // checks below.
  ASSERT_TRUE(RunUntil([&] {
    if (scene->BoxOpen() && !AttemptOver()) {
      told.push_back(scene->BoxText());
      if (scene->BoxAsks()) {
        scene->box->NoButton();  // no retry
      } else {
        scene->box->YesButton();
      }
    }
    return AttemptOver();
  }));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(told.empty()) << "the runner's own error came first";
  EXPECT_EQ(scene->BoxTitle(), "Processing Payment");
  EXPECT_EQ(scene->BoxText(), "Fail Processing Payment");
  EXPECT_EQ(pay->requestPaymentState, RequestPaymentState::Free);
}

TEST_F(PaymentTest, OnlyADevelopmentEditorPaysWithTheTestTokenAndSkipsTheCardPage) {
  ASSERT_TRUE(site.Started()) << site.Log();
  struct Case {
    RuntimePlatform platform;
    bool development;
    bool skipsPage;
  };
  for (const Case& c : {Case{RuntimePlatform::LinuxEditor, true, true},
                        Case{RuntimePlatform::WindowsEditor, true, true},
                        Case{RuntimePlatform::LinuxEditor, false, false},
                        Case{RuntimePlatform::LinuxPlayer, true, false}}) {
    SCOPED_TRACE(std::string(PlatformName(c.platform)) + (c.development ? " dev" : ""));
    RunAs(c.platform);
    Settings settings = Settings::Current();
    settings.Set("app.development", c.development ? "true" : "false");
    Settings::SetCurrent(std::move(settings));
    // The view keeps its list of pages across the cases, so only the growth since this point
    // counts.
    const std::size_t pagesBefore = view.shown.size();
    results.clear();
    Buy("4111111111111111");  // a card the page rejects: only the editor token pays
    ASSERT_TRUE(RunUntil([&] { return AttemptOver(); }));
    EXPECT_EQ(view.shown.size() - pagesBefore, c.skipsPage ? 0u : 1u);
    // The page rejects this card, so payment succeeds exactly where the page is skipped and one
    // flag serves for both checks.
    EXPECT_EQ(results, std::vector<bool>{c.skipsPage});
    if (scene->BoxOpen()) scene->box->YesButton();
    engine.RunFor(6.1);
  }
}

}  // namespace
}  // namespace pelko
