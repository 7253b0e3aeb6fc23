#pragma once
// The account back end for the publisher's WordPress site. It answers the account
// manager's sign-in and sign-up requests when the provider is Wordpress:
//
//   currentAuthTokenProvider  request
//   None                      user name and password against the site's JWT endpoint
//   GoogleSignIn, Facebook    token sign-in with the social profile the account manager holds
//   QuorvelSignIn             partner sign-in by e-mail, optionally confirmed by a mailed code
//   JwtTokenAuth              token sign-in with the e-mail the account manager holds
//
// A sign-up creates the user through the site's users endpoint, optionally after checking
// that the user name and e-mail are free and after confirming the e-mail by a code
// (ValidationManager). Every request goes through the service runner as a JSON POST; the
// outcome is reported to the account manager (state Complete, then ProcessLoginResult).
// After a successful sign-in the account manager holds the user's id, name, e-mail and the
// site's access token (from `user_email`/`token` of a plain sign-in, or `email`/
// `accesstoken` of a token sign-in).
//
// In a scene: wire the form inputs (signIn*Field, signUp*Field) and the switches; the
// sign-in and sign-up buttons go through the account manager:
//
//   {"type": "WPAccountsManager", "signInUserNameField": {"ref": "Start/SignIn/User"},
//    "signInPasswordField": {"ref": "Start/SignIn/Password"},
//    "signUpEmailField": {"ref": "Start/SignUp/Email"}, "validateByCodeVerification": true}
//   wp->currentAuthTokenProvider = WPAuthTokenProvider::None;
//   account->RequestSignIn(AuthProviderType::Wordpress, true);
//
// Deployment values come from the settings, never from scenes: the endpoints (site.base_url
// + the paths of wordpress_site.h), the sign-up token (site.user_token), the test account's
// e-mail (accounts.test_user_email) and the mailbox told of its use
// (accounts.test_account_mailbox).
//
// Ownership: the input fields and buttons are scene objects it refers to; the records of
// the last exchange are its own. Passwords, codes, tokens and the request bodies are never
// logged.

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <utility>

#include "accounts/wp_account_exchange.h"
#include "accounts/wp_account_records.h"
#include "platform/engine/result.h"
#include "services/service_manager.h"
#include "shell/manager_singleton.h"

namespace pelko {

class AccountManager;
class Button;
class InputField;

class WPAccountsManager : public Manager<WPAccountsManager> {
 public:
  std::string testUserEmail;      // setting accounts.test_user_email; empty: no test account
  std::string testAccountMailTo;  // setting accounts.test_account_mailbox
  bool useToken = true;
  std::string accessTokenSignUp;  // setting site.user_token; never logged
  std::string accessToken;        // not used
  std::string signInEndPoint;
  WordpressJwtSignInResult signInResultData;
  Ref<InputField> signInUserNameField;
  Ref<InputField> signInPasswordField;
  std::string signUpEndPoint;
  WordpressJwtSignUp newWordpressJwtSignUp;
  Ref<InputField> signUpUserNameField;
  Ref<InputField> signUpFirstNameField;
  Ref<InputField> signUpLastNameField;
  Ref<InputField> signUpPasswordField;
  Ref<InputField> signUpRePasswordField;
  Ref<InputField> signUpEmailField;
  Ref<InputField> signUpPhoneField;
  Ref<InputField> signUpCountryField;
  Ref<InputField> signUpProvinceField;
  Ref<InputField> signUpCityField;
  Ref<InputField> signUpAddressField;
  Ref<InputField> signUpPostalCodeField;
  Ref<Button> signUpSubmit;
  // The password reset and update form: no operation uses it.
  std::string resetPasswordEndPoint;
  Ref<GameObject> emailValidationContainer;
  Ref<InputField> resetPasswordEmailField;
  Ref<Button> resetPasswordSubmitButton;
  Ref<GameObject> updatePasswordContainer;
  Ref<InputField> updatePasswordField;
  Ref<InputField> updateRePasswordField;
  Ref<Button> updatePasswordSubmitButton;
  bool updatePasswordValidated = false;
  bool updatePasswordValidatePressed = false;
  bool validateUsernameAndEmail = false;
  bool validateUsernameAndEmailComplete = false;
  bool userNameExist = false;   // not used
  bool userEmailExist = false;  // not used
  bool validateByCodeVerification = false;
  bool validateByCodeVerificationComplete = false;
  WPAuthTokenProvider currentAuthTokenProvider = WPAuthTokenProvider::None;
  std::string authTokenProviderSignInEndPoint;
  std::string loaderPopupOnTokenProviderText = "Loading...";
  std::string formUsernameAndEmailExistEndPoint;
  ValidateUserAndEmail currentValidateUserAndEmail;
  bool validateOnlyEmail = false;
  std::string invalidUserNameText = "Invalid Username!";
  std::string invalidEmailAlertText = "Invalid Email!";

  // Subscribed to the account manager's request callbacks; act only for Wordpress.
  void SignIn();
  void SignUp();
  // Report an outcome to the account manager (state Complete, then ProcessLoginResult).
  void SignInCallback(bool success);
  void SignUpCallback(bool success);
  void SetQuorvelSignInProvider();
  // Starts the existence check of the sign-up form's user name and e-mail (whatever inputs
  // are passed), only while the validation manager is free. False when it did not start.
  bool ValidateUsernameAndEmailIfExist(InputField* username, InputField* email, bool onlyEmail);
  void OnValidationResultCallback();
  void OnUsernameAndEmailExistResultCallback();
  void SignOut();
  void OnDisconnect();

  BOOST_DESCRIBE_CLASS(
      WPAccountsManager, (),
      (dontDestroyOnLoad, useToken, signInUserNameField, signInPasswordField, signUpUserNameField,
       signUpFirstNameField, signUpLastNameField, signUpPasswordField, signUpRePasswordField,
       signUpEmailField, signUpPhoneField, signUpCountryField, signUpProvinceField, signUpCityField,
       signUpAddressField, signUpPostalCodeField, signUpSubmit, emailValidationContainer,
       resetPasswordEmailField, resetPasswordSubmitButton, updatePasswordContainer,
       updatePasswordField, updateRePasswordField, updatePasswordSubmitButton,
       validateUsernameAndEmail, validateByCodeVerification, currentAuthTokenProvider,
       loaderPopupOnTokenProviderText, validateOnlyEmail, invalidUserNameText,
       invalidEmailAlertText, SignIn, SignUp, SetQuorvelSignInProvider, SignOut, OnDisconnect),
      (), ())

 protected:
  void Awake() override;  // the singleton rule, then the settings
  void Start() override;  // subscribes SignIn and SignUp to the account manager
  void OnDestroy() override;

 private:
  Routine SignInProcess();
  Routine SignUpProcess();
  Routine ValidateUsernameAndEmailIfExistProcess();
  // Mails support that the test account signs in, and waits until the mail is done.
  Routine TestAccountMailProcess(std::string email);
  // Confirms `address` by a mailed code; `confirmed` tells whether the user typed it.
  Routine ConfirmByCode(std::string address, std::string user, bool& confirmed);
  // Posts `body` as JSON to `url` through the runner and hands back the answer; the runner
  // is set free again once the answer is read.
  Task<ServiceAnswer> PostJson(std::string url, std::string body, ServiceHeaders headers);

  // Ends the request as failed without the account manager's result routine: the account
  // manager is free again at once, its button re-enabled, the loader box closed.
  void EndRequestWithoutResult(bool reenableButton);
  void ReenableLastButton() const;
  // The body of the sign-in for `currentAuthTokenProvider`, and where it goes; fills the
  // account manager's profile first for the partner sign-in.
  [[nodiscard]] Result<std::pair<std::string, std::string>> SignInRequest(AccountManager& account);
  [[nodiscard]] SignUpFormValues SignUpForm() const;

  bool existenceCheckRunning_ = false;
  // What the last successful sign-in answer said, read once, for SignInCallback.
  std::optional<WPSignedInReader> signedIn_;
  // What the last successful sign-up answered about the new user.
  std::optional<WordpressCreatedUser> createdUser_;
  // The form values that passed the existence check and the code confirmation in this
  // run: a later sign-up with the same values skips them; one with changed values does not.
  std::optional<ValidateUserAndEmail> existencePassedFor_;
  std::optional<std::string> codeConfirmedFor_;
};

}  // namespace pelko
