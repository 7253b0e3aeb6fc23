/*
 * Drives the app controller through session restore, sign-in, sign-up, the chained Google sign-in
 * and log-out, with a fake back end in place of the real ones. A test prepares the stored session
 * or the build, calls StartApp, makes a request and then calls Answer, which plays the back end's
 * part and runs frames until the controller has reacted. What is checked is the visible screens,
 * the account manager's fields and what was stored. The store, the engine and the screens are
 * shared by a whole test, so tests that start the app repeatedly destroy its managers between
 * rounds.
 */
#include "app/app_manager.h"

#include <gtest/gtest.h>

#include "accounts/account_manager.h"
#include "accounts/account_test_store.h"
#include "accounts/persistent_session.h"
#include "accounts/wp_account_exchange.h"
#include "accounts/wp_accounts_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/widgets/label.h"
#include "services/service_manager.h"
#include "shell/debug_log_manager.h"
#include "shell/loader_box.h"
#include "shell/navigate_sections_manager.h"

namespace pelko {
namespace {

// Stands in for the provider back ends: it takes every request and, on Answer, leaves the
// answer text in the service runner as a WordPress sign-in would, then reports.
struct FakeBackEnd {
  AccountManager* account = nullptr;
  // A request is pending while woken is greater than answered; Answer waits for that and then sets
  // the two equal.
  int woken = 0;
  int answered = 0;
  std::vector<AuthProviderType> providers;
  void Take() {
    ++woken;
    // Noted at the moment of the request, because the account manager's provider goes back to
    // Unknown after a failure.
    providers.push_back(account->currentAuthProviderType);
    account->AcceptRequest();
  }
};

// The object references are initialised in the order of declaration, so the engine has to come
// before them and each parent before its children. The managers are not made here but in StartApp,
// which lets a test store a session or choose a build before the controller starts.
struct AppManagerTest : ::testing::Test {
  testing::AccountTestStore store;
  Engine engine;
  GameObject& screens = GameObject::Create("Screens");
  GameObject& mainScreen = GameObject::Create("MainScreen", &screens);
  GameObject& signInButtons = GameObject::Create("SignInButtons", &mainScreen);
  GameObject& body = GameObject::Create("Body", &screens);
  GameObject& header = GameObject::Create("Header", &screens);
  GameObject& footer = GameObject::Create("Footer", &screens);
  AccountManager* account = nullptr;
  WPAccountsManager* wordpress = nullptr;
  ServiceManager* service = nullptr;
  AppManager* app = nullptr;
  FakeBackEnd backEnd;
  int signUpSteps = 0;
  int startScreenSteps = 0;

  AppManagerTest() {
    auto& animator = mainScreen.AddComponent<Animator>();
    // The main screen is switched off only when the 0.3 second "Hide" state ends, so a test has to
    // run frames past that before it finds the screen inactive.
    animator.states = {{.name = "Idle"}, {.name = "Hide", .length = 0.3f, .hideObjectOnEnd = true}};
    animator.transitions = {{.from = "*", .to = "Hide", .trigger = "Hide"}};
    auto& console = GameObject::Create("Console").AddComponent<DebugLogManager>();
    console.useDebugLog = true;
    auto& loader = GameObject::Create("Loader").AddComponent<LoaderBox>();
    loader.loaderBox = &GameObject::Create("Overlay", &loader.gameObject());
  }

  // Creates the managers and the controller and runs their Start.
  void StartApp(bool openMainMenuOnPersistentAuth = false, bool resetOnInit = false) {
    account = &GameObject::Create("Accounts").AddComponent<AccountManager>();
    account->usePersistentAuth = false;  // the controller's own restore is under test
    backEnd.account = account;
    // The fake subscribes before the first frame, so it already listens when the controller can
    // make a request.
    account->OnSignInRequestCallback.Add(&backEnd, &FakeBackEnd::Take);
    account->OnSignUpRequestCallback.Add(&backEnd, &FakeBackEnd::Take);
    wordpress = &GameObject::Create("Wordpress").AddComponent<WPAccountsManager>();
    service = &GameObject::Create("Service").AddComponent<ServiceManager>();
    app = &GameObject::Create("App").AddComponent<AppManager>();
    app->mainScreen = &mainScreen;
    app->signInButtons = &signInButtons;
    app->bodySections = &body;
    app->header = &header;
    app->footer = &footer;
    app->openMainMenuOnPersistentAuth = openMainMenuOnPersistentAuth;
    app->resetPersistentAuthDataOnInit = resetOnInit;
    app->onSignUpSuccess.AddListener([this] { ++signUpSteps; });
    app->onStartScreenShown.AddListener([this] { ++startScreenSteps; });
    // The WordPress back end subscribes during this first frame, so its handlers can only be taken
    // off afterwards. Left on, they would act on the same requests as the fake.
    engine.Step(Engine::kDefaultStep);
    // Only the fake answers: the WordPress back end is here for its token provider field.
    account->OnSignInRequestCallback.Remove(wordpress, &WPAccountsManager::SignIn);
    account->OnSignUpRequestCallback.Remove(wordpress, &WPAccountsManager::SignUp);
  }

  // Runs until the back end was woken for a request not answered yet, then answers with `answer`
  // and `result`, and runs until the account manager is free again and the controller has heard the
  // result.
  void Answer(AuthResult result, const std::string& answer) {
    // A failed assertion leaves only this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(engine.RunUntil([&] { return backEnd.woken > backEnd.answered; }, 5.0));
    backEnd.answered = backEnd.woken;
    // What the WordPress back end does with a successful answer: read it once, into the
    // profile.
    if (result == AuthResult::Success && answer != "{}") {
      // An answer of "{}" stands for a success that brings no reader, such as a sign-up or the
      // first half of a Google sign-in, and leaves the profile as it is. Any other successful
      // answer is read in the form that belongs to the provider the controller has chosen.
      const WPAuthTokenProvider provider = wordpress->currentAuthTokenProvider;
      Result<WPSignedInReader> reader =
          ReadSignIn(provider, ServiceAnswer{.ok = true, .body = answer}, "test answer");
      ASSERT_TRUE(reader) << reader.error();
      ApplySignIn(provider, *reader, account->profile());
    }
    account->currentAuthRequestState = AuthRequestState::Complete;
    account->ProcessLoginResult(result);
    // Three seconds outlast the 0.3 second "Hide" animation. They also let a chained request go
    // out: woken is then 2 and answered 1, so the next Answer finds it waiting.
    engine.RunFor(3.0);
  }

  // The menu counts as shown only when all three parts are active, so one hidden part is enough
  // for false.
  [[nodiscard]] bool MainMenuShown() const {
    return body.activeSelf() && header.activeSelf() && footer.activeSelf();
  }
};

// A record with the token in its text, which the restore must accept, even though the app itself
// saves the token only to the secret store.
const char* kSevenKeys =
    R"({"currentUserId":"7","currentUserName":"ana","currentUserFirstName":"Ana",)"
    R"("currentUserLastName":"Paz","currentUserEmail":"ana@pelko.example",)"
    R"("currentUserToken":"tok-7","currentUserImage":"http://img/ana.png"})";
// A longer record with four more keys: password, birthdate, nationality and user since. The
// restore must take the seven shared keys and ignore the rest.
const char* kElevenKeys =
    R"({"currentUserId":"8","currentUserName":"bea","currentUserFirstName":"Bea",)"
    R"("currentUserLastName":"Sol","currentUserEmail":"bea@pelko.example",)"
    R"("currentUserPassword":"","currentUserToken":"tok-8","currentUserImage":"",)"
    R"("currentUserBirthdate":"2001-02-03","currentUserNationality":"AR",)"
    R"("currentUserUserSince":"2024"})";

TEST_F(AppManagerTest, SessionRestoreTakesSevenKeysOfEitherRecordAndNothingFromSentinels) {
  struct Case {
    const char* stored;  // null: nothing stored
    // Becomes resetPersistentAuthDataOnInit. In the last case the stored record is good, yet the
    // reset wins and nothing is restored.
    bool reset;
    bool restored;
    const char* name;
    const char* token;
  } cases[] = {
      {nullptr, false, false, "", ""},           {"No Data", false, false, "", ""},
      {"Empty", false, false, "", ""},           {"not a record", false, false, "", ""},
      {kSevenKeys, false, true, "ana", "tok-7"}, {kElevenKeys, false, true, "bea", "tok-8"},
      {kSevenKeys, true, false, "", ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.stored ? each.stored : "(missing)");
    // A store of its own for each case, so that what one case leaves behind cannot be restored by
    // the next.
    testing::AccountTestStore fresh;
    // Has to be written before StartApp, because the restore takes place while the controller
    // starts.
    if (each.stored) Preferences::Shared().SetString(kPersistentAuthKey, each.stored);
    StartApp(false, each.reset);
    EXPECT_EQ(app->hadPersistentAuth, each.restored);
    EXPECT_EQ(account->currentUserName, each.name);
    EXPECT_EQ(account->currentUserToken, each.token);
    EXPECT_TRUE(account->currentUserBirthdate.empty());  // not one of the seven
    EXPECT_FALSE(account->hasUserLogged);                // restore does not sign in
    if (each.reset) {
      EXPECT_EQ(fresh.Stored(), "No Data");
    }
    // The start state: the start screen and the whole frame hidden.
    EXPECT_FALSE(mainScreen.activeSelf());
    EXPECT_FALSE(MainMenuShown());
    // StartApp creates new managers each time, so the old ones are destroyed and a frame is run
    // before the next case; otherwise two sets would be alive together.
    for (GameObject* object : {&app->gameObject(), &account->gameObject(), &wordpress->gameObject(),
                               &service->gameObject()}) {
      Destroy(*object);
    }
    engine.Step(Engine::kDefaultStep);
  }
}

TEST_F(AppManagerTest, RestoredSessionOpensTheMainMenuWhenTheSceneAsksForIt) {
  Preferences::Shared().SetString(kPersistentAuthKey, kSevenKeys);
  StartApp(true);
  EXPECT_TRUE(app->hadPersistentAuth);
  // No request was made: the restore and the scene's flag alone open the menu, within the single
  // frame that StartApp runs.
  EXPECT_TRUE(MainMenuShown());
  EXPECT_EQ(account->currentUserEmail, "ana@pelko.example");
}

TEST_F(AppManagerTest, SignInThatOpensTheMainMenuWritesTheCurrentSectionsTitle) {
  Label& title = GameObject::Create("Title", &header).AddComponent<Label>();
  auto& navigation = GameObject::Create("Navigation").AddComponent<NavigateSectionsManager>();
  navigation.currentSectionName = &title;
  GameObject& home = GameObject::Create("Inicio", &body);
  NavigationSection section;
  // The section lies under the body, so it only becomes visible together with the main menu.
  section.name = "Inicio";
  section.sectionObject = &home;
  navigation.navigationSections = {section};
  StartApp();  // the header is hidden when the first section shows: no title yet
  EXPECT_EQ(title.GetText(), "");
  // Starting the app hid the start screen; it is shown again so that the sign-in begins where a
  // reader would, with a screen to hide.
  mainScreen.SetActive(true);
  app->RequestWordpressSignIn();
  Answer(AuthResult::Success, R"({"token":"jwt-1","user_email":"lia@pelko.example"})");
  ASSERT_TRUE(MainMenuShown());
  // The section was chosen while the header was hidden, so the title has to be written when the
  // sign-in brings the header up.
  EXPECT_EQ(title.GetText(), "Inicio");
}

TEST_F(AppManagerTest, SignInCopiesEmailAndTokenFromTheAnswerOfItsKind) {
  // The two kinds of answer name the same things differently: the plain one has "user_email" and
  // "token", the partner one "email" and "accesstoken". Reading one in the form of the other would
  // miss both.
  struct Case {
    const char* name;
    const char* answer;
    WPAuthTokenProvider provider;
  } cases[] = {
      {"plain",
       R"({"token":"jwt-1","id":"5","user_email":"lia@pelko.example","user_nicename":"lia",)"
       R"("first_name":"Lía","last_name":""})",
       WPAuthTokenProvider::None},
      {"partner", R"({"email":"qv@pelko.example","accesstoken":"jwt-2"})",
       WPAuthTokenProvider::QuorvelSignIn},
  };
  StartApp();
  account->currentUserLastName = "Sol";  // a previous reader's, left by her log-out
  // Both cases run in the same app, so the partner sign-in takes place over the session saved by
  // the plain one and must replace its address and token.
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    mainScreen.SetActive(true);
    const bool plain = each.provider == WPAuthTokenProvider::None;
    if (plain) {
      app->RequestWordpressSignIn();
    } else {
      app->RequestQuorvelSignIn();
    }
    // Has to be right before Answer runs, because Answer picks the form for reading the text by
    // this field.
    EXPECT_EQ(wordpress->currentAuthTokenProvider, each.provider);
    Answer(AuthResult::Success, each.answer);
    EXPECT_TRUE(MainMenuShown());
    EXPECT_FALSE(mainScreen.activeSelf());  // its "Hide" animation ended
    // Loaded back from storage instead of read from the account manager, which shows that the
    // sign-in was saved without a separate call.
    std::optional<ReaderProfile> saved = LoadSession();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->currentUserEmail, plain ? "lia@pelko.example" : "qv@pelko.example");
    EXPECT_EQ(saved->currentUserToken, plain ? "jwt-1" : "jwt-2");
    if (plain) {
      EXPECT_EQ(saved->currentUserFirstName, "Lía");
      // The answer's empty last name must overwrite "Sol"; keeping the old value would mix two
      // readers in one profile.
      EXPECT_EQ(saved->currentUserLastName, "");
    }
    // Only the seven keys are written, and the token only to the secret store.
    EXPECT_EQ(store.Stored().find("currentUserBirthdate"), std::string::npos);
    // The stored text lacks the token although LoadSession returned it above, so the two parts are
    // joined again on loading.
    EXPECT_EQ(store.Stored().find("jwt-"), std::string::npos);
    EXPECT_EQ(LoaderBox::Instance->currentLoaderBoxState, CurrentLoaderBoxState::Complete);
    // The controller's handler is gone once the result has been heard. If it stayed, it would also
    // run on the next result, beside the one added for that request.
    EXPECT_TRUE(account->OnLoginResultCallback.empty());
  }
}

TEST_F(AppManagerTest, FailedSignInAndSignUpBothLogSignUpFailAndShowTheButtonsAgain) {
  StartApp();
  // Both failures run in the same app, so the second pass also shows that the first left the
  // account manager ready for another request.
  for (bool signUp : {false, true}) {
    SCOPED_TRACE(signUp ? "sign-up" : "sign-in");
    // A new capture for each pass, so the message logged by the first cannot satisfy the second.
    Log::Capture log;
    // Hidden by hand, so that finding the buttons active later proves that the failure showed
    // them.
    signInButtons.SetActive(false);
    if (signUp) {
      app->RequestWordpressSignUp();
      // A sign-up takes two calls: the controller's only prepares it, and the account manager's
      // sends it to the back end. A sign-in needs just the controller's.
      account->RequestSignUp();
    } else {
      app->RequestWordpressSignIn();
    }
    Answer(AuthResult::Fail, "");
    EXPECT_TRUE(log.Contains("SignUp Fail"));
    EXPECT_TRUE(signInButtons.activeSelf());
    EXPECT_EQ(account->currentAuthProviderType, AuthProviderType::Unknown);
    EXPECT_EQ(account->currentAuthRequested, AuthRequested::Unknown);
    EXPECT_FALSE(account->waitForHideLoader);
    EXPECT_FALSE(MainMenuShown());
    // "<missing>" means that nothing was ever written under the key, unlike "No Data" after a
    // reset or "Empty" after a log-out.
    EXPECT_EQ(store.Stored(), "<missing>");
  }
}

TEST_F(AppManagerTest, SignUpSuccessClosesTheLoaderAndRunsTheSceneStepsWithoutSigningIn) {
  StartApp();
  Log::Capture log;
  app->RequestWordpressSignUp();
  // Already set before the sign-up is sent: the controller's preparation does it.
  EXPECT_TRUE(account->waitForHideLoader);
  account->RequestSignUp();
  // With "{}" the helper reads no reader into the profile, so the success is all that the
  // controller learns.
  Answer(AuthResult::Success, "{}");
  EXPECT_TRUE(log.Contains("SignUp Success"));
  EXPECT_EQ(signUpSteps, 1);
  EXPECT_EQ(LoaderBox::Instance->currentLoaderBoxState, CurrentLoaderBoxState::Complete);
  // A finished sign-up neither opens the menu nor saves a session; going further is left to the
  // listeners of onSignUpSuccess.
  EXPECT_FALSE(MainMenuShown());
  EXPECT_EQ(store.Stored(), "<missing>");
}

TEST_F(AppManagerTest, GoogleSignInChainsIntoTheSiteTokenSignInUnlessTheShortCutRan) {
  struct Case {
    const char* platform;
    bool development;
    // False only for a development build on LinuxPlayer, where the Google result alone completes
    // the sign-in. A development build on Android still chains, and so does a release build on
    // LinuxPlayer.
    bool chains;
  };
  const Case cases[] = {{"Android", true, true},
                        {"WindowsPlayer", false, true},
                        {"LinuxPlayer", false, true},
                        {"LinuxPlayer", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    testing::AccountTestStore fresh;
    fresh.UseBuild(c.development, c.platform);
    // Clears the counters, the providers and the account pointer of the round before; StartApp
    // sets the pointer again.
    backEnd = {};
    StartApp();
    app->RequestGoogleSignIn();
    Answer(AuthResult::Success, "{}");
    // When the sign-in chains, the Google success must not open the menu yet, because the site's
    // own token is still to come.
    EXPECT_EQ(MainMenuShown(), !c.chains);
    if (c.chains) {
      EXPECT_EQ(wordpress->currentAuthTokenProvider, WPAuthTokenProvider::GoogleSignIn);
      // Answers the second request, which the controller made by itself during the frames at the
      // end of the first Answer.
      Answer(AuthResult::Success, R"({"email":"g@pelko.example","accesstoken":"site-9"})");
      EXPECT_TRUE(MainMenuShown());
      EXPECT_EQ(account->currentUserToken, "site-9");
    }
    // The order matters as well as the content: Google first, then WordPress for the site token,
    // and no second request where the short cut ran.
    const std::vector<AuthProviderType> expected =
        c.chains ? std::vector{AuthProviderType::GoogleSignIn, AuthProviderType::Wordpress}
                 : std::vector{AuthProviderType::GoogleSignIn};
    EXPECT_EQ(backEnd.providers, expected);
    for (GameObject* object : {&app->gameObject(), &account->gameObject(), &wordpress->gameObject(),
                               &service->gameObject()}) {
      Destroy(*object);
    }
    // The screens outlive the managers, so the menu is closed by hand; otherwise the next round
    // would begin with it open.
    body.SetActive(false);
    engine.Step(Engine::kDefaultStep);
  }
}

TEST_F(AppManagerTest, LogOutBringsTheStartScreenBackAndForgetsTheSession) {
  StartApp();
  mainScreen.SetActive(true);
  app->RequestWordpressSignIn();
  Answer(AuthResult::Success, R"({"token":"jwt-1","user_email":"lia@pelko.example"})");
  ASSERT_TRUE(MainMenuShown());
  // The log-out is asked of the account manager, not of the controller, which has to hear of it
  // and bring the start screen back.
  account->RequestLogOut();
  engine.RunFor(3.0);
  EXPECT_FALSE(MainMenuShown());
  // The sign-in's "Hide" animation had switched this screen off, so the log-out must activate it
  // again.
  EXPECT_TRUE(mainScreen.activeSelf());
  EXPECT_TRUE(signInButtons.activeSelf());
  // The listener was attached before the app's first frame, so a count of one also shows that
  // starting the app did not run these steps.
  EXPECT_EQ(startScreenSteps, 1);
  EXPECT_EQ(store.Stored(), "Empty");
  // "Empty" is still text under the key, but it must be read as no session.
  EXPECT_FALSE(LoadSession());
}

}  // namespace
}  // namespace pelko
