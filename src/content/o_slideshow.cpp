/*
 * Fills a container with slides, either from the children already in it or from one prefab
 * instance per image, then fits size, dragging, looping, controls and bullets to the number of
 * live slides. Both routes end in StartUpdateSlide, whose routine spreads the work over several
 * frames, so maxSlides and the bullets are not yet current when the call returns. imagesForShow
 * holds the data while the container's live children are what gets counted and indexed. Clear
 * empties both before a new list goes in.
 */
#include "content/o_slideshow.h"

#include <algorithm>

#include "content/o_slideshow_detail.h"
#include "content/o_slideshow_item.h"
#include "platform/anim/animator.h"
#include "platform/engine/instantiate.h"
#include "platform/widgets/image.h"
#include "platform/widgets/ui_canvas.h"

// The slideshow's life and how it builds and refreshes its slides. Moves and controls,
// the endless loop, image sources and the actions on the slide in view are each in an
// o_slideshow_*.cpp of their own.

namespace pelko {

using slideshow_detail::EnableIfSet;

// With initOnEnable set, OnEnable does the whole setup, so this returns early rather than building
// the slides twice.
void OSlideshow::Start() {
  if (!initOnStart || initOnEnable) return;
  if (builtFromList_) {
    // A list handed in before the first frame (a post view filled as it is shown) is the
    // slideshow's content: rebuilding it from the slides would drop the images' addresses
    // and leave the running web loader with nothing to fetch.
    ReduceDepthIfNotCurrentSetup();
  } else {
    Behavior_Setup();
  }
  SetSocialUrls_Start();
}

// With initOnEnable set, the slides are set up again at each enabling, not just the first. The
// loader and the budget watch are stopped by OnDisable, so they are taken up again here.
void OSlideshow::OnEnable() {
  if (initOnEnable) {
    Behavior_Setup();
    SetSocialUrls_Start();
  }
  ResetPositionAndSizeOnEnable();
  CheckIfImagesNeedLoadOnEnable();
  WatchPictureBudget();
}

void OSlideshow::OnDisable() {
  StopLoadImagesDynamicallyFromUrl();
  StopWatchingPictureBudget();
}

void OSlideshow::Update() {
  AutoSlide();
  Controls_Update();
  LoadDroppedPicturesNearby();
}

// Children that are no longer alive but still listed are skipped, by the same rule as in Slide, so
// every index from 0 to this count minus one finds a slide there.
int OSlideshow::ChildCount() const {
  if (!dataContainer) return 0;
  int count = 0;
  for (const auto& child : dataContainer->gameObject().children()) count += child->IsAlive();
  return count;
}

// The index counts live children only: with children live, dead, live, index 1 gives the third
// child. Null for a negative index, one past the end or a missing container.
GameObject* OSlideshow::Slide(int index) const {
  if (!dataContainer || index < 0) return nullptr;
  int seen = 0;
  for (const auto& child : dataContainer->gameObject().children()) {
    if (!child->IsAlive()) continue;
    if (seen++ == index) return child.get();
  }
  return nullptr;
}

// The pointer goes into imagesForShow, so it must not be kept across a call that clears, refills
// or grows that list.
ImageFile* OSlideshow::CurrentImage() {
  if (currentSlide < 0 || currentSlide >= static_cast<int>(imagesForShow.size())) return nullptr;
  return &imagesForShow[static_cast<std::size_t>(currentSlide)];
}

void OSlideshow::Behavior_Setup() {
  if (autoLoadImagesFromGalleryOnInit && !autoLoadImagesFromGalleryFolder.empty()) {
    StartAutoLoadImagesFromGallery();
  } else {
    imagesForShow.clear();
    if (dataContainer) {
      int id = 0;
      for (const auto& child : dataContainer->gameObject().children()) {
        if (!child->IsAlive()) continue;
        ImageFile image;
        // Ids go to live children only and so have no gaps; at this point an image's id equals its
        // place in the list and its index for Slide.
        image.id = id++;
        image.name = child->name();
        image.gameObject = child.get();
        imagesForShow.push_back(std::move(image));
      }
    }
    StartUpdateSlide();
  }
  ReduceDepthIfNotCurrentSetup();
}

// Sets the size alone, as view length times maxSlides along the scroll axis: a view 400 wide with
// 3 slides gives 1200. It relies on the last count, which is why RefreshOnce calls it again after
// counting.
void OSlideshow::ResetPositionAndSizeOnEnable() {
  if (!resetPositionAndSizeOnEnable || !dataContainer || !viewportContainer) return;
  const Vec2 view = viewportContainer->size();
  const auto slides = static_cast<float>(maxSlides);
  if (currentOrientation == OSliderShowOrientation::Horizontal) {
    dataContainer->sizeDelta = {view.x * slides, 0};
  } else {
    dataContainer->sizeDelta = {0, view.y * slides};
  }
}

// The list is taken by value, so the caller's images survive the Clear that empties imagesForShow.
// Without a prefab or container the list is still stored, but no slides are made.
void OSlideshow::AddImagesAndUpdate(std::vector<ImageFile> images, bool resizeFromParent,
                                    bool loadDynamicallyFromUrl) {
  Clear();
  builtFromList_ = true;
  imagesForShow = std::move(images);
  if (newImagePrefab && dataContainer) {
    for (ImageFile& image : imagesForShow) {
      GameObject& slide = Instantiate(*newImagePrefab, &dataContainer->gameObject(), true);
      image.gameObject = &slide;
      slide.SetName(image.name);
      Transform& placement = slide.transform();
      placement.localScale = Vec3::One();
      placement.localPosition = {};
      placement.localRotation = {};
      auto* rect = slide.GetComponent<RectTransform>();
      if (rect) rect->anchoredPosition = {};
      slide.SetActive(true);
      // The slide is sized from the scroll rect's own pixel rectangle, once its anchors and scale
      // are in place.
      if (resizeFromParent && rect && _scrollRect) {
        if (auto* view = _scrollRect->gameObject().GetComponent<RectTransform>()) {
          const Rect pixels = UiCanvas::PixelAdjustRect(*view);
          rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal, pixels.width);
          rect->SetSizeWithCurrentAnchors(RectAxis::Vertical, pixels.height);
        }
      }
      if (auto* item = slide.GetComponent<OSlideshowItem>()) {
        item->Setup(image.id, image.texture, image.title);
      } else {
        ShowTexture(image, false);
      }
    }
  }
  StartUpdateSlide();
  // The loader is given every index of the list, so three images give 0, 1, 2.
  if (loadDynamicallyFromUrl) {
    std::vector<std::size_t> all(imagesForShow.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    StartLoadImagesDynamicallyFromUrl(std::move(all));
  }
}

// Without idleAlways, the Idle trigger waits for a texture, so a slide whose picture has yet to
// arrive is not switched to it.
void OSlideshow::ShowTexture(ImageFile& image, bool idleAlways) {
  GameObject* slide = image.gameObject.Get();
  if (!slide) return;
  if (auto* view = slide->GetComponent<RawImage>()) {
    view->texture = image.texture;
    view->SetEnabled(true);
  }
  if (auto* animator = slide->GetComponent<Animator>(); animator && (idleAlways || image.texture)) {
    animator->SetTrigger("Idle");
  }
}

void OSlideshow::Clear() {
  imagesForShow.clear();
  // The loader works on the list just emptied; its slides are going away too.
  StopLoadImagesDynamicallyFromUrl();
  if (dataContainer) {
    for (const auto& child : dataContainer->gameObject().children()) {
      // Kept objects stay children of the container, so while alive they still count as slides in
      // ChildCount.
      const bool kept =
          std::any_of(dontDestroyGameObjectsOnClear.begin(), dontDestroyGameObjectsOnClear.end(),
                      [&](const Ref<GameObject>& keep) { return keep.Get() == child.get(); });
      if (!kept) Destroy(*child);
    }
    dataContainer->anchoredPosition = {};
  }
  currentSlide = 0;
  loopItems.clear();
}

// At most one refresh routine runs at a time; calls made meanwhile collapse into one further
// round, however many there are.
void OSlideshow::StartUpdateSlide() {
  if (IsRunning(updating_)) {
    // The running refresh may have counted the slides already: count again after it.
    refreshAgain_ = true;
    return;
  }
  updating_ = StartRoutine(UpdateSlider());
}

Routine OSlideshow::UpdateSlider() {
  do {
    // Lowered before the refresh, not after, so that a request arriving during its waits is still
    // seen by the loop condition.
    refreshAgain_ = false;
    co_await RefreshOnce();
  } while (refreshAgain_);
}

// Each wait lets other code run, so state may change between the steps. The first one comes before
// the count, so slides added later in the calling frame are included.
Routine OSlideshow::RefreshOnce() {
  co_await NextFrame();
  currentSlide = 0;
  updatingSlideshow = true;
  animatingSlide = false;
  if (dataContainer) dataContainer->anchoredPosition = {};
  maxSlides = ChildCount();
  ResetPositionAndSizeOnEnable();
  co_await NextFrame();

  // Too few slides lock dragging and also skip the loop setup, even with canLoop set: a limit of 2
  // does this for a single slide.
  if (maxSlides < blockDragIfIsLessThen) {
    if (ScrollRect* scroll = _scrollRect.Get()) {
      scroll->horizontal = false;
      scroll->vertical = false;
    }
  } else if (canLoop) {
    _disableMarginX = _disableMarginY = 0;
    _recordOffsetX = _recordOffsetY = 0;
    loopItems.clear();
    LoopSystem_Start();
    EnableIfSet(_contentSizeFitter, true);
    EnableIfSet(_verticalLayoutGroup, true);
    EnableIfSet(_horizontalLayoutGroup, true);
    EnableIfSet(_gridLayoutGroup, true);
    _hasDisabledGridComponents = false;
  }

  EnableDisableControls(maxSlides > 1, currentSlide);
  ShareAndDeleteButtonsEnable(maxSlides > 0);

  if (useBullets && bulletToggleContainer) {
    GameObject& container = *bulletToggleContainer;
    for (const auto& child : container.children()) Destroy(*child);
    bullets_.clear();
    auto* group = container.GetComponent<ToggleGroup>();
    for (int i = 0; i < maxSlides && bulletTogglePrefab; ++i) {
      GameObject& bullet = Instantiate(*bulletTogglePrefab, &container, true);
      // "Bullet 1", "Bullet 2" ...: a tour or a test presses a given slide's bullet by name.
      bullet.SetName(bulletTogglePrefab->name() + " " + std::to_string(i + 1));
      bullet.transform().localScale = Vec3::One();
      bullet.SetActive(true);
      auto* toggle = bullet.GetComponent<Toggle>();
      if (!toggle) continue;
      // The first bullet is lit to match currentSlide, which was reset to 0 above.
      toggle->SetIsOnWithoutNotify(i == 0);
      Ref<Toggle> self = toggle;
      toggle->onValueChanged.AddListener(
          [this, i, self](bool) { OnBulletTogglePressed(i, self.Get()); });
      if (group) toggle->SetGroup(group);
      bullets_.push_back(self);
    }
    co_await NextFrame();
  }

  if (moveToSlideOnInit) {
    // Lowered at once so the initial move happens in one refresh only; later ones stay on the
    // first slide.
    moveToSlideOnInit = false;
    co_await NextFrame();
    // animatingSlide was cleared at the start, so if it is set now a move began during the waits,
    // and that move wins over the initial one.
    if (!animatingSlide) SlideMode(false, true, slideOnInitIndex);
  }

  if (currentOrientation == OSliderShowOrientation::Vertical) {
    co_await NextFrame();
    // Only x is put back to 0, since y holds the scroll position of a vertical slideshow.
    if (dataContainer) dataContainer->anchoredPosition.x = 0;
  }

  autoSlideTimer = 0;
  updatingSlideshow = false;
}

}  // namespace pelko
