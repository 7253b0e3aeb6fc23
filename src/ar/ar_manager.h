#pragma once
// The controller of the "Realidad aumentada" section. It switches the section between its
// modes (the mode selection, the AR pages and the virtual world), keeps the back key
// working inside each by pushing entries onto the navigator's custom back list, closes the
// target menu's panels, opens and closes the video gallery's description, switches all image
// targets on or off, and takes the AR photo that the share button then shares. Every
// operation is bound to buttons and event lists in the AR scene.
//
// Each AR photo is kept in the album under a name with the date and time, and the share
// button gets the photo just taken.

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "platform/engine/event_list.h"
#include "shell/manager_singleton.h"

namespace pelko {

class Button;
class Label;
class OpenLink;
class ShareButtonTrigger;

struct RATargetVideoGalleryStructure {
  std::int32_t id = 0;
  std::string title;
  std::string subTitle;
  std::string link;
};
BOOST_DESCRIBE_STRUCT(RATargetVideoGalleryStructure, (), (id, title, subTitle, link))

struct RATargetVideoGalleryRoot {
  std::vector<RATargetVideoGalleryStructure> videoGallery;
};
BOOST_DESCRIBE_STRUCT(RATargetVideoGalleryRoot, (), (videoGallery))

class ARManager : public Manager<ARManager> {
 public:
  static constexpr const char* kHeaderText = "REALIDAD AUMENTADA";
  static constexpr const char* kPhotoAlbum = "album";
  static constexpr const char* kPhotoName = "screenshot";

  Ref<GameObject> arCamera;
  Ref<Behaviour> cameraGyroController;
  Ref<GameObject> selectionMode;
  Ref<GameObject> raTutorial;
  Ref<GameObject> pelkoWorldTutorial;
  Ref<GameObject> buttonTutorial;
  Ref<GameObject> botContainer;
  Ref<GameObject> buttonTakePhoto;
  Ref<GameObject> buttonSharePhoto;
  Ref<GameObject> uiHeader;
  bool raTargetsIsOpen = false;
  std::vector<Ref<GameObject>> raTargets;
  Ref<GameObject> raPelkoTarget;
  Ref<GameObject> sectionRAUI;
  Ref<GameObject> raTargetMainMenu;
  Ref<GameObject> raTargetContactUs;
  Ref<GameObject> raTargetVideoGallery;
  Ref<GameObject> raTargetCamera;
  bool firstOpen = true;
  Ref<GameObject> raTargetVideoGalleryBackButton;
  Ref<GameObject> raTargetVideoGalleryDescription;
  Ref<GameObject> raTargetThumbsContainer;
  Ref<GameObject> raTargetVideoGalleryPlayer;
  Ref<GameObject> raTargetVideoGalleryPlayerBot;
  Ref<Label> raTargetVideoGalleryTitle;
  Ref<Label> raTargetVideoGallerySubTitle;
  Ref<OpenLink> raTargetVideoGalleryLink;
  RATargetVideoGalleryRoot RATargetVideoGallery;
  std::vector<Ref<Button>> raTargetThumbsButtons;
  bool virtualWorldIsOpen = false;
  Ref<GameObject> virtualWorld;
  Ref<ShareButtonTrigger> shareButtonTrigger;
  bool openedFromRATarget = false;

  void OpenTutorial();
  void SetCloseRaTarget();
  void CloseRaTarget();
  void WriteHeaderText(const std::string& text);
  void BackToMenu();
  void SetBackToMenu();
  void RAReset() { firstOpen = true; }
  void RACheckFirstOpen();
  void OpenRATargetVideoGalleryDescription(int videoIndex);
  void CloseRATargetVideoGalleryDescription();
  void EnableDisableRATargets(bool enable);
  void OpenVirtualWorld();
  void CloseVirtualWorld();
  void TakeScreenshot();
  void SetOpenedFromRATarget(bool isTrue) { openedFromRATarget = isTrue; }

  BOOST_DESCRIBE_CLASS(
      ARManager, (),
      (dontDestroyOnLoad, arCamera, cameraGyroController, selectionMode, raTutorial,
       pelkoWorldTutorial, buttonTutorial, botContainer, buttonTakePhoto, buttonSharePhoto,
       uiHeader, raTargetsIsOpen, raTargets, raPelkoTarget, sectionRAUI, raTargetMainMenu,
       raTargetContactUs, raTargetVideoGallery, raTargetCamera, firstOpen,
       raTargetVideoGalleryBackButton, raTargetVideoGalleryDescription, raTargetThumbsContainer,
       raTargetVideoGalleryPlayer, raTargetVideoGalleryPlayerBot, raTargetVideoGalleryTitle,
       raTargetVideoGallerySubTitle, raTargetVideoGalleryLink, RATargetVideoGallery,
       raTargetThumbsButtons, virtualWorldIsOpen, virtualWorld, shareButtonTrigger,
       openedFromRATarget, OpenTutorial, SetCloseRaTarget, CloseRaTarget, WriteHeaderText,
       BackToMenu, SetBackToMenu, RAReset, RACheckFirstOpen, OpenRATargetVideoGalleryDescription,
       CloseRATargetVideoGalleryDescription, EnableDisableRATargets, OpenVirtualWorld,
       CloseVirtualWorld, TakeScreenshot, SetOpenedFromRATarget),
      (), ())

 private:
  // Appends one entry to the navigator's custom back list that runs `operation`.
  void PushBackEntry(void (ARManager::*operation)());
  void ResetCamera();
  Routine WriteHeaderTextProcess(std::string text);
  Routine EnableDisableRATargetsProcess(bool enable);
  Routine TakeScreenshotProcess();
};

}  // namespace pelko
