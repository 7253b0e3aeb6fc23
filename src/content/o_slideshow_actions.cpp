#include <filesystem>
#include <system_error>

#include "bridges/share_with_notice.h"
#include "content/o_slideshow.h"
#include "platform/engine/log.h"
#include "services/save_and_load_manager.h"
#include "shell/debug_log_manager.h"
#include "shell/message_box_manager.h"
#include "shell/open_url_with_notice.h"

// What the reader can do with the slide in view: delete it (album photos, after a
// confirmation), share it, and open its social links.

namespace pelko {

void OSlideshow::DeleteCurrentImage() {
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (!box) {
    Log::Warning("Need MessageBoxManager in the Scene");
    return;
  }
  box->OnTwoOptionsMessageCallback.Add(this, &OSlideshow::DeleteProcess);
  box->ShowConfirmCancelMessage("Borrar imagen", "¿Está seguro que desea borrar esta imagen?");
  box->MarkYesAsDestructive("Borrar");
}

void OSlideshow::DeleteProcess(bool isYes) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->OnTwoOptionsMessageCallback.Remove(this, &OSlideshow::DeleteProcess);
  }
  LogToConsole(std::string("Can Remove Image") + (isYes ? "True" : "False"));
  if (!isYes) return;
  const ImageFile* image = CurrentImage();
  if (!image) return;
  const std::string path = image->path;
  LogToConsole("Remove Image: " + path);
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    // Only files inside the album folders can go: a stray path never deletes anything else.
    if (Status deleted = SaveAndLoadManager::DeleteImageFile(path); !deleted) {
      Log::Error("Could not delete '{}': {}", path, deleted.error());
    }
  } else {
    const std::string missing = "Can not deleted '" + path + "'. File does not exist.";
    LogToConsole(missing);
    Log::Error("{}", missing);
  }
  if (maxSlides == 1) {
    Clear();
    StartUpdateSlide();
  } else {
    StartAutoLoadImagesFromGallery();
  }
}

void OSlideshow::ShareCurrentImage() {
  const ImageFile* image = CurrentImage();
  if (!image) return;
  // On the desktop the sheet's notice (where the text and the image went) is the only
  // sign the reader gets that the share happened, so it goes to the message box.
  ShareWithNotice({shareContent, image->path});
}

void OSlideshow::SetLinkButtons(int index) {
  if (!useSocialLinks || index < 0 || index >= static_cast<int>(socialLinksList.size())) return;
  struct Pair {
    Ref<Button> OSliderSocialLinks::*button;
    std::string OSliderSocialLinks::*url;
  };
  static constexpr Pair kPairs[] = {
      {&OSliderSocialLinks::webButton, &OSliderSocialLinks::webUrl},
      {&OSliderSocialLinks::linkedinButton, &OSliderSocialLinks::linkedinUrl},
      {&OSliderSocialLinks::facebookButton, &OSliderSocialLinks::facebookUrl},
      {&OSliderSocialLinks::twitterButton, &OSliderSocialLinks::twitterUrl},
      {&OSliderSocialLinks::instagramButton, &OSliderSocialLinks::instagramUrl},
  };
  const auto entry = static_cast<std::size_t>(index);
  for (const Pair& pair : kPairs) {
    Button* button = (socialLinksList[entry].*pair.button).Get();
    if (!button) continue;
    if ((socialLinksList[entry].*pair.url).empty()) {
      button->interactable = false;
      continue;
    }
    button->interactable = true;
    button->onClick.RemoveAllListeners();
    // The address is read when clicked, so later edits of the list are heard.
    button->onClick.AddListener([this, entry, url = pair.url] {
      if (entry < socialLinksList.size()) GoToUrl(socialLinksList[entry].*url);
    });
  }
}

void OSlideshow::SetSocialUrls_Start() {
  if (useSocialLinks) SetLinkButtons(0);
}

void OSlideshow::GoToUrl(const std::string& url) {
  if (Status opened = OpenUrlWithNotice(url); !opened) {
    Log::Warning("Could not open a slide link: {}", opened.error());
  }
}

}  // namespace pelko
