/*
 * Drives the account manager through whole requests by stepping an engine by hand, then checks the
 * state, records and loader it leaves behind. AddAccount wires a fake back end to both request
 * callbacks; a request wakes it, it accepts only its own provider, and the test ends the request
 * with Finish. FramesUntilResult then steps until the login result callback has run, so waits are
 * measured in frames. Saved sessions go through the shared preferences and secret store that the
 * fixture replaces, and these must be filled before AddAccount, because the restore runs in its
 * first step.
 */
#include "accounts/account_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "account_test_store.h"
#include "accounts/persistent_session.h"
#include "accounts/validation_manager.h"
#include "platform/engine/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/label.h"
#include "shell/loader_box.h"

namespace pelko {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A back end for one provider: it takes the request and keeps it open until Finish.
struct FakeBackEnd {
  AccountManager* account = nullptr;
  AuthProviderType provider = AuthProviderType::Wordpress;
  int woken = 0;
  void SignIn() {
    // Counted before the provider check, so a request meant for another provider still shows as
    // one wake-up, which the release cases of the pass-login test rely on.
    ++woken;
    if (account->currentAuthProviderType == provider) account->AcceptRequest();
  }
  void Finish(AuthResult result) {
    // The state is set to Complete before the result is handed over. The result callbacks come
    // some frames later, so a test follows Finish with FramesUntilResult.
    account->currentAuthRequestState = AuthRequestState::Complete;
    account->ProcessLoginResult(result);
  }
};

// Member order matters: the store replaces the shared preferences and secrets before the engine
// exists, and the engine is there before `events` creates its object. Destruction runs the other
// way round.
struct AccountTest : ::testing::Test {
  testing::AccountTestStore store;
  Engine engine;
  GameObject& events = GameObject::Create("EventSystem");
  LoaderBox* loader = nullptr;
  AccountManager* account = nullptr;
  FakeBackEnd backEnd;
  int results = 0;
  // Starts as Unknown, so a callback that never ran can't be mistaken for one that saw FreeForUse.
  AuthRequestState stateSeenByCallback = AuthRequestState::Unknown;

  AccountTest() { events.AddComponent<EventSystem>(); }

  // `loader` stays null in tests that don't call this, so LoaderOpen may be used only after it.
  void AddLoader() {
    loader = &GameObject::Create("Loader").AddComponent<LoaderBox>();
    loader->loaderBox = &GameObject::Create("Overlay", &loader->gameObject());
    loader->title = &GameObject::Create("Title", loader->loaderBox.Get()).AddComponent<Label>();
  }

  // Creates the manager and runs its Start (the session restore).
  void AddAccount() {
    account = &GameObject::Create("Accounts").AddComponent<AccountManager>();
    backEnd.account = account;
    // Sign-in and sign-up both end in the same fake method, so `woken` counts the two kinds
    // together.
    account->OnSignInRequestCallback.Add(&backEnd, &FakeBackEnd::SignIn);
    account->OnSignUpRequestCallback.Add(&backEnd, &FakeBackEnd::SignIn);
    account->OnLoginResultCallback.Add([this] {
      ++results;
      // Copies the state at the moment of the callback; reading it after the step could not show
      // whether the manager was released before or after its subscribers ran.
      stateSeenByCallback = account->currentAuthRequestState;
    });
    engine.Step(Engine::kDefaultStep);
  }

  // Frames stepped until the result callback ran (at most `limit`).
  int FramesUntilResult(int limit = 600) {
    // `results` keeps growing over several requests in one test, so the loop looks for a change
    // from the value on entry rather than for a fixed count.
    const int before = results;
    for (int frames = 1; frames <= limit; ++frames) {
      engine.Step(Engine::kDefaultStep);
      if (results != before) return frames;
    }
    // A timeout gives -1, which fails the callers' check for more than 0. The default 600 frames
    // are 10 s at 60 frames a second.
    return -1;
  }

  [[nodiscard]] bool LoaderOpen() const {
    return loader->currentLoaderBoxState == CurrentLoaderBoxState::Loading;
  }
};

// The three later calls differ from the first in provider, loader flag or kind of request, so any
// field they overwrote would show in the checks that follow.
TEST_F(AccountTest, SecondRequestWhileBusyIsDroppedWithoutTouchingProviderOrLoaderFlag) {
  AddAccount();
  account->RequestSignIn(AuthProviderType::Wordpress, false);
  EXPECT_EQ(account->currentAuthRequestState, AuthRequestState::Requesting);
  account->RequestSignIn(AuthProviderType::Facebook, true);
  account->RequestSignUp();
  account->RequestLogOut();
  EXPECT_EQ(account->currentAuthProviderType, AuthProviderType::Wordpress);
  EXPECT_FALSE(account->waitForHideLoader);
  EXPECT_EQ(account->currentAuthRequested, AuthRequested::SignIn);
  engine.RunFor(0.2);
  EXPECT_EQ(backEnd.woken, 1);
  backEnd.Finish(AuthResult::Success);
  ASSERT_GT(FramesUntilResult(), 0);
  EXPECT_EQ(stateSeenByCallback, AuthRequestState::FreeForUse);  // released before callbacks
  EXPECT_TRUE(account->hasUserLogged);
}

// The fake answers only for Wordpress, so these requests are woken but never accepted, and the
// manager has to end them itself. The second provider in the loop also proves that the first
// failure released it.
TEST_F(AccountTest, RequestThatNoBackEndTakesEndsAsFailureAndFreesTheManager) {
  AddAccount();
  for (auto provider : {AuthProviderType::GameCenter, AuthProviderType::GooglePlayGames}) {
    account->RequestSignIn(provider, true);
    ASSERT_GT(FramesUntilResult(), 0);
    EXPECT_EQ(account->currentAuthResult, AuthResult::Fail);
    EXPECT_EQ(account->currentAuthRequestState, AuthRequestState::FreeForUse);
    EXPECT_FALSE(account->hasUserLogged);
  }
  // RequestSignUp takes no provider; it uses the one chosen here.
  account->SetLoginType(static_cast<int>(AuthProviderType::GameCenter));
  account->RequestSignUp();
  ASSERT_GT(FramesUntilResult(), 0);
  EXPECT_EQ(account->currentAuthRequested, AuthRequested::SignUp);
  EXPECT_EQ(account->currentAuthResult, AuthResult::Fail);
  account->RequestWordpressSignIn();  // the manager takes requests again
  engine.RunFor(0.2);
  // Still Requesting after 0.2 s because the fake accepted this Wordpress request and holds it
  // open until Finish, which is not called here.
  EXPECT_EQ(account->currentAuthRequestState, AuthRequestState::Requesting);
}

// A development build passes on the player, and the editor platform passes even as a release; a
// release on the player or on Android does not.
TEST_F(AccountTest, PassLoginSucceedsWithoutBackEndOnlyInDevelopmentBuilds) {
  struct Case {
    bool development;
    const char* platform;
    bool passes;
  };
  for (const Case& c : {Case{true, "LinuxPlayer", true}, Case{false, "LinuxEditor", true},
                        Case{false, "LinuxPlayer", false}, Case{false, "Android", false}}) {
    SCOPED_TRACE(c.platform + std::string(c.development ? " development" : " release"));
    // The build has to be chosen before the manager is created, so that each case runs wholly
    // under its own settings.
    store.UseBuild(c.development, c.platform);
    AddAccount();
    account->passLogin = true;
    account->RequestSignIn(AuthProviderType::Facebook, false);  // no back end for Facebook
    ASSERT_GT(FramesUntilResult(), 0);
    // A passed login never reaches the back end. A refused one wakes it once, but the fake leaves
    // Facebook requests alone, so the result is Fail.
    EXPECT_EQ(backEnd.woken, c.passes ? 0 : 1);
    EXPECT_EQ(account->currentAuthResult, c.passes ? AuthResult::Success : AuthResult::Fail);
    EXPECT_EQ(account->hasUserLogged, c.passes);
    // The manager is removed and a frame stepped before the next round, so that two managers never
    // live side by side.
    engine.DestroyImmediate(account->gameObject());
    engine.Step(Engine::kDefaultStep);
    backEnd.woken = 0;
  }
}

// With `wait` true the loader is the caller's to close; with false the result routine closes it in
// its first frame and then waits 1.5 s longer before the callbacks.
TEST_F(AccountTest, LoaderStaysOpenForTheCallerOrClosesTwoSecondsBeforeTheCallbacks) {
  AddLoader();
  AddAccount();
  for (bool wait : {true, false}) {
    SCOPED_TRACE(wait ? "caller hides the loader" : "result routine hides the loader");
    account->RequestSignIn(AuthProviderType::Wordpress, wait);
    engine.RunFor(1.2);  // one frame, the loader, 1 s
    ASSERT_EQ(backEnd.woken, 1);
    EXPECT_TRUE(LoaderOpen());
    EXPECT_EQ(loader->title->GetText(), "Sign In");
    backEnd.Finish(AuthResult::Success);
    engine.Step(Engine::kDefaultStep);  // the result routine's first frame
    EXPECT_EQ(LoaderOpen(), wait);
    const int frames = FramesUntilResult();
    const int expected = wait ? 30 : 120;  // 0.5 s, or 1.5 s + 0.5 s, at 60 frames a second
    // One frame of tolerance either way: 29 to 31 frames when the caller hides the loader, 119 to
    // 121 when the routine does.
    EXPECT_GE(frames, expected - 1);
    EXPECT_LE(frames, expected + 1);
    EXPECT_EQ(LoaderOpen(), wait);
    // In the second round the loader is closed already, so this also checks that hiding it twice
    // does no harm.
    account->HideLoader();
    EXPECT_FALSE(LoaderOpen());
    backEnd.woken = 0;
  }
}

TEST_F(AccountTest, CapturedButtonIsGivenBackOnEveryOutcome) {
  AddAccount();
  Button& button = GameObject::Create("Submit").AddComponent<Button>();
  account->useLastButtonSubmitted = true;
  for (const bool signUp : {false, true}) {
    for (const AuthResult result : {AuthResult::Fail, AuthResult::Success}) {
      SCOPED_TRACE(::testing::Message()
                   << (signUp ? "sign-up " : "sign-in ") << static_cast<int>(result));
      // The manager takes the button from the event system's current selection, so it is selected
      // again before each request.
      events.GetComponent<EventSystem>()->SetSelectedGameObject(&button.gameObject());
      if (signUp) {
        // Sign-up reads the provider from SetLoginType, while sign-in gets it as an argument.
        account->SetLoginType(static_cast<int>(AuthProviderType::Wordpress));
        account->RequestSignUp();
      } else {
        account->RequestSignIn(AuthProviderType::Wordpress, true);
      }
      engine.RunFor(0.1);
      EXPECT_EQ(account->lastButtonSubmitted.Get(), &button);
      EXPECT_FALSE(button.interactable);
      backEnd.Finish(result);
      ASSERT_GT(FramesUntilResult(), 0);
      EXPECT_TRUE(button.interactable) << "the reader can ask again";
    }
  }
}

// A restore needs both halves: a readable record in the preferences and a token in the secret
// store. The profile fields stay empty when either is missing.
TEST_F(AccountTest, SavedSessionRestoresFromBothRecordsAndNothingFromTheSentinels) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;  // none: the key is missing
    bool restored;
    // Only the eleven-key record carries this date, so an empty value also tells the nationality
    // check below to expect nothing.
    std::string since;
  };
  const std::string seven =
      R"({"currentUserId":"7","currentUserName":"ana","currentUserFirstName":"Ana",)"
      R"("currentUserLastName":"Ruiz","currentUserEmail":"ana@example.org",)"
      R"("currentUserToken":"","currentUserImage":"https://site.test/a.png"})";
  std::string eleven = seven;
  // Drops the closing brace so that four more keys can be appended, 7 + 4 = 11, before the object
  // is closed again.
  eleven.pop_back();
  eleven += R"(,"currentUserPassword":"","currentUserBirthdate":"2001-02-03",)"
            R"("currentUserNationality":"AR","currentUserUserSince":"2020"})";
  const Case cases[] = {
      {"shell's seven keys", seven, true, ""},
      {"manager's eleven keys", eleven, true, "2020"},
      {"shell's sentinel", "No Data", false, ""},
      {"manager's sentinel", "Empty", false, ""},
      {"missing key", std::nullopt, false, ""},
      {"not a record", "{broken", false, ""},
      {"record whose token is gone", seven, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored) {
      Preferences::Shared().SetString("PersistentAuthData", *c.stored);
    } else {
      Preferences::Shared().DeleteKey("PersistentAuthData");
    }
    // Only this case lacks the secret. The other failing cases do have a token, which shows that a
    // token alone restores nothing.
    if (std::string_view(c.what) == "record whose token is gone") {
      ASSERT_TRUE(store.secrets->Delete(kSessionTokenSecret));
    } else {
      ASSERT_TRUE(store.secrets->Set(kSessionTokenSecret, "jwt-secret-token"));
    }
    AddAccount();
    EXPECT_EQ(account->hasUserLogged, c.restored);
    EXPECT_EQ(account->hadPersistentAuth, c.restored);
    EXPECT_EQ(account->currentUserName, c.restored ? "ana" : "");
    EXPECT_EQ(account->currentUserImage, c.restored ? "https://site.test/a.png" : "");
    EXPECT_EQ(account->currentUserToken, c.restored ? "jwt-secret-token" : "");
    EXPECT_EQ(account->currentUserSince, c.since);
    EXPECT_EQ(account->currentUserNationality, c.since.empty() ? "" : "AR");
    engine.DestroyImmediate(account->gameObject());
    engine.Step(Engine::kDefaultStep);
  }
}

TEST_F(AccountTest, SavedSessionHasAllElevenKeysAndKeepsTheTokenOnlyInTheSecretStore) {
  AddAccount();
  account->currentUserId = "7";
  account->currentUserName = "ana";
  account->currentUserEmail = "ana@example.org";
  account->currentUserToken = "jwt-secret-token";
  account->currentUserSince = "2020";
  // The capture starts before the save, so that whatever the save logs is searched for the token
  // too.
  Log::Capture log;
  account->SavePersistentAuth();
  const std::string stored = store.Stored();
  // These eight keys and the three checked below make eleven. First and last name were never set
  // here, so an empty field must still be written with its key.
  for (const char* key :
       {"currentUserId", "currentUserName", "currentUserFirstName", "currentUserLastName",
        "currentUserEmail", "currentUserImage", "currentUserBirthdate", "currentUserNationality"}) {
    EXPECT_THAT(stored, HasSubstr(std::string("\"") + key + "\":"));
  }
  EXPECT_THAT(stored, HasSubstr(R"("currentUserPassword":"")"));
  EXPECT_THAT(stored, HasSubstr(R"("currentUserToken":"")"));
  // The key in the record is not spelled like the field: `currentUserSince` is stored under
  // `currentUserUserSince`.
  EXPECT_THAT(stored, HasSubstr(R"("currentUserUserSince":"2020")"));
  std::stringstream file;
  // Reads the preferences file from disk, since a check through Preferences would show only this
  // one key and not the rest of the file.
  file << std::ifstream(Preferences::Shared().file()).rdbuf();
  EXPECT_THAT(file.str(), Not(HasSubstr("jwt-secret-token")));
  EXPECT_EQ(store.secrets->Get(kSessionTokenSecret)->value_or(""), "jwt-secret-token");
  for (const std::string& line : log.Lines()) EXPECT_THAT(line, Not(HasSubstr("jwt-secret")));

  // Loading puts the two halves together again: the record holds an empty token, and the real one
  // comes from the secret store.
  std::optional<ReaderProfile> back = LoadSession();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->currentUserToken, "jwt-secret-token");
  EXPECT_EQ(back->currentUserSince, "2020");
}

// The secret store starts empty here, so the token can come only from the record. The restore has
// to use it, blank it in the record and store it as a secret, all in the manager's first step.
TEST_F(AccountTest, SessionFromAnOlderBuildWithTheTokenInTheClearIsMovedToTheSecretStore) {
  Preferences::Shared().SetString("PersistentAuthData",
                                  R"({"currentUserName":"ana","currentUserToken":"old-token"})");
  AddAccount();
  EXPECT_TRUE(account->hasUserLogged);
  EXPECT_EQ(account->currentUserToken, "old-token");
  EXPECT_THAT(store.Stored(), Not(HasSubstr("old-token")));
  EXPECT_EQ(store.secrets->Get(kSessionTokenSecret)->value_or(""), "old-token");
}

TEST_F(AccountTest, LogOutForgetsTheSessionButKeepsTheProfileFields) {
  AddLoader();
  ValidationManager& validation =
      GameObject::Create("Validation").AddComponent<ValidationManager>();
  AddAccount();
  account->currentUserName = "ana";
  account->currentUserToken = "jwt-secret-token";
  // Saves a session first, so that the log-out has both a record and a secret to remove.
  account->SavePersistentAuth();
  account->hasUserLogged = true;
  validation.currentValidationResult = ValidationResult::Success;
  int logOuts = 0;
  account->OnLogOutResultCallback.Add([&] { ++logOuts; });
  account->RequestLogOut();
  EXPECT_EQ(account->currentAuthRequested, AuthRequested::LogOut);
  // At 1.5 s the subscribers have been told but the manager is still busy with the loader; by 2.5
  // s it is free. A request made from the log-out callback would therefore meet a busy manager.
  engine.RunFor(1.5);
  EXPECT_EQ(logOuts, 1);
  EXPECT_EQ(account->currentAuthRequestState, AuthRequestState::Requesting);  // loader's 1 s
  engine.RunFor(1.0);
  EXPECT_EQ(account->currentAuthRequestState, AuthRequestState::FreeForUse);
  // The record is overwritten with the manager's sentinel rather than deleted, and the restore
  // test above shows that this value restores nothing.
  EXPECT_EQ(store.Stored(), "Empty");
  EXPECT_FALSE(store.secrets->Get(kSessionTokenSecret)->has_value());
  EXPECT_FALSE(account->hasUserLogged);
  EXPECT_EQ(account->currentUserName, "ana");
  EXPECT_EQ(validation.currentValidationResult, ValidationResult::Unknown);
  EXPECT_EQ(results, 0);  // no result routine
}

}  // namespace
}  // namespace pelko
