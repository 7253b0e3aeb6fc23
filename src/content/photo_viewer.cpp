/*
 * Shows one photo of a list, fitted to the viewer's own rectangle. Input handlers change the
 * index, zoom or pan, and Place alone writes them to the image's rectangle. A non-empty photos_ is
 * what makes the viewer open, so closing and disabling both clear it. PhotoViewerTrigger feeds it
 * with the photos of the nearest post view at or above the clicked object.
 */
#include "content/photo_viewer.h"

#include <algorithm>
#include <cmath>

#include "content/wp_post_view.h"
#include "platform/input/input.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"
#include "shell/navigate_sections_manager.h"

namespace pelko {

namespace {

float Distance(Vec2 a, Vec2 b) {
  return (a - b).Length();
}

}  // namespace

void PhotoViewer::Open(std::vector<TexturePtr> photos, int index) {
  std::vector<TexturePtr> shown;
  for (TexturePtr& texture : photos) {
    // FittedSize divides by both sizes, so a texture with a zero side must not get into photos_.
    if (texture && texture->width() > 0 && texture->height() > 0) shown.push_back(texture);
  }
  if (shown.empty()) return;
  photos_ = std::move(shown);
  gameObject().SetActive(true);
  // Opening again while open keeps the step already pushed, so the navigation holds one step per
  // viewer.
  if (!backStep_) {
    if (NavigateSectionsManager* navigator = NavigateSectionsManager::Instance.Get()) {
      backStep_ = std::make_shared<EventList<>>();
      backStep_->AddListener([self = Ref<PhotoViewer>(this)] {
        if (PhotoViewer* viewer = self.Get()) viewer->Close();
      });
      navigator->customHistoryBackEvents.push_back(backStep_);
    }
  }
  Show(std::clamp(index, 0, static_cast<int>(photos_.size()) - 1));
}

// OnDisable repeats the first two steps for a viewer switched off some other way; running them
// twice changes nothing.
void PhotoViewer::Close() {
  DropBackStep();
  photos_.clear();
  if (RawImage* image = photo.Get()) image->texture = nullptr;
  gameObject().SetActive(false);
}

// Closed by its button, the viewer's back step must not wait for the next back press.
void PhotoViewer::DropBackStep() {
  if (!backStep_) return;
  if (NavigateSectionsManager* navigator = NavigateSectionsManager::Instance.Get()) {
    std::erase(navigator->customHistoryBackEvents, backStep_);
  }
  backStep_.reset();
}

void PhotoViewer::OnDisable() {
  DropBackStep();
  photos_.clear();
}

void PhotoViewer::ShowNext() {
  if (isOpen() && !Zoomed() && !pinchedThisGesture_ &&
      index_ + 1 < static_cast<int>(photos_.size())) {
    Show(index_ + 1);
  }
}

void PhotoViewer::ShowPrevious() {
  if (isOpen() && !Zoomed() && !pinchedThisGesture_ && index_ > 0) Show(index_ - 1);
}

// The index must be valid for photos_: Open clamps it and the swipe methods check it first.
void PhotoViewer::Show(int index) {
  index_ = index;
  zoom_ = 1;
  pan_ = {};
  if (RawImage* image = photo.Get()) image->texture = photos_[static_cast<std::size_t>(index)];
  if (Label* counter = counterText.Get()) {
    counter->SetText(std::to_string(index + 1) + " / " + std::to_string(photos_.size()));
  }
  Place();
}

void PhotoViewer::ZoomBy(float factor) {
  if (!isOpen() || !(factor > 0)) return;
  // The inner max keeps the bounds in order if maxZoom is set below 1. With maxZoom 4, 3.5 times
  // 1.25 is 4.375 and becomes 4.
  zoom_ = std::clamp(zoom_ * factor, 1.0f, std::max(1.0f, maxZoom));
  KeepPanInside();
  Place();
}

Vec2 PhotoViewer::FittedSize() const {
  const auto* frame = dynamic_cast<const RectTransform*>(&transform());
  if (!frame || photos_.empty()) return {};
  const Rect area = frame->rect();
  const Texture& texture = *photos_[static_cast<std::size_t>(index_)];
  // The smaller ratio wins, so the whole photo fits: 1000 x 500 in a 400 x 800 area takes 0.4 and
  // becomes 400 x 200.
  const float scale = std::min(area.width / static_cast<float>(texture.width()),
                               area.height / static_cast<float>(texture.height()));
  return {static_cast<float>(texture.width()) * scale,
          static_cast<float>(texture.height()) * scale};
}

void PhotoViewer::KeepPanInside() {
  const auto* frame = dynamic_cast<const RectTransform*>(&transform());
  if (!frame) return;
  const Rect area = frame->rect();
  const Vec2 size = FittedSize() * zoom_;
  // Half of what sticks out is the room on each side: 1200 x 600 in a 400 x 800 area allows 400
  // sideways and nothing up or down.
  const float roomX = std::max(0.0f, (size.x - area.width) / 2);
  const float roomY = std::max(0.0f, (size.y - area.height) / 2);
  pan_ = {std::clamp(pan_.x, -roomX, roomX), std::clamp(pan_.y, -roomY, roomY)};
}

void PhotoViewer::Place() {
  RawImage* image = photo.Get();
  auto* rect = image ? image->rectTransform() : nullptr;
  if (!rect) return;
  rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = FittedSize() * zoom_;
  rect->anchoredPosition = pan_;
}

void PhotoViewer::OnBeginDrag(PointerEventData& data) {
  OnDrag(data);
}

void PhotoViewer::OnDrag(PointerEventData& data) {
  if (!Zoomed()) return;  // unzoomed, a drag is a swipe
  UiCanvas* canvas = UiCanvas::Of(gameObject());
  const float scale = canvas ? canvas->rootCanvas().scaleFactor : 1;
  // Ten pixels at canvas scale 2 move the photo 5 units; the lower bound avoids a division by
  // zero.
  pan_ = pan_ + data.delta * (1 / std::max(scale, 0.001f));
  KeepPanInside();
  Place();
}

void PhotoViewer::OnScroll(PointerEventData& data) {
  if (data.scrollDelta.y != 0) ZoomBy(std::pow(kWheelStep, data.scrollDelta.y));
}

// Two fingers: the zoom follows the change of the distance between them.
void PhotoViewer::Update() {
  if (!isOpen()) return;
  const int touches = Input::touchCount();
  // Cleared only once no finger is left, so the last finger of a pinch does not count as a swipe.
  if (touches == 0) pinchedThisGesture_ = false;
  // Forgetting the distance makes the next pinch's first frame only record one; an old distance
  // would make the zoom jump.
  if (touches != 2) {
    pinchDistance_ = 0;
    return;
  }
  pinchedThisGesture_ = true;
  const float distance = Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
  // Fingers moving from 200 to 220 pixels apart multiply the zoom by 1.1.
  if (pinchDistance_ > 0 && distance > 0) ZoomBy(distance / pinchDistance_);
  pinchDistance_ = distance;
}

void PhotoViewerTrigger::OnPointerClick(PointerEventData&) {
  PhotoViewer* target = viewer.Get();
  if (!target) return;
  const WPPostView* post = nullptr;
  for (const GameObject* up = &gameObject(); up && !post; up = up->parent()) {
    post = up->GetComponent<WPPostView>();
  }
  if (!post) return;
  std::vector<TexturePtr> photos = post->Photos();
  const auto* own = gameObject().GetComponent<RawImage>();
  const auto at = own ? std::find(photos.begin(), photos.end(), own->texture) : photos.end();
  target->Open(std::move(photos), at == photos.end() ? 0 : static_cast<int>(at - photos.begin()));
}

}  // namespace pelko
