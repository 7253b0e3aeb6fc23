#pragma once
// The app's image slideshow: a strip of slides (`dataContainer`) inside a scroll view that
// moves one slide at a time with an eased 1.01 s move, by buttons, bullets, arrow keys,
// clicks, a timer or a jump, and that can loop endlessly by recycling its slides.
// Slides come from the objects already under the strip, from a list of images
// (AddImagesAndUpdate), from an album folder of the store, or from web addresses that are
// downloaded one at a time. The slide in view can be deleted (album photos, after a
// confirmation), shared, and can carry its own social links.
//
// The implementation is split along these seams: o_slideshow.cpp (life, building and
// refreshing), o_slideshow_moves.cpp (moves, depth, controls), o_slideshow_loop.cpp (the
// endless loop), o_slideshow_sources.cpp (album and web images), o_slideshow_actions.cpp
// (delete, share, social links).
//
//   slideshow.newImagePrefab = &slideTemplate;       // hidden, maybe with an OSlideshowItem
//   slideshow.AddImagesAndUpdate(images, true, true);  // one slide per image, `path`s fetched
//   slideshow.NextButton();
//
// Ownership: the slideshow owns `imagesForShow` and the slides it cloned (children of the
// strip, destroyed by Clear); textures are shared with whoever loaded them. It owns the
// HTTP client of its web loader, made on the first web load.

#include <boost/describe.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/current_image_sharer.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "platform/net/http_download.h"
#include "platform/widgets/button.h"
#include "platform/widgets/layout_group.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/toggle.h"
#include "services/image_file.h"

namespace pelko {

enum class OSliderShowOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };
BOOST_DESCRIBE_ENUM(OSliderShowOrientation, Horizontal, Vertical)

// The social links of one slide: five pairs of a button and an address.
struct OSliderSocialLinks {
  Ref<Button> webButton;
  std::string webUrl;
  Ref<Button> linkedinButton;
  std::string linkedinUrl;
  Ref<Button> facebookButton;
  std::string facebookUrl;
  Ref<Button> twitterButton;
  std::string twitterUrl;
  Ref<Button> instagramButton;
  std::string instagramUrl;
};
BOOST_DESCRIBE_STRUCT(OSliderSocialLinks, (),
                      (webButton, webUrl, linkedinButton, linkedinUrl, facebookButton, facebookUrl,
                       twitterButton, twitterUrl, instagramButton, instagramUrl))

class OSlideshow : public Behaviour, public CurrentImageSharer {
 public:
  OSliderShowOrientation currentOrientation = OSliderShowOrientation::Horizontal;
  Ref<RectTransform> viewportContainer;
  Ref<RectTransform> dataContainer;
  bool initOnEnable = false;
  bool resetPositionAndSizeOnEnable = true;
  bool initOnStart = true;
  int blockDragIfIsLessThen = 4;
  std::vector<ImageFile> imagesForShow;
  int currentSlide = 0;
  int maxSlides = 0;
  bool moveToSlideOnInit = false;
  int slideOnInitIndex = 0;
  bool updatingSlideshow = false;
  bool animatingSlide = false;
  Ref<GameObject> newImagePrefab;
  bool useAutoSlide = false;
  float autoSlideTimer = 0;
  float autoSlideEvery = 0;
  std::vector<Ref<GameObject>> dontDestroyGameObjectsOnClear;
  EventList<> OnBeforeEndSlideshow;
  EventList<> OnEndSlideshow;

  bool autoLoadImagesFromGalleryOnInit = true;
  std::string autoLoadImagesFromGalleryFolder;
  bool loadingImagesFromGallery = false;
  int limitAutoLoadImagesFromGalleryImagesTo = 10;
  float autoLoadImagesDelay = 0;

  bool canLoop = false;
  Ref<ScrollRect> _scrollRect;
  Ref<ContentSizeFitter> _contentSizeFitter;
  Ref<VerticalLayoutGroup> _verticalLayoutGroup;
  Ref<HorizontalLayoutGroup> _horizontalLayoutGroup;
  Ref<GridLayoutGroup> _gridLayoutGroup;
  bool _isVertical = false;
  bool _isHorizontal = false;
  float _disableMarginX = 0;
  float _disableMarginY = 0;
  bool _hasDisabledGridComponents = false;
  std::vector<Ref<RectTransform>> loopItems;
  Vec2 _newAnchoredPosition;
  float _treshold = 100;
  int _itemCount = 0;
  float _recordOffsetX = 0;
  float _recordOffsetY = 0;
  bool loopIsInitialized = false;

  bool useClickMode = false;
  bool useArrows = false;
  bool useBullets = false;
  Ref<GameObject> bulletToggleContainer;
  Ref<GameObject> bulletTogglePrefab;
  Ref<Button> backButton;
  Ref<Button> nextButton;
  Ref<Button> deleteButton;
  Ref<Button> shareButton;
  std::vector<Ref<Button>> buttonsForDisableOnSlidershowMove;
  bool reduceDepthIfNotCurrent = false;

  bool useSocialLinks = false;
  std::vector<OSliderSocialLinks> socialLinksList;
  std::string shareContent;

  // Building and refreshing.
  void AddImagesAndUpdate(std::vector<ImageFile> images, bool resizeFromParent,
                          bool loadDynamicallyFromUrl);
  void Clear();
  void StartUpdateSlide();
  void Behavior_Setup();
  void ResetPositionAndSizeOnEnable();
  void ReduceDepthIfNotCurrentSetup();

  // Moves and controls.
  void SlideMode(bool toBack, bool moveTo, int moveSteps);
  void BackButton();
  void NextButton();
  void OnBulletTogglePressed(int indexStep, Toggle* toggle);
  void EnableDisableControls(bool enable, int slide);
  void ShareAndDeleteButtonsEnable(bool enable);
  void AutoSlide();
  void ClickMode();
  void ArrowsMode();
  void Controls_Update();

  // Endless loop.
  void LoopSystem_Start();
  void DisableGridComponents();
  void OnScroll(Vec2 pos);

  // Image sources.
  void StartAutoLoadImagesFromGallery();
  void StartLoadImagesDynamicallyFromUrl(std::vector<std::size_t> imageIndices);
  void StopLoadImagesDynamicallyFromUrl();
  void CheckIfImagesNeedLoadOnEnable();
  [[nodiscard]] bool loadingImagesFromUrl() const { return IsRunning(webLoader_); }
  // True from StartUpdateSlide until the last asked-for refresh has ended.
  [[nodiscard]] bool refreshing() const { return IsRunning(updating_); }

  // Actions on the slide in view.
  void DeleteCurrentImage();
  void DeleteProcess(bool isYes);
  // Called by the parental gate once passed with the share option.
  void ShareCurrentImage() override;
  void SetLinkButtons(int index);
  void SetSocialUrls_Start();
  void GoToUrl(const std::string& url);

  // The bullet toggles of the last refresh, in slide order.
  [[nodiscard]] const std::vector<Ref<Toggle>>& bullets() const { return bullets_; }

  BOOST_DESCRIBE_CLASS(OSlideshow, (),
                       (currentOrientation, viewportContainer, dataContainer, initOnEnable,
                        resetPositionAndSizeOnEnable, initOnStart, blockDragIfIsLessThen,
                        imagesForShow, currentSlide, maxSlides, moveToSlideOnInit, slideOnInitIndex,
                        newImagePrefab, useAutoSlide, autoSlideEvery, dontDestroyGameObjectsOnClear,
                        OnBeforeEndSlideshow, OnEndSlideshow, autoLoadImagesFromGalleryOnInit,
                        autoLoadImagesFromGalleryFolder, limitAutoLoadImagesFromGalleryImagesTo,
                        autoLoadImagesDelay, canLoop, _scrollRect, _treshold, useClickMode,
                        useArrows, useBullets, bulletToggleContainer, bulletTogglePrefab,
                        backButton, nextButton, deleteButton, shareButton,
                        buttonsForDisableOnSlidershowMove, reduceDepthIfNotCurrent, useSocialLinks,
                        socialLinksList, shareContent, Clear, StartUpdateSlide, BackButton,
                        NextButton, DeleteCurrentImage, ShareCurrentImage, SetLinkButtons, GoToUrl,
                        Behavior_Setup, StartAutoLoadImagesFromGallery),
                       (), ())

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Routine UpdateSlider();
  Routine RefreshOnce();
  Routine HorizontalMove(bool toBack, bool moveTo, int moveSteps);
  Routine ReduceDepthProcess();
  Routine AutoLoadImagesFromGallery();
  Routine LoadImagesDynamicallyFromUrl(std::vector<std::size_t> imageIndices);
  void ShowTexture(ImageFile& image, bool idleAlways);
  [[nodiscard]] int ChildCount() const;
  [[nodiscard]] GameObject* Slide(int index) const;
  [[nodiscard]] ImageFile* CurrentImage();

  RoutineHandle updating_;
  RoutineHandle moving_;
  RoutineHandle depth_;
  RoutineHandle albumLoader_;
  RoutineHandle webLoader_;
  std::vector<Ref<Toggle>> bullets_;
  bool refreshAgain_ = false;
  bool builtFromList_ = false;  // AddImagesAndUpdate has run
};

}  // namespace pelko
