/*
 * Sizes root canvases to the screen, computes their scale, and folds canvas group settings over an
 * object's ancestors. Enabling a canvas fits its rectangle and then registers it with the engine's
 * UiSystem; disabling takes it out. Lookups walk from an object towards the root and count only
 * components that are active and enabled, so switching a canvas off can turn one nested in it into
 * a root.
 */
#include "platform/widgets/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/screen_size.h"
#include "platform/widgets/ui_system.h"

namespace pelko {

bool UiCanvas::isRootCanvas() const {
  const GameObject* up = gameObject().parent();
  return !up || !Of(*up);
}

UiCanvas& UiCanvas::rootCanvas() {
  UiCanvas* root = this;
  // Climbs to the top without stopping at the first hit, so the outermost enabled canvas is
  // returned.
  for (const GameObject* up = gameObject().parent(); up; up = up->parent()) {
    if (UiCanvas* found = up->GetComponent<UiCanvas>(); found && found->isActiveAndEnabled()) {
      root = found;
    }
  }
  return *root;
}

UiCanvas* UiCanvas::Of(const GameObject& object) {
  for (const GameObject* node = &object; node; node = node->parent()) {
    if (UiCanvas* found = node->GetComponent<UiCanvas>(); found && found->isActiveAndEnabled()) {
      return found;
    }
  }
  return nullptr;
}

void UiCanvas::UpdateRootRect() {
  if (!isRootCanvas()) return;
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
      scaler && scaler->isActiveAndEnabled()) {
    scaleFactor = scaler->ScaleFor(screen);
  }
  // Written as a negated comparison so that NaN is caught along with zero and negative values; the
  // scale divides the screen size below.
  if (!(scaleFactor > 0)) scaleFactor = 1;
  auto* rect = dynamic_cast<RectTransform*>(&transform());
  if (!rect) rect = &gameObject().AddComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->pivot = {0.5f, 0.5f};
  // A 540 × 960 screen at scale 0.5 gives a rectangle of 1080 × 1920 units, centred at pixel (270,
  // 480). The size is in canvas units but the position in pixels, as localScale enlarges the
  // rectangle about its pivot and does not touch its position.
  rect->sizeDelta = {screen.x / scaleFactor, screen.y / scaleFactor};
  rect->anchoredPosition = {screen.x / 2, screen.y / 2};
  rect->localRotation = {};
  rect->localScale = {scaleFactor, scaleFactor, 1};
  // Comes last so that it works from the values set above.
  rect->SyncLocalPosition();
}

void UiCanvas::OnEnable() {
  UpdateRootRect();
  UiSystem::Of(Engine::Current()).AddCanvas(*this);
}

void UiCanvas::OnDisable() {
  // Uses Find because Of would create a system just to remove from it. RemoveCanvas may delete the
  // system, so the pointer must not be used afterwards.
  if (UiSystem* system = UiSystem::Find(Engine::Current())) system->RemoveCanvas(*this);
}

Rect UiCanvas::PixelAdjustRect(RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  const Vec3 low = InverseTransformPoint(
      rect, {std::round(corners[0].x), std::round(corners[0].y), corners[0].z});
  const Vec3 high = InverseTransformPoint(
      rect, {std::round(corners[2].x), std::round(corners[2].y), corners[2].z});
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

float CanvasScaler::ScaleFor(Vec2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes halving and doubling weigh the same. For a 1080 × 1920 reference on
  // a 540 × 1920 screen the logs are -1 and 0, so a match of 0.5 gives 2^-0.5, about 0.71. A zero
  // screen side yields zero or NaN, which UpdateRootRect replaces with 1.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

namespace {
// Folds `step` over the enabled groups from the object up, stopping after a group that
// ignores its parents.
template <typename T, typename Step>
T FoldGroups(const GameObject& object, T start, Step step) {
  T value = start;
  for (const GameObject* node = &object; node; node = node->parent()) {
    bool stop = false;
    for (CanvasGroup* group : node->GetComponents<CanvasGroup>()) {
      if (!group->isActiveAndEnabled()) continue;
      value = step(value, *group);
      // Only noted here, so that every enabled group on this object is folded before the walk
      // ends. Alpha 0.5 under a parent's 0.8 gives 0.4, but stays 0.5 if the inner group ignores
      // its parents.
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return value;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  return FoldGroups(object, 1.0f, [](float a, const CanvasGroup& g) { return a * g.alpha; });
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
  return FoldGroups(object, true,
                    [](bool on, const CanvasGroup& g) { return on && g.interactable; });
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
  return FoldGroups(object, true,
                    [](bool on, const CanvasGroup& g) { return on && g.blocksRaycasts; });
}

}  // namespace pelko
