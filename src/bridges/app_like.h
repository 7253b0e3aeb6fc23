#pragma once
// The "rate us" button: opens the app's page in the store of the running platform. With
// useParentalProtection the button itself opens nothing; the button also carries a
// parental gate trigger, and the gate's success opens the page. Every started AppLike
// hears every answer of the gate, but only one whose own button was pressed since the
// gate last answered opens its page: passing the gate to share a photo or to see the links
// must not send the reader to the store as well.
//
// Empty store fields fall back to the settings store.google_play_url, store.apple_url and
// store.desktop_url.
//
//   like.useParentalProtection = true;   // scene: plus a ParentalProtectionRequestTrigger

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace pelko {

class AppLike : public Behaviour {
 public:
  std::string googlePlayStoreUrl;
  std::string appleStoreUrl;
  std::string desktopUrl;
  bool useParentalProtection = false;

  void RequestOpenUrl();
  void OpenUrl();
  void OnParentalComplete(bool success);

  BOOST_DESCRIBE_CLASS(AppLike, (),
                       (googlePlayStoreUrl, appleStoreUrl, desktopUrl, useParentalProtection,
                        RequestOpenUrl, OpenUrl, OnParentalComplete),
                       (), ())

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool awaitingGate_ = false;  // pressed, the gate's answer still to come
};

}  // namespace pelko
