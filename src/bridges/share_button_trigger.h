#pragma once
// A button that hands a text and an image file to the share sheet. The text gets the
// store link of the running platform (Android or iPhone) appended. On the desktop the
// user is told where the share went (see share_with_notice.h).
//
//   trigger.shareText = "Mira mi foto"; trigger.shareImageUrl = path;
//   trigger.InitShare();

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace pelko {

class Button;

class ShareButtonTrigger : public Behaviour {
 public:
  Ref<Button> thisButton;
  std::string shareText;
  std::string shareUrlAndroid;
  std::string shareUrlIOS;
  std::string shareImageUrl;  // local path of the image file to attach

  void InitShare();

  BOOST_DESCRIBE_CLASS(ShareButtonTrigger, (),
                       (thisButton, shareText, shareUrlAndroid, shareUrlIOS, shareImageUrl,
                        InitShare),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace pelko
