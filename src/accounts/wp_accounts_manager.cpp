#include "accounts/wp_accounts_manager.h"

#include "accounts/account_manager.h"
#include "accounts/validation_manager.h"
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
constexpr float kCheckWaitSeconds = 1.5f;

// User names and e-mail addresses are sent in lower case; the site compares them so too.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string TextOf(const Ref<InputField>& field) {
  const InputField* input = field.Get();
  return input ? input->GetText() : std::string();
}

// One text when the form has the field, none otherwise.
std::vector<std::string> ListOf(const Ref<InputField>& field) {
  if (!field.Get()) return {};
  return {TextOf(field)};
}

// The endpoint a field holds, or the site's address for `path` when the field is empty.
Result<std::string> Endpoint(const std::string& field, std::string_view path) {
  if (!field.empty()) return field;
  return WordpressSite::SiteUrl(path);
}

std::string EndpointOrEmpty(std::string_view path) {
  Result<std::string> url = WordpressSite::SiteUrl(path);
  return url ? *url : std::string();
}

bool SameForm(const ValidateUserAndEmail& a, const ValidateUserAndEmail& b) {
  return a.username == b.username && Lower(a.email) == Lower(b.email);
}

void ShowAlert(const std::string& title, const std::string& text) {
  if (auto* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage(title, text);
  } else {
    Log::Warning("Need MessageBoxManager in the Scene");
  }
}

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

void WPAccountsManager::SetQuorvelSignInProvider() {
  currentAuthTokenProvider = WPAuthTokenProvider::QuorvelSignIn;
}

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
  if (success && currentAuthTokenProvider == WPAuthTokenProvider::None) {
    account->currentUserId = signInResultData.id;
    account->currentUserName = signInResultData.user_nicename;
    account->currentUserEmail = signInResultData.user_email;
    account->currentUserToken = signInResultData.token;
  } else if (success && tokenAnswer_) {
    // The profile was filled before the request; the site adds its own access token.
    if (!tokenAnswer_->email.empty()) account->currentUserEmail = tokenAnswer_->email;
    account->currentUserToken = tokenAnswer_->accesstoken;
  }
  account->currentAuthRequestState = AuthRequestState::Complete;
  account->ProcessLoginResult(success ? AuthResult::Success : AuthResult::Fail);
}

void WPAccountsManager::SignUpCallback(bool success) {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) return;
  if (success) {
    // The new user's profile comes from what the site answered about it (what was sent
    // when the answer is unreadable), never from an earlier sign-in of another user.
    const WordpressCreatedUser user = createdUser_.value_or(
        WordpressCreatedUser{0, newWordpressJwtSignUp.username, newWordpressJwtSignUp.email, {}});
    account->currentUserId = user.id > 0 ? std::to_string(user.id) : std::string();
    account->currentUserName = !user.slug.empty() ? user.slug : user.username;
    account->currentUserEmail = user.email;
    account->currentUserToken.clear();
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
  account->currentAuthRequestState = AuthRequestState::FreeForUse;
  if (reenableButton) ReenableLastButton();
  // Nobody is called back on this path, so the loader box the request opened would
  // otherwise stay over the form for good.
  if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();
}

// ---------------------------------------------------------------------------------------
// Requests

Routine WPAccountsManager::PostJson(std::string url, std::string body, ServiceHeaders headers,
                                    bool& succeeded) {
  succeeded = false;
  Ref<ServiceManager> runner = ServiceManager::Instance.Get();
  if (!runner.Get()) {
    Log::Error("Need ServiceManager in the Scene");
    co_return;
  }
  while (runner.Get() && ServiceBusy(runner->currentServiceState)) co_await NextFrame();
  if (!runner.Get()) co_return;
  runner->StartService(url, HttpMethod::Post, false, true, "application/json", std::move(headers),
                       {}, false, {}, false, {}, true, BytesOf(body));
  while (runner.Get() && ServiceBusy(runner->currentServiceState)) co_await NextFrame();
  if (!runner.Get()) co_return;
  succeeded = runner->currentServiceState == ConsultServiceState::Success;
  runner->currentServiceState = ConsultServiceState::FreeForUse;
}

Routine WPAccountsManager::TestAccountMailProcess(std::string email) {
  Ref<ServiceManager> runner = ServiceManager::Instance.Get();
  if (!runner.Get()) {
    Log::Warning("Need ServiceManager in the Scene");
    co_return;
  }
  while (runner.Get() && ServiceBusy(runner->currentServiceState)) co_await NextFrame();
  if (!runner.Get()) co_return;
  runner->SendMail(
      testAccountMailTo, std::string(kProductName) + " - Test Account Used",
      "Auth - Name: User Test, Email: " + email + ", Date: " + FormatDateTime(LocalNow()));
  // A notice that cannot go out (its pop-up told the user) must not hold the sign-in.
  while (runner.Get() && ServiceBusy(runner->currentServiceState)) co_await NextFrame();
  if (runner.Get()) runner->currentServiceState = ConsultServiceState::FreeForUse;
}

Routine WPAccountsManager::ConfirmByCode(std::string address, std::string user, bool& confirmed) {
  confirmed = false;
  Ref<ValidationManager> validation = ValidationManager::Instance.Get();
  if (!validation.Get() || validation->currentValidationState != ValidationState::FreeForUse) {
    // A busy validation would never call back: refuse rather than wait for good.
    Log::Warning("Code confirmation not started: the validation manager is busy");
    co_return;
  }
  validation->OnValidationResultCallback.Add(this, &WPAccountsManager::OnValidationResultCallback);
  validateByCodeVerificationComplete = false;
  validation->Validate(address, user);
  while (validation.Get() && !validateByCodeVerificationComplete) co_await NextFrame();
  if (!validation.Get()) co_return;
  validation->OnValidationResultCallback.Remove(this,
                                                &WPAccountsManager::OnValidationResultCallback);
  confirmed = validation->currentValidationResult == ValidationResult::Success;
}

Result<std::pair<std::string, std::string>> WPAccountsManager::SignInRequest(
    AccountManager& account) {
  WPAuthTokenProviderSignIn token;
  switch (currentAuthTokenProvider) {
    case WPAuthTokenProvider::None: {
      Result<std::string> url = Endpoint(signInEndPoint, WordpressSite::kJwtTokenPath);
      if (!url) return url.failure();
      return std::pair{*url, ToJson(WordpressJwtSignIn{Lower(TextOf(signInUserNameField)),
                                                       TextOf(signInPasswordField)})};
    }
    case WPAuthTokenProvider::GoogleSignIn:
    case WPAuthTokenProvider::Facebook:
      token = {account.currentUserEmail,
               account.currentUserName,
               account.currentUserFirstName,
               account.currentUserLastName,
               account.currentUserImage,
               account.currentUserToken,
               currentAuthTokenProvider == WPAuthTokenProvider::GoogleSignIn ? 1 : 0,
               currentAuthTokenProvider == WPAuthTokenProvider::Facebook ? 1 : 0,
               0};
      break;
    case WPAuthTokenProvider::QuorvelSignIn: {
      const std::string email = TextOf(signUpEmailField);
      account.currentUserName = "QVS-" + email;
      account.currentUserEmail = email;
      account.currentUserFirstName = email.substr(0, email.find('@'));
      token = {account.currentUserEmail,
               account.currentUserName,
               account.currentUserFirstName,
               {},
               {},
               {},
               0,
               0,
               1};
      break;
    }
    case WPAuthTokenProvider::JwtTokenAuth:
      token = {account.currentUserEmail, {}, {}, {}, {}, {}, 0, 0, 1};
      break;
    default:
      return Fail("unknown token provider " +
                  std::to_string(static_cast<int>(currentAuthTokenProvider)));
  }
  Result<std::string> url =
      Endpoint(authTokenProviderSignInEndPoint, WordpressSite::kSignInUsingTokenProviderPath);
  if (!url) return url.failure();
  return std::pair{*url, ToJson(token)};
}

Routine WPAccountsManager::SignInProcess() {
  const std::string formEmail = TextOf(signUpEmailField);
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

  AccountManager* account = AccountManager::Instance.Get();
  if (!account) co_return;
  tokenAnswer_.reset();
  Result<std::pair<std::string, std::string>> request = SignInRequest(*account);
  if (!request) {
    Log::Error("WordPress sign-in not sent: {}", request.error());
    SignInCallback(false);
    co_return;
  }
  if (!loaderPopupOnTokenProviderText.empty()) {
    if (LoaderBox* loader = LoaderBox::Instance.Get()) {
      loader->OpenLoaderBox(loaderPopupOnTokenProviderText);
    }
  }
  const std::string url = request->first;
  bool succeeded = false;
  Routine post = PostJson(url, std::move(request->second), {}, succeeded);
  co_await post;
  if (succeeded) {
    // Parse failures name the field, never the answer's text (it holds a token).
    const ServiceManager* runner = ServiceManager::Instance.Get();
    const std::string answer = runner ? runner->serviceResult : std::string();
    Status read = Ok();
    if (currentAuthTokenProvider == WPAuthTokenProvider::None) {
      read = ParseInto(answer, signInResultData);
    } else {
      WPAuthTokenProviderResultStructure token;
      read = ParseInto(answer, token);
      if (read) tokenAnswer_ = token;
    }
    if (!read) {
      Log::Error("WordPress sign-in: the answer of {} is unreadable ({})", url, read.error());
      succeeded = false;
    }
  }
  SignInCallback(succeeded);
}

void WPAccountsManager::FillSignUpBody() {
  WordpressJwtSignUp& body = newWordpressJwtSignUp;
  body.username = Lower(TextOf(signUpUserNameField));
  if (signUpFirstNameField.Get()) body.first_name = TextOf(signUpFirstNameField);
  if (signUpLastNameField.Get()) body.last_name = TextOf(signUpLastNameField);
  body.name = body.first_name + " " + body.last_name;
  body.email = Lower(TextOf(signUpEmailField));
  body.password = TextOf(signUpPasswordField);
  body.meta = {ListOf(signUpPhoneField),   ListOf(signUpCountryField),
               ListOf(signUpCityField),    ListOf(signUpProvinceField),
               ListOf(signUpAddressField), ListOf(signUpPostalCodeField)};
}

Routine WPAccountsManager::SignUpProcess() {
  if ((validateUsernameAndEmail || validateByCodeVerification) &&
      !ValidationManager::Instance.Get()) {
    Log::Error(kNeedValidationManager);
    EndRequestWithoutResult(true);
    co_return;
  }

  const ValidateUserAndEmail form{TextOf(signUpUserNameField), TextOf(signUpEmailField)};
  if (validateUsernameAndEmail && !(existencePassedFor_ && SameForm(*existencePassedFor_, form))) {
    validateUsernameAndEmailComplete = false;
    if (!ValidateUsernameAndEmailIfExist(signUpUserNameField.Get(), signUpEmailField.Get(),
                                         false)) {
      EndRequestWithoutResult(true);
      co_return;
    }
    while (!validateUsernameAndEmailComplete) co_await NextFrame();
    const ValidationManager* validation = ValidationManager::Instance.Get();
    if (!validation || validation->currentValidationResult != ValidationResult::Success) {
      EndRequestWithoutResult(true);
      co_return;
    }
    existencePassedFor_ = form;
  }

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
  FillSignUpBody();
  ServiceHeaders headers;
  if (useToken) {
    if (accessTokenSignUp.empty()) {
      Log::Error("WordPress sign-up not sent: the setting {} is not set",
                 WordpressSite::kSiteTokenKey);
      SignUpCallback(false);
      co_return;
    }
    headers["Authorization"] = "Bearer " + accessTokenSignUp;
  }
  Result<std::string> url = Endpoint(signUpEndPoint, WordpressSite::kUsersPath);
  if (!url) {
    Log::Error("WordPress sign-up not sent: {}", url.error());
    SignUpCallback(false);
    co_return;
  }
  createdUser_.reset();
  bool succeeded = false;
  Routine post = PostJson(*url, ToJson(newWordpressJwtSignUp), std::move(headers), succeeded);
  co_await post;
  newWordpressJwtSignUp.password.clear();  // kept for reuse, but never the password
  if (succeeded && ServiceManager::Instance.Get()) {
    Result<WordpressCreatedUser> user =
        FromJson<WordpressCreatedUser>(ServiceManager::Instance->serviceResult);
    if (user) {
      createdUser_ = *std::move(user);
    } else {
      Log::Warning("WordPress sign-up: the answer of {} is unreadable ({})", *url, user.error());
    }
  }
  SignUpCallback(succeeded);
}

// ---------------------------------------------------------------------------------------
// Existence check

bool WPAccountsManager::ValidateUsernameAndEmailIfExist(InputField* /*username*/,
                                                        InputField* /*email*/, bool onlyEmail) {
  // The check always reads the sign-up form's own inputs.
  const ValidationManager* validation = ValidationManager::Instance.Get();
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

Routine WPAccountsManager::ValidateUsernameAndEmailIfExistProcess() {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox("Validating...");
    co_await WaitForSeconds(kCheckWaitSeconds);
  }
  currentValidateUserAndEmail = {TextOf(signUpUserNameField), TextOf(signUpEmailField)};
  Result<std::string> url =
      Endpoint(formUsernameAndEmailExistEndPoint, WordpressSite::kCheckUserNameAndEmailPath);
  bool succeeded = false;
  if (url) {
    Routine post = PostJson(*url, ToJson(currentValidateUserAndEmail), {}, succeeded);
    co_await post;
  } else {
    Log::Error("User name and e-mail check not sent: {}", url.error());
  }
  if (succeeded && ServiceManager::Instance.Get()) {
    if (Status read =
            ParseInto(ServiceManager::Instance->serviceResult, currentValidateUserAndEmail);
        !read) {
      Log::Error("User name and e-mail check: the answer of {} is unreadable ({})", *url,
                 read.error());
      succeeded = false;
    }
  }

  bool passed = false;
  if (succeeded) {
    const bool userTaken = currentValidateUserAndEmail.username == "true";
    const bool emailTaken = currentValidateUserAndEmail.email == "true";
    const bool emailAlert = validateOnlyEmail ? !emailTaken : emailTaken;
    if (userTaken) ShowAlert("Error", invalidUserNameText);
    if (emailAlert) {
      // One box at a time: the e-mail alert waits for the user-name alert to be read.
      while (AlertOpen()) co_await NextFrame();
      ShowAlert("Error", invalidEmailAlertText);
    }
    passed = validateOnlyEmail ? emailTaken : !userTaken && !emailTaken;
  }
  if (ValidationManager* validation = ValidationManager::Instance.Get()) {
    validation->currentValidationResult =
        passed ? ValidationResult::Success : ValidationResult::Fail;
  }
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->CloseLoaderBox();
    // On a failed request the runner's own pop-up has told the user already.
    if (succeeded) co_await WaitForSeconds(kCheckWaitSeconds);
  }
  existenceCheckRunning_ = false;
  OnUsernameAndEmailExistResultCallback();
}

}  // namespace pelko
