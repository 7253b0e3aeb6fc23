#pragma once
// The optional component of a slide template: shows a loading indicator until the slide's
// image arrives, then the image and its caption. The slideshow calls Setup once per slide
// it builds, and SetImage + StopLoading when a web image arrives later. A template may give
// a placeholder that stands in for the missing image with the caption's initials (author
// portraits: "LF" for Lucía Ferrer until her picture has loaded).
//
//   item.Setup(image.id, image.texture, image.title);  // texture may be null: still loading
//   item.SetImage(texture); item.StopLoading();
//
// Set up once: after Setup, enabling the slide again leaves its image alone.

#include <boost/describe.hpp>
#include <string>
#include <string_view>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"

namespace pelko {

// Up to two capital letters of a name: its first and last words' ("Sofía de Alcorta": "SA").
[[nodiscard]] std::string Initials(std::string_view name);

class OSlideshowItem : public Behaviour {
 public:
  int itemID = -1;
  Ref<RawImage> image;
  Ref<Label> tittle;            // optional caption
  Ref<GameObject> placeholder;  // optional: shown while there is no image
  Ref<Label> placeholderText;   // optional: the caption's initials
  Ref<Animator> loadingAnimator;
  Ref<Button> openButton;
  bool clearImageOnAwake = true;
  bool loadingOnAwake = true;
  bool clearImageOnEnable = false;
  bool loadingOnEnable = false;
  EventList<> OnSetupFinish;
  bool setupFinished = false;

  void Setup(int id, const TexturePtr& texture, const std::string& caption);
  void SetID(int id) { itemID = id; }
  void SetImage(const TexturePtr& texture);
  void SetTittle(const std::string& caption);
  void ResetItem();
  void InitLoading();
  void StopLoading();

  BOOST_DESCRIBE_CLASS(OSlideshowItem, (),
                       (itemID, image, tittle, placeholder, placeholderText, loadingAnimator,
                        openButton, clearImageOnAwake, loadingOnAwake, clearImageOnEnable,
                        loadingOnEnable, OnSetupFinish, setupFinished, SetID, SetTittle, ResetItem,
                        InitLoading, StopLoading),
                       (), ())

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace pelko
