/*
 * Turns the account manager's sign-in and sign-up requests into JSON posts to a WordPress site,
 * run as coroutines that wait on the service runner, the validation manager and the pop-ups. Start
 * subscribes the two entry methods; each starts a routine that reads the form, runs the checks
 * that are switched on, posts and reads the answer. Outcomes normally go out through
 * SignInCallback or SignUpCallback, but a failed sign-up check or a missing validation manager
 * ends in EndRequestWithoutResult. The routines learn that a check is over from completion flags,
 * which must be cleared before the check starts and are polled once a frame.
 */
#include "accounts/wp_accounts_manager.h"

#include "accounts/account_manager.h"
#include "accounts/validation_manager.h"
#include "accounts/wp_account_exchange.h"
#include "platform/engine/local_time.h"
#include "platform/engine/log.h"
#include "platform/store/record_json.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "services/wordpress_site.h"
#include "shell/debug_log_manager.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr const char* kNeedValidationManager = "You Need the ValidationManager In the Scene :'(";
constexpr const char* kProductName = "Pelko";
constexpr const char* kTestUserEmailKey = "accounts.test_user_email";
constexpr const char* kTestAccountMailboxKey = "accounts.test_account_mailbox";
// Pause before a sign-up post and, where a loader box exists, before and after the existence
// check. A sign-up with that check switched on and answered therefore spends at least 3 x 1.5 =
// 4.5 seconds in pauses.
constexpr float kCheckWaitSeconds = 1.5f;
// Said when the site's address or token is missing from the settings.
constexpr std::string_view kNotConfiguredText =
    "La aplicación no está configurada para conectarse al sitio. Avisa a quien te la dio.";

// Folds ASCII letters only: 'C' is 67, and 67 - 65 + 97 gives 99, 'c'. The UTF-8 bytes of accented
// letters lie outside A to Z and stay as they are.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A reference that yields no field reads as empty text, the same as a field left blank. SignUpForm
// tests the reference itself where that difference counts.
std::string TextOf(const Ref<InputField>& field) {
  const InputField* input = field.Get();
  return input ? input->GetText() : std::string();
}

// The endpoint a field holds, or the site's address for `path` when the field is empty.
Result<std::string> Endpoint(const std::string& field, std::string_view path) {
  if (!field.empty()) return field;
  return WordpressSite::SiteUrl(path);
}

// Drops the reason for a failure, so Awake carries on with an empty endpoint. The request that
// needs it asks again through Endpoint and reports the failure then.
std::string EndpointOrEmpty(std::string_view path) {
  Result<std::string> url = WordpressSite::SiteUrl(path);
  return url ? *url : std::string();
}

// User names must match exactly, e-mails without regard to ASCII case. Retyping ANA as ana in the
// e-mail keeps a passed existence check; in the user name it forces a new one.
bool SameForm(const ValidateUserAndEmail& a, const ValidateUserAndEmail& b) {
  return a.username == b.username && Lower(a.email) == Lower(b.email);
}

// A missing message box manager counts as no open alert, so a loop waiting on this cannot hang
// where there is none.
bool AlertOpen() {
  const MessageBoxManager* box = MessageBoxManager::Instance.Get();
  return box && box->currentMessageBoxState == CurrentMessageBoxState::Waiting;
}

}  // namespace

void WPAccountsManager::Awake() {
  Manager::Awake();
  const Settings& settings = Settings::Current();
  testUserEmail = settings.GetString(kTestUserEmailKey, "");
  testAccountMailTo = settings.GetString(kTestAccountMailboxKey, "");
  accessTokenSignUp = settings.GetString(WordpressSite::kSiteTokenKey, "");
  signInEndPoint = EndpointOrEmpty(WordpressSite::kJwtTokenPath);
  signUpEndPoint = EndpointOrEmpty(WordpressSite::kUsersPath);
  authTokenProviderSignInEndPoint = EndpointOrEmpty(WordpressSite::kSignInUsingTokenProviderPath);
  formUsernameAndEmailExistEndPoint = EndpointOrEmpty(WordpressSite::kCheckUserNameAndEmailPath);
}

void WPAccountsManager::Start() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    return;
  }
  account->OnSignInRequestCallback.Add(this, &WPAccountsManager::SignIn);
  account->OnSignUpRequestCallback.Add(this, &WPAccountsManager::SignUp);
}

// Undoes the subscriptions of Start, and also the one ConfirmByCode still holds if this object is
// destroyed in the middle of its wait. Left in place, they would call into a destroyed object.
// Either manager may be gone by now, hence the tests.
void WPAccountsManager::OnDestroy() {
  if (AccountManager* account = AccountManager::Instance.Get()) {
    account->OnSignInRequestCallback.Remove(this, &WPAccountsManager::SignIn);
    account->OnSignUpRequestCallback.Remove(this, &WPAccountsManager::SignUp);
  }
  if (ValidationManager* validation = ValidationManager::Instance.Get()) {
    validation->OnValidationResultCallback.Remove(this,
                                                  &WPAccountsManager::OnValidationResultCallback);
  }
}

// Leaves the request unaccepted when another provider is chosen. The routine goes on after this
// call returns, so the outcome arrives later, through SignInCallback.
void WPAccountsManager::SignIn() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account || account->currentAuthProviderType != AuthProviderType::Wordpress) return;
  account->AcceptRequest();
  LogToConsole("WP SignIn");
  StartRoutine(SignInProcess());
}

void WPAccountsManager::SignUp() {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account || account->currentAuthProviderType != AuthProviderType::Wordpress) return;
  account->AcceptRequest();
  LogToConsole("WP SignUp");
  StartRoutine(SignUpProcess());
}

// Stays in force for later sign-ins too, until currentAuthTokenProvider is set again; no routine
// here puts it back to None.
void WPAccountsManager::SetQuorvelSignInProvider() {
  currentAuthTokenProvider = WPAuthTokenProvider::QuorvelSignIn;
}

// Only ends the wait in ConfirmByCode. The verdict is read from the validation manager straight
// afterwards, so it has to be set before this is called.
void WPAccountsManager::OnValidationResultCallback() {
  validateByCodeVerificationComplete = true;
}

void WPAccountsManager::OnUsernameAndEmailExistResultCallback() {
  validateUsernameAndEmailComplete = true;
}

void WPAccountsManager::SignOut() {
  AccountManager* account = AccountManager::Instance.Get();
  if (account && account->currentAuthProviderType == AuthProviderType::Wordpress) {
    LogToConsole("Calling SignOut");
  }
}

void WPAccountsManager::OnDisconnect() {
  LogToConsole("Calling Disconnect");
}

// ---------------------------------------------------------------------------------------
// Reporting

void WPAccountsManager::SignInCallback(bool success) {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) return;
  // The profile is filled before the result is announced, so whatever ProcessLoginResult sets off
  // finds the new user. The test of signedIn_ guards the dereference, since this method is public
  // and can be called with no answer stored.
  if (success && signedIn_) ApplySignIn(currentAuthTokenProvider, *signedIn_, account->profile());
  account->currentAuthRequestState = AuthRequestState::Complete;
  account->ProcessLoginResult(success ? AuthResult::Success : AuthResult::Fail);
}

void WPAccountsManager::SignUpCallback(bool success) {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) return;
  if (success) {
    // The new user's profile comes from what the site answered about it (what was sent
    // when the answer is unreadable), never from an earlier sign-in of another user.
    ApplySignUp(createdUser_, newWordpressJwtSignUp, account->profile());
    // The sign-in form comes next: it names the new reader, not the previous one.
    if (InputField* user = signInUserNameField.Get()) user->SetText(newWordpressJwtSignUp.username);
    // Emptied along with the change of name, so a password typed for the previous reader is not
    // paired with the new one.
    if (InputField* password = signInPasswordField.Get()) password->SetText("");
  }
  account->currentAuthRequestState = AuthRequestState::Complete;
  account->ProcessLoginResult(success ? AuthResult::Success : AuthResult::Fail);
}

void WPAccountsManager::ReenableLastButton() const {
  const AccountManager* account = AccountManager::Instance.Get();
  if (!account) return;
  if (Button* button = account->lastButtonSubmitted.Get()) button->interactable = true;
}

void WPAccountsManager::EndRequestWithoutResult(bool reenableButton) {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) return;
  account->currentAuthResult = AuthResult::Fail;
  // Set by hand because ProcessLoginResult is not called on this path; otherwise the accepted
  // request would stay open.
  account->currentAuthRequestState = AuthRequestState::FreeForUse;
  if (reenableButton) ReenableLastButton();
  // Nobody is called back on this path, so the loader box the request opened would
  // otherwise stay over the form for good.
  if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();
}

// ---------------------------------------------------------------------------------------
// Requests

Task<ServiceAnswer> WPAccountsManager::PostJson(std::string url, std::string body,
                                                ServiceHeaders headers) {
  // Held as a Ref rather than a bare pointer because the runner can be destroyed while the post is
  // awaited. It is tested again before its state is written.
  Ref<ServiceManager> runner = ServiceManager::Instance.Get();
  if (!runner.Get()) {
    Log::Error("Need ServiceManager in the Scene");
    co_return ServiceAnswer{.message = std::string(kNotConfiguredText)};
  }
  Task<ServiceAnswer> sent =
      runner->Send(ServiceRequest::PostJson(std::move(url), body, std::move(headers)));
  ServiceAnswer answer = co_await sent;
  // The answer is read: the runner is free for the next step at once.
  if (runner.Get() && !ServiceBusy(runner->currentServiceState)) {
    runner->currentServiceState = ConsultServiceState::FreeForUse;
  }
  co_return answer;
}

// The e-mail is taken by value, so it lives in the coroutine's own frame across the wait. A bare
// runner pointer is enough here, as it is used only before the first suspension.
Routine WPAccountsManager::TestAccountMailProcess(std::string email) {
  ServiceManager* runner = ServiceManager::Instance.Get();
  if (!runner) {
    Log::Warning("Need ServiceManager in the Scene");
    co_return;
  }
  // A notice that cannot go out (its pop-up told the user) must not hold the sign-in.
  Task<ServiceAnswer> notice = runner->Mail(
      testAccountMailTo, std::string(kProductName) + " - Test Account Used",
      "Auth - Name: User Test, Email: " + email + ", Date: " + FormatDateTime(LocalNow()));
  (void)co_await notice;
}

// The reference points at a local of the awaiting routine, which stays alive because that routine
// is suspended until this one ends. Starting this without awaiting it would leave the reference
// dangling. The value is false from the start, so each early exit reads as not confirmed.
Routine WPAccountsManager::ConfirmByCode(std::string address, std::string user, bool& confirmed) {
  confirmed = false;
  Ref<ValidationManager> validation = ValidationManager::Instance.Get();
  if (!validation.Get() || validation->currentValidationState != ValidationState::FreeForUse) {
    // A busy validation would never call back: refuse rather than wait for good.
    Log::Warning("Code confirmation not started: the validation manager is busy");
    co_return;
  }
  // Subscribing and clearing the flag both come before Validate, in case the result arrives within
  // that call. Clearing afterwards would wipe it out, and the loop would wait for good.
  validation->OnValidationResultCallback.Add(this, &WPAccountsManager::OnValidationResultCallback);
  validateByCodeVerificationComplete = false;
  validation->Validate(address, user);
  while (validation.Get() && !validateByCodeVerificationComplete) co_await NextFrame();
  // The validation manager went away during the wait; the result is still false, so the caller
  // treats the code as not confirmed.
  if (!validation.Get()) co_return;
  // Removed after each run, so the next confirmation does not add the same method a second time.
  validation->OnValidationResultCallback.Remove(this,
                                                &WPAccountsManager::OnValidationResultCallback);
  confirmed = validation->currentValidationResult == ValidationResult::Success;
}

// Gives the address and the JSON body as a pair, and hands back the first failure before anything
// is posted. The plain sign-in reads the sign-in form; the other providers build their body from
// the account manager's profile.
Result<std::pair<std::string, std::string>> WPAccountsManager::SignInRequest(
    AccountManager& account) {
  if (currentAuthTokenProvider == WPAuthTokenProvider::None) {
    Result<std::string> url = Endpoint(signInEndPoint, WordpressSite::kJwtTokenPath);
    if (!url) return url.failure();
    return std::pair{
        *url, ToJson(PasswordSignInBody(TextOf(signInUserNameField), TextOf(signInPasswordField)))};
  }
  if (currentAuthTokenProvider == WPAuthTokenProvider::QuorvelSignIn) {
    // Has to come before TokenSignInBody, which reads this profile; in the other order the body
    // would be built without the e-mail now in the form.
    FillPartnerProfile(TextOf(signUpEmailField), account.profile());
  }
  Result<WPAuthTokenProviderSignIn> body =
      TokenSignInBody(currentAuthTokenProvider, account.profile());
  if (!body) return body.failure();
  Result<std::string> url =
      Endpoint(authTokenProviderSignInEndPoint, WordpressSite::kSignInUsingTokenProviderPath);
  if (!url) return url.failure();
  return std::pair{*url, ToJson(*body)};
}

Routine WPAccountsManager::SignInProcess() {
  const std::string formEmail = TextOf(signUpEmailField);
  // An empty setting must not match, or a blank e-mail field would count as the test account. The
  // comparison is exact, case included.
  const bool testAccount = !testUserEmail.empty() && testUserEmail == formEmail;
  // Nested routines are made first and awaited by name: the compiler mishandles the
  // temporaries of a co_await expression (destroyed twice).
  if (testAccount) {
    Routine notice = TestAccountMailProcess(formEmail);
    co_await notice;
  }

  if (validateUsernameAndEmail || validateByCodeVerification) {
    if (!ValidationManager::Instance.Get()) {
      Log::Error(kNeedValidationManager);
      const AccountManager* account = AccountManager::Instance.Get();
      EndRequestWithoutResult(account && account->useLastButtonSubmitted);
      co_return;
    }
    // Among the providers only the partner sign-in asks for a code, and the test account goes on
    // without one.
    if (validateByCodeVerification &&
        currentAuthTokenProvider == WPAuthTokenProvider::QuorvelSignIn && !testAccount) {
      bool confirmed = false;
      Routine confirmation = ConfirmByCode(formEmail, std::string(), confirmed);
      co_await confirmation;
      if (!confirmed) {
        ReenableLastButton();
        SignInCallback(false);
        co_return;
      }
    }
  }

  // Looked up after the awaits above, because a pointer taken before them could be stale by now.
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) co_return;
  // Dropped before the new attempt, so an earlier user's answer cannot be applied to this one.
  signedIn_.reset();
  Result<std::pair<std::string, std::string>> request = SignInRequest(*account);
  if (!request) {
    Log::Error("WordPress sign-in not sent: {}", request.error());
    ShowAlert("Error", std::string(kNotConfiguredText));
    SignInCallback(false);
    co_return;
  }
  // An empty text switches the loader box off for sign-ins.
  if (!loaderPopupOnTokenProviderText.empty()) {
    if (LoaderBox* loader = LoaderBox::Instance.Get()) {
      loader->OpenLoaderBox(loaderPopupOnTokenProviderText);
    }
  }
  // Copied out because the body is moved from the pair below, while the address is needed again
  // when the answer is read.
  const std::string url = request->first;
  Task<ServiceAnswer> post = PostJson(url, std::move(request->second), {});
  const ServiceAnswer answer = co_await post;
  if (!answer.ok) {
    SignInCallback(false);  // the runner's pop-up has told the reader
    co_return;
  }
  // The one reading of the answer; everything after takes the reader from here.
  Result<WPSignedInReader> reader = ReadSignIn(currentAuthTokenProvider, answer, url);
  // The post went through but its answer is no usable sign-in. The runner shows a pop-up for
  // failed posts, so this case needs its own alert.
  if (!reader) {
    ShowAlert("Alert", reader.error());
    SignInCallback(false);
    co_return;
  }
  // Copied before the next line moves the reader away. A token sign-in leaves the record of the
  // last plain one in place.
  if (currentAuthTokenProvider == WPAuthTokenProvider::None) signInResultData = reader->plain;
  signedIn_ = *std::move(reader);
  SignInCallback(true);
}

// The optional values tell an input that is not wired from one left blank: no phone input gives
// nullopt, a blank one gives an empty string. User name, e-mail and password read as empty text in
// both cases.
SignUpFormValues WPAccountsManager::SignUpForm() const {
  const auto optionalText = [](const Ref<InputField>& field) -> std::optional<std::string> {
    if (!field.Get()) return std::nullopt;
    return TextOf(field);
  };
  return {.username = TextOf(signUpUserNameField),
          .firstName = optionalText(signUpFirstNameField),
          .lastName = optionalText(signUpLastNameField),
          .email = TextOf(signUpEmailField),
          .password = TextOf(signUpPasswordField),
          .phone = optionalText(signUpPhoneField),
          .country = optionalText(signUpCountryField),
          .province = optionalText(signUpProvinceField),
          .city = optionalText(signUpCityField),
          .address = optionalText(signUpAddressField),
          .postalCode = optionalText(signUpPostalCodeField)};
}

// The order matters: existence check, code, then post. No code is mailed for a form the existence
// check refused, and no user is created before the checks that are switched on have passed.
Routine WPAccountsManager::SignUpProcess() {
  if ((validateUsernameAndEmail || validateByCodeVerification) &&
      !ValidationManager::Instance.Get()) {
    Log::Error(kNeedValidationManager);
    EndRequestWithoutResult(true);
    co_return;
  }

  const ValidateUserAndEmail form{TextOf(signUpUserNameField), TextOf(signUpEmailField)};
  // A retry with the same form, say after a wrong code or a failed post, skips the check. Before
  // the first pass the optional is empty, so the check runs.
  if (validateUsernameAndEmail && !(existencePassedFor_ && SameForm(*existencePassedFor_, form))) {
    // A flag left true by an earlier check would end the wait below at once, before this check has
    // a verdict.
    validateUsernameAndEmailComplete = false;
    // The last argument asks for both values to be free. A check that did not start never signals
    // completion, so the request ends here instead of entering the wait.
    if (!ValidateUsernameAndEmailIfExist(signUpUserNameField.Get(), signUpEmailField.Get(),
                                         false)) {
      EndRequestWithoutResult(true);
      co_return;
    }
    while (!validateUsernameAndEmailComplete) co_await NextFrame();
    // The flag says only that the check is over; whether it passed is in the validation manager,
    // looked up again because frames have gone by.
    const ValidationManager* validation = ValidationManager::Instance.Get();
    if (!validation || validation->currentValidationResult != ValidationResult::Success) {
      EndRequestWithoutResult(true);
      co_return;
    }
    existencePassedFor_ = form;
  }

  // An empty optional differs from every string, so the first sign-up asks for a code. Both sides
  // are folded: once ANA is confirmed, ana needs no second code.
  if (validateByCodeVerification && codeConfirmedFor_ != Lower(form.email)) {
    const std::string user =
        signUpFirstNameField.Get() ? TextOf(signUpFirstNameField) : TextOf(signUpUserNameField);
    bool confirmed = false;
    Routine confirmation = ConfirmByCode(form.email, user, confirmed);
    co_await confirmation;
    if (!confirmed) {
      EndRequestWithoutResult(true);
      co_return;
    }
    codeConfirmedFor_ = Lower(form.email);
  }

  co_await WaitForSeconds(kCheckWaitSeconds);
  newWordpressJwtSignUp = SignUpBody(SignUpForm());
  ServiceHeaders headers;
  if (useToken) {
    // Stops before a Bearer header with nothing after it is sent. From here on failures are
    // reported through SignUpCallback, unlike those of the checks above.
    if (accessTokenSignUp.empty()) {
      Log::Error("WordPress sign-up not sent: the setting {} is not set",
                 WordpressSite::kSiteTokenKey);
      ShowAlert("Error", std::string(kNotConfiguredText));
      SignUpCallback(false);
      co_return;
    }
    headers["Authorization"] = "Bearer " + accessTokenSignUp;
  }
  Result<std::string> url = Endpoint(signUpEndPoint, WordpressSite::kUsersPath);
  if (!url) {
    Log::Error("WordPress sign-up not sent: {}", url.error());
    ShowAlert("Error", std::string(kNotConfiguredText));
    SignUpCallback(false);
    co_return;
  }
  // Otherwise an unreadable answer would leave the previously created user here, and
  // SignUpCallback would apply that one to the profile.
  createdUser_.reset();
  // The JSON text is made before the wait, so clearing the password afterwards does not change
  // what is sent. The address is copied, as the warning below still names it.
  Task<ServiceAnswer> post = PostJson(*url, ToJson(newWordpressJwtSignUp), std::move(headers));
  const ServiceAnswer answer = co_await post;
  newWordpressJwtSignUp.password.clear();  // kept for reuse, but never the password
  if (answer.ok) {
    // The site's account of the new user is a nicety: what was sent stands in for it.
    Result<WordpressCreatedUser> user = FromJson<WordpressCreatedUser>(answer.body);
    if (user) {
      createdUser_ = *std::move(user);
    } else {
      Log::Warning("WordPress sign-up: the answer of {} is unreadable ({})", *url, user.error());
    }
  }
  // Only the post decides: an unreadable answer still counts as a successful sign-up.
  SignUpCallback(answer.ok);
}

// ---------------------------------------------------------------------------------------
// Existence check

bool WPAccountsManager::ValidateUsernameAndEmailIfExist(InputField* /*username*/,
                                                        InputField* /*email*/, bool onlyEmail) {
  // The check always reads the sign-up form's own inputs.
  const ValidationManager* validation = ValidationManager::Instance.Get();
  // The running flag is needed besides the state, because this check never changes
  // currentValidationState and a second call would find the manager free.
  if (!validation || validation->currentValidationState != ValidationState::FreeForUse ||
      existenceCheckRunning_) {
    Log::Warning("User name and e-mail check not started: the validation manager is {}",
                 validation ? "busy" : "missing");
    return false;
  }
  validateOnlyEmail = onlyEmail;
  existenceCheckRunning_ = true;
  StartRoutine(ValidateUsernameAndEmailIfExistProcess());
  return true;
}

// Signals completion after failures too, since SignUpProcess waits for it with no time limit. The
// verdict is Fail unless an answer was read and its values pass.
Routine WPAccountsManager::ValidateUsernameAndEmailIfExistProcess() {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox("Validating...");
    co_await WaitForSeconds(kCheckWaitSeconds);
  }
  // One record serves both ways: it goes out with the typed values and is overwritten by the
  // answer, in which the text "true" in a field means that value is taken.
  currentValidateUserAndEmail = {TextOf(signUpUserNameField), TextOf(signUpEmailField)};
  Result<std::string> url =
      Endpoint(formUsernameAndEmailExistEndPoint, WordpressSite::kCheckUserNameAndEmailPath);
  bool succeeded = false;
  if (url) {
    Task<ServiceAnswer> post = PostJson(*url, ToJson(currentValidateUserAndEmail), {});
    const ServiceAnswer answer = co_await post;
    if (answer.ok) {
      Result<ValidateUserAndEmail> read = ReadAnswer<ValidateUserAndEmail>(answer, *url);
      succeeded = static_cast<bool>(read);
      if (read) {
        currentValidateUserAndEmail = *std::move(read);
      } else {
        ShowAlert("Alert", read.error());
      }
    }
  } else {
    Log::Error("User name and e-mail check not sent: {}", url.error());
    ShowAlert("Error", std::string(kNotConfiguredText));
  }

  bool passed = false;
  if (succeeded) {
    const bool userTaken = currentValidateUserAndEmail.username == "true";
    const bool emailTaken = currentValidateUserAndEmail.email == "true";
    // In e-mail-only mode the test turns round: the e-mail must already exist, so one that is not
    // taken brings the alert and a Fail. In the full check a free user name with a taken e-mail
    // brings the alert and a Fail.
    const bool emailAlert = validateOnlyEmail ? !emailTaken : emailTaken;
    if (userTaken) ShowAlert("Error", invalidUserNameText);
    if (emailAlert) {
      // One box at a time: the e-mail alert waits for the user-name alert to be read.
      while (AlertOpen()) co_await NextFrame();
      ShowAlert("Error", invalidEmailAlertText);
    }
    passed = validateOnlyEmail ? emailTaken : !userTaken && !emailTaken;
  }
  // Written before completion is signalled, because SignUpProcess reads it as soon as its wait
  // ends.
  if (ValidationManager* validation = ValidationManager::Instance.Get()) {
    validation->currentValidationResult =
        passed ? ValidationResult::Success : ValidationResult::Fail;
  }
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->CloseLoaderBox();
    // On a failed request the runner's own pop-up has told the user already.
    if (succeeded) co_await WaitForSeconds(kCheckWaitSeconds);
  }
  // Cleared before the signal, so that whoever was waiting can start another check at once.
  existenceCheckRunning_ = false;
  OnUsernameAndEmailExistResultCallback();
}

}  // namespace pelko
