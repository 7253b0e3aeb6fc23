/*
 * Makes the strip endless by moving its slides, not by copying them. LoopSystem_Start collects the
 * slides and listens to the scroll view; the first scroll event measures the spacing and switches
 * the layout components off; after that, slides that have gone too far out are carried to the
 * opposite end. The distances rest on the gap between the first two slides, so the slides must be
 * evenly spaced.
 */
#include "content/o_slideshow.h"
#include "content/o_slideshow_detail.h"
#include "platform/engine/log.h"

// The endless loop: slides that scroll out past one end are moved to the other.

namespace pelko {

using slideshow_detail::EnableIfSet;

void OSlideshow::LoopSystem_Start() {
  ScrollRect* scroll = _scrollRect.Get();
  if (!scroll) {
    Log::Error("OSlideshow '{}': no ScrollRect component found, the endless loop is off",
               gameObject().name());
    return;
  }
  // Removing first keeps a repeated start from leaving two listeners.
  scroll->onValueChanged.RemoveListener(this, &OSlideshow::OnScroll);
  scroll->onValueChanged.AddListener(this, &OSlideshow::OnScroll);
  // Other movement types would hold the strip within its ends or pull it back.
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

// Reads the spacing while the layout still holds, then turns the layout components off, since they
// would put wrapped slides back in their places. Five slides 800 apart give an offset of 800 and a
// margin of 5 * 800 * 0.5 = 2000, half the strip.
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
      // With five unscaled slides 800 apart and a threshold of 100, a slide at 2101 jumps 4000
      // left to -1899, still inside the -2000 limit. The threshold keeps a slide from bouncing
      // between the two ends.
      if (local.x > _disableMarginX + _treshold) {
        _newAnchoredPosition = item->anchoredPosition;
        _newAnchoredPosition.x -= count * _recordOffsetX;
        item->anchoredPosition = _newAnchoredPosition;
        // The sibling order is turned along with the positions. The loop walks loopItems, which
        // keeps its own order, so this does not disturb it.
        holder.Child(holder.ChildCount() - 1).SetSiblingIndex(0);
      } else if (local.x < -_disableMarginX) {
        _newAnchoredPosition = item->anchoredPosition;
        _newAnchoredPosition.x += count * _recordOffsetX;
        item->anchoredPosition = _newAnchoredPosition;
        holder.Child(0).SetAsLastSibling();
      }
    } else if (_isVertical) {
      // Up is positive, so the offset was taken as first minus second, which is positive for
      // slides laid out downwards.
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

}  // namespace pelko
