#pragma once
// The start-up controller of the main scene. When started it restores the saved sign-in
// into the account manager, puts the start screen and the section frame (header, body,
// footer) in their start state and then lets the start screen's buttons drive the sign-in
// through the account manager; a successful sign-in saves the session and opens the main
// menu. The scene may have it open the main menu at once for a restored session
// (`openMainMenuOnPersistentAuth`) and show the start screen otherwise
// (`showStartScreenOnInit`); a log-out brings the start screen back.
//
// The buttons call the public operations by name from the scene:
//
//   {"target": "App", "component": "AppManager", "operation": "RequestWordpressSignIn"}
//
// Each request operation registers OnLoginResultCallback once in the account manager's
// result list; the handler removes one registration as its first step, so it hears exactly
// the answer it asked for.
//
// The saved session goes only through persistent_session.h, its one owner (the token lives
// in the secret store). AppManager writes its own seven-key record and takes the first
// seven keys of whatever record is stored; the reader's e-mail, names and token come from
// the profile the WordPress back end filled from the sign-in answer, read once.
//
// Ownership: the screen objects are scene objects it refers to; the account manager, the
// WordPress back end and the service runner are reached through their Instance.

#include <boost/describe.hpp>
#include <string>

#include "accounts/persistent_session.h"
#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/object.h"

namespace pelko {

class GameObject;

class AppManager : public Behaviour {
 public:
  // The saved sign-in as this controller writes it: seven of the account manager's keys.
  using PersistentAuthStructure = StartUpAuthStructure;

  bool usePersistentAuth = true;
  bool resetPersistentAuthDataOnInit = false;
  bool hadPersistentAuth = false;
  Ref<GameObject> mainScreen;
  Ref<GameObject> signInButtons;
  Ref<GameObject> bodySections;
  Ref<GameObject> header;
  Ref<GameObject> footer;
  Ref<GameObject> optionBack;
  bool resetSectionsOnInit = true;
  // When started, after the start state: a restored session opens the main menu; otherwise
  // the start screen with its sign-in buttons is shown (ShowStartScreen).
  bool openMainMenuOnPersistentAuth = false;
  bool showStartScreenOnInit = false;
  // Scene steps after a sign-up succeeded (the loader is closed first), e.g. show the
  // sign-in form; and after a log-out brought the start screen back (close forms, go to
  // the first section).
  EventList<> onSignUpSuccess;
  EventList<> onStartScreenShown;

  void CheckPersistentAuth();
  void SavePersistentAuth();
  void SectionsSetup();
  void OpenMainMenu();
  // Leaves the main menu for the start screen with its sign-in buttons (after a log-out).
  void ShowStartScreen();
  void RequestGoogleSignIn();
  void RequestFacebookSignIn();
  void RequestWordpressSignIn();
  void RequestQuorvelSignIn();
  void RequestWordpressSignUp();
  void RequestSignIn();
  void OnLoginResultCallback();
  void OnLogOutResultCallback();

  BOOST_DESCRIBE_CLASS(AppManager, (),
                       (usePersistentAuth, resetPersistentAuthDataOnInit, hadPersistentAuth,
                        mainScreen, signInButtons, bodySections, header, footer, optionBack,
                        resetSectionsOnInit, openMainMenuOnPersistentAuth, showStartScreenOnInit,
                        onSignUpSuccess, onStartScreenShown, CheckPersistentAuth,
                        SavePersistentAuth, SectionsSetup, OpenMainMenu, ShowStartScreen,
                        RequestGoogleSignIn, RequestFacebookSignIn, RequestWordpressSignIn,
                        RequestQuorvelSignIn, RequestWordpressSignUp, RequestSignIn),
                       (), ())

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // One more registration of OnLoginResultCallback in the account manager's list.
  void RegisterForResult();
  void OnSignInSuccess();
  void SetTokenProvider(int provider);

  bool listensToLogOut_ = false;
};

}  // namespace pelko
