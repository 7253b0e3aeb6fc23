#include "content/o_slideshow.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "bridges/share_with_notice.h"
#include "content/o_slideshow_item.h"
#include "platform/anim/animator.h"
#include "platform/engine/clock.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/media/image_codec.h"
#include "platform/native/share_sheet.h"
#include "platform/native/url_opener.h"
#include "platform/widgets/image.h"
#include "platform/widgets/ui_canvas.h"
#include "services/save_and_load_manager.h"
#include "shell/debug_log_manager.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr Vec3 kFullDepth{1, 1, 1};
constexpr Vec3 kReducedDepth{1, 0.95f, 1};

Vec2 Lerp(Vec2 from, Vec2 to, float t) {
  return from + (to - from) * t;
}
Vec3 Lerp(Vec3 from, Vec3 to, float t) {
  return from + (to - from) * t;
}

void LogLine(const std::string& text) {
  if (auto* console = DebugLogManager::Instance.Get()) console->AddToLogText(false, text);
}

void SetInteractable(Selectable* selectable, bool interactable) {
  if (selectable) selectable->interactable = interactable;
}

template <typename T>
void EnableIfSet(const Ref<T>& behaviour, bool enabled) {
  if (T* found = behaviour.Get()) found->SetEnabled(enabled);
}

}  // namespace

// ---- lifecycle ----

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

void OSlideshow::OnEnable() {
  if (initOnEnable) {
    Behavior_Setup();
    SetSocialUrls_Start();
  }
  ResetPositionAndSizeOnEnable();
  CheckIfImagesNeedLoadOnEnable();
}

void OSlideshow::OnDisable() {
  StopLoadImagesDynamicallyFromUrl();
}

void OSlideshow::Update() {
  AutoSlide();
  Controls_Update();
}

// ---- building and refreshing ----

int OSlideshow::ChildCount() const {
  if (!dataContainer) return 0;
  int count = 0;
  for (const auto& child : dataContainer->gameObject().children()) count += child->IsAlive();
  return count;
}

GameObject* OSlideshow::Slide(int index) const {
  if (!dataContainer || index < 0) return nullptr;
  int seen = 0;
  for (const auto& child : dataContainer->gameObject().children()) {
    if (!child->IsAlive()) continue;
    if (seen++ == index) return child.get();
  }
  return nullptr;
}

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
  if (loadDynamicallyFromUrl) {
    std::vector<std::size_t> all(imagesForShow.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    StartLoadImagesDynamicallyFromUrl(std::move(all));
  }
}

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
    refreshAgain_ = false;
    co_await RefreshOnce();
  } while (refreshAgain_);
}

Routine OSlideshow::RefreshOnce() {
  co_await NextFrame();
  currentSlide = 0;
  updatingSlideshow = true;
  animatingSlide = false;
  if (dataContainer) dataContainer->anchoredPosition = {};
  maxSlides = ChildCount();
  ResetPositionAndSizeOnEnable();
  co_await NextFrame();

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
    moveToSlideOnInit = false;
    co_await NextFrame();
    if (!animatingSlide) SlideMode(false, true, slideOnInitIndex);
  }

  if (currentOrientation == OSliderShowOrientation::Vertical) {
    co_await NextFrame();
    if (dataContainer) dataContainer->anchoredPosition.x = 0;
  }

  autoSlideTimer = 0;
  updatingSlideshow = false;
}

// ---- moves ----

void OSlideshow::SlideMode(bool toBack, bool moveTo, int moveSteps) {
  if (animatingSlide) return;
  if (maxSlides == currentSlide + 2 && OnBeforeEndSlideshow.HasPersistentEntries()) {
    OnBeforeEndSlideshow.Invoke();
  }
  if (maxSlides == currentSlide + 1 && OnEndSlideshow.HasPersistentEntries()) {
    OnEndSlideshow.Invoke();
    return;
  }
  if (currentOrientation == OSliderShowOrientation::Horizontal) {
    moving_ = StartRoutine(HorizontalMove(toBack, moveTo, moveSteps));
  }
}

Routine OSlideshow::HorizontalMove(bool toBack, bool moveTo, int moveSteps) {
  EnableDisableControls(false, -1);
  animatingSlide = true;
  if (canLoop && !moveTo) {
    if (toBack && currentSlide == 0) currentSlide = maxSlides;
    if (!toBack && maxSlides == currentSlide + 1) currentSlide = -1;
  }
  RectTransform* strip = dataContainer.Get();
  const int children = ChildCount();
  const float width = strip && children > 0 ? strip->sizeDelta.x / static_cast<float>(children) : 0;
  const Vec2 from = strip ? strip->anchoredPosition : Vec2{};
  Vec2 target;
  if (moveTo) {
    target.x = -width * static_cast<float>(moveSteps);
    currentSlide = moveSteps;
  } else if (toBack) {
    target.x = from.x + width;
    --currentSlide;
  } else {
    target.x = from.x - width;
    ++currentSlide;
  }
  if (useBullets && currentSlide >= 0 && currentSlide < static_cast<int>(bullets_.size())) {
    if (Toggle* bullet = bullets_[static_cast<std::size_t>(currentSlide)].Get()) {
      bullet->SetIsOn(true);
    }
  }
  if (reduceDepthIfNotCurrent) {
    StopRoutine(depth_);
    depth_ = StartRoutine(ReduceDepthProcess());
  }

  // Each frame covers a growing share of what is left: fast at first, slowing down.
  float t = 0;
  while (t < 1.01f) {
    t += Time::deltaTime();
    if (RectTransform* moving = dataContainer.Get()) {
      moving->anchoredPosition = Lerp(moving->anchoredPosition, target, std::min(t, 1.0f));
    }
    co_await NextFrame();
  }
  if (useSocialLinks) SetLinkButtons(currentSlide);
  animatingSlide = false;
  EnableDisableControls(true, currentSlide);
}

void OSlideshow::ReduceDepthIfNotCurrentSetup() {
  if (!reduceDepthIfNotCurrent) return;
  for (int i = 0, count = ChildCount(); i < count; ++i) {
    Slide(i)->transform().localScale = kReducedDepth;
  }
  if (GameObject* current = Slide(moveToSlideOnInit ? slideOnInitIndex : currentSlide)) {
    current->transform().localScale = kFullDepth;
  }
}

Routine OSlideshow::ReduceDepthProcess() {
  float t = 0;
  while (t < 1.1f) {
    t += 2 * Time::deltaTime();
    const float factor = std::min(t, 1.0f);
    for (int i = 0, count = ChildCount(); i < count; ++i) {
      Transform& slide = Slide(i)->transform();
      if (i == currentSlide) {
        slide.localScale = Lerp(kReducedDepth, kFullDepth, factor);
      } else if (slide.localScale.y > kReducedDepth.y) {
        slide.localScale = Lerp(kFullDepth, kReducedDepth, factor);
      }
    }
    co_await NextFrame();
  }
}

// ---- controls ----

void OSlideshow::AutoSlide() {
  if (!dataContainer || !dataContainer->gameObject().activeInHierarchy()) return;
  if (!useAutoSlide || updatingSlideshow || animatingSlide) return;
  autoSlideTimer += Time::deltaTime();
  if (autoSlideTimer >= autoSlideEvery) {
    autoSlideTimer = 0;
    if (maxSlides > 1) SlideMode(false, false, 1);
  }
}

void OSlideshow::BackButton() {
  if (animatingSlide && !canLoop && currentSlide <= 0) return;
  if (currentOrientation == OSliderShowOrientation::Horizontal) SlideMode(true, false, 1);
  autoSlideTimer = 0;
}

void OSlideshow::NextButton() {
  if (animatingSlide && ((!canLoop && currentSlide >= ChildCount() - 1) || maxSlides == 0)) {
    return;
  }
  if (currentOrientation == OSliderShowOrientation::Horizontal) SlideMode(false, false, 1);
  autoSlideTimer = 0;
}

void OSlideshow::ClickMode() {
  if (Input::GetMouseButtonDown(0)) BackButton();
  if (Input::GetMouseButtonDown(1)) NextButton();
}

void OSlideshow::ArrowsMode() {
  if (Input::GetKeyDown(KeyCode::LeftArrow)) BackButton();
  if (Input::GetKeyDown(KeyCode::RightArrow)) NextButton();
}

void OSlideshow::Controls_Update() {
  if (useClickMode) ClickMode();
  if (useArrows) ArrowsMode();
}

void OSlideshow::OnBulletTogglePressed(int indexStep, Toggle* toggle) {
  if (toggle && toggle->isOn && !animatingSlide && !updatingSlideshow) {
    SlideMode(false, true, indexStep);
  }
  autoSlideTimer = 0;
}

void OSlideshow::EnableDisableControls(bool enable, int slide) {
  const bool atStart = slide <= 0;
  const bool atEnd = slide >= ChildCount() - 1;
  SetInteractable(backButton.Get(), atStart ? (canLoop && enable) : enable);
  SetInteractable(nextButton.Get(), atEnd ? (canLoop && enable) : enable);
  for (const Ref<Button>& button : buttonsForDisableOnSlidershowMove) {
    SetInteractable(button.Get(), enable);
  }
  if (useBullets) {
    for (const Ref<Toggle>& bullet : bullets_) SetInteractable(bullet.Get(), enable);
  }
}

void OSlideshow::ShareAndDeleteButtonsEnable(bool enable) {
  SetInteractable(deleteButton.Get(), enable);
  SetInteractable(shareButton.Get(), enable);
}

// ---- endless loop ----

void OSlideshow::LoopSystem_Start() {
  ScrollRect* scroll = _scrollRect.Get();
  if (!scroll) {
    Log::Error("OSlideshow '{}': no ScrollRect component found, the endless loop is off",
               gameObject().name());
    return;
  }
  scroll->onValueChanged.RemoveListener(this, &OSlideshow::OnScroll);
  scroll->onValueChanged.AddListener(this, &OSlideshow::OnScroll);
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  loopItems.clear();
  if (RectTransform* content = scroll->content.Get()) {
    GameObject& holder = content->gameObject();
    for (const auto& child : holder.children()) {
      if (auto* rect = child->GetComponent<RectTransform>(); rect && child->IsAlive()) {
        loopItems.emplace_back(rect);
      }
    }
    _verticalLayoutGroup = holder.GetComponent<VerticalLayoutGroup>();
    _horizontalLayoutGroup = holder.GetComponent<HorizontalLayoutGroup>();
    _gridLayoutGroup = holder.GetComponent<GridLayoutGroup>();
    _contentSizeFitter = holder.GetComponent<ContentSizeFitter>();
  }
  _isHorizontal = currentOrientation == OSliderShowOrientation::Horizontal;
  _isVertical = currentOrientation == OSliderShowOrientation::Vertical;
  if (!_isHorizontal && !_isVertical) {
    Log::Error("OSlideshow '{}': unknown orientation for the endless loop", gameObject().name());
  }
  _itemCount = static_cast<int>(loopItems.size());
  loopIsInitialized = true;
}

void OSlideshow::DisableGridComponents() {
  auto at = [this](std::size_t i) {
    return loopItems[i] ? loopItems[i]->anchoredPosition : Vec2{};
  };
  const auto count = static_cast<float>(_itemCount);
  if (_isVertical && loopItems.size() >= 2) {
    _recordOffsetY = at(0).y - at(1).y;
    _disableMarginY = _recordOffsetY * count * 0.5f;
  }
  if (_isHorizontal) {
    if (loopItems.size() >= 2) _recordOffsetX = at(1).x - at(0).x;
    _disableMarginX = _recordOffsetX * count * 0.5f;
  }
  EnableIfSet(_gridLayoutGroup, false);
  EnableIfSet(_verticalLayoutGroup, false);
  EnableIfSet(_horizontalLayoutGroup, false);
  EnableIfSet(_contentSizeFitter, false);
}

void OSlideshow::OnScroll(Vec2 /*pos*/) {
  ScrollRect* scroll = _scrollRect.Get();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content || loopItems.empty()) return;
  if (!_hasDisabledGridComponents) {
    DisableGridComponents();
    _hasDisabledGridComponents = true;
  }
  GameObject& holder = content->gameObject();
  const auto count = static_cast<float>(_itemCount);
  for (const Ref<RectTransform>& ref : loopItems) {
    RectTransform* item = ref.Get();
    if (!item || holder.ChildCount() == 0) continue;
    item->SyncChain();
    const Vec3 local = InverseTransformPoint(scroll->transform(), item->transform().position());
    if (_isHorizontal) {
      if (local.x > _disableMarginX + _treshold) {
        _newAnchoredPosition = item->anchoredPosition;
        _newAnchoredPosition.x -= count * _recordOffsetX;
        item->anchoredPosition = _newAnchoredPosition;
        holder.Child(holder.ChildCount() - 1).SetSiblingIndex(0);
      } else if (local.x < -_disableMarginX) {
        _newAnchoredPosition = item->anchoredPosition;
        _newAnchoredPosition.x += count * _recordOffsetX;
        item->anchoredPosition = _newAnchoredPosition;
        holder.Child(0).SetAsLastSibling();
      }
    } else if (_isVertical) {
      if (local.y > _disableMarginY + _treshold) {
        _newAnchoredPosition = item->anchoredPosition;
        _newAnchoredPosition.y -= count * _recordOffsetY;
        item->anchoredPosition = _newAnchoredPosition;
        holder.Child(holder.ChildCount() - 1).SetSiblingIndex(0);
      } else if (local.y < -_disableMarginY) {
        _newAnchoredPosition = item->anchoredPosition;
        _newAnchoredPosition.y += count * _recordOffsetY;
        item->anchoredPosition = _newAnchoredPosition;
        holder.Child(0).SetAsLastSibling();
      }
    }
  }
}

// ---- image sources ----

void OSlideshow::StartAutoLoadImagesFromGallery() {
  albumLoader_ = StartRoutine(AutoLoadImagesFromGallery());
}

Routine OSlideshow::AutoLoadImagesFromGallery() {
  co_await WaitForSeconds(autoLoadImagesDelay);
  if (loadingImagesFromGallery) co_return;
  loadingImagesFromGallery = true;
  std::vector<ImageFile> images;
  if (auto* store = SaveAndLoadManager::Instance.Get()) {
    if (auto found = store->GetTexturesInFolder(autoLoadImagesFromGalleryFolder,
                                                limitAutoLoadImagesFromGalleryImagesTo, true)) {
      images = std::move(*found);
    }
    co_await NextFrame();
  } else {
    LogLine("SaveAndLoadManager doesn't exist :'(");
    co_await NextFrame();
    co_await NextFrame();
  }
  if (!images.empty()) {
    AddImagesAndUpdate(std::move(images), false, false);
  } else {
    StartUpdateSlide();
  }
  loadingImagesFromGallery = false;
}

void OSlideshow::StartLoadImagesDynamicallyFromUrl(std::vector<std::size_t> imageIndices) {
  StopLoadImagesDynamicallyFromUrl();
  webLoader_ = StartRoutine(LoadImagesDynamicallyFromUrl(std::move(imageIndices)));
}

void OSlideshow::StopLoadImagesDynamicallyFromUrl() {
  StopRoutine(webLoader_);
  if (download_ && downloads_) downloads_->Cancel(*download_);
  download_.reset();
  downloaded_.reset();
}

Routine OSlideshow::LoadImagesDynamicallyFromUrl(std::vector<std::size_t> imageIndices) {
  co_await NextFrame();
  for (const std::size_t index : imageIndices) {
    if (index >= imagesForShow.size()) continue;
    if (!downloads_) {
      downloads_ = std::make_unique<HttpClient>();
      downloads_->AttachTo(Engine::Current());
    }
    const std::string url = imagesForShow[index].path;
    downloaded_.reset();
    download_ = StartDownload(*downloads_, url,
                              [this](const DownloadResult& result) { downloaded_ = result; });
    co_await WaitUntil([this] { return downloaded_.has_value(); });
    download_.reset();

    // A failed or undecodable download leaves the slide without a picture.
    TexturePtr texture;
    if (!downloaded_->ok()) {
      Log::Warning("Slideshow image not downloaded: {}", downloaded_->error);
    } else if (Result<TexturePtr> decoded = DecodeImage(downloaded_->bytes, url)) {
      texture = *decoded;
    } else {
      Log::Warning("Slideshow image not decoded: {}", decoded.error());
    }
    downloaded_.reset();
    if (index >= imagesForShow.size()) continue;
    ImageFile& image = imagesForShow[index];
    image.texture = texture;
    if (GameObject* slide = image.gameObject.Get()) {
      if (auto* item = slide->GetComponent<OSlideshowItem>()) {
        item->SetImage(texture);
        item->StopLoading();
      } else {
        ShowTexture(image, true);
      }
    }
    image.textureLoaded = true;
  }
}

void OSlideshow::CheckIfImagesNeedLoadOnEnable() {
  std::vector<std::size_t> pending;
  for (std::size_t i = 0; i < imagesForShow.size(); ++i) {
    if (imagesForShow[i].needLoadTexture && !imagesForShow[i].textureLoaded) pending.push_back(i);
  }
  if (!pending.empty()) StartLoadImagesDynamicallyFromUrl(std::move(pending));
}

// ---- actions ----

void OSlideshow::DeleteCurrentImage() {
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (!box) {
    Log::Warning("Need MessageBoxManager in the Scene");
    return;
  }
  box->OnTwoOptionsMessageCallback.Add(this, &OSlideshow::DeleteProcess);
  box->ShowConfirmCancelMessage("Borrar imagen", "¿Está seguro que desea borrar esta imagen?");
}

void OSlideshow::DeleteProcess(bool isYes) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->OnTwoOptionsMessageCallback.Remove(this, &OSlideshow::DeleteProcess);
  }
  LogLine(std::string("Can Remove Image") + (isYes ? "True" : "False"));
  if (!isYes) return;
  const ImageFile* image = CurrentImage();
  if (!image) return;
  const std::string path = image->path;
  LogLine("Remove Image: " + path);
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    // Only files inside the album folders can go: a stray path never deletes anything else.
    if (Status deleted = SaveAndLoadManager::DeleteImageFile(path); !deleted) {
      Log::Error("Could not delete '{}': {}", path, deleted.error());
    }
  } else {
    const std::string missing = "Can not deleted '" + path + "'. File does not exist.";
    LogLine(missing);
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
  if (Status opened = UrlOpener::Open(url); !opened) {
    Log::Warning("Could not open a slide link: {}", opened.error());
  }
}

}  // namespace pelko
