#pragma once
// Pull-to-refresh for a scroll view. When the content is dragged far enough past its start
// (vertical: the content's anchored y below -400; horizontal: the normalised x below -0.1)
// it fires `OnRequestRefresh` once, then eases the content back to rest over about a second
// and only then arms again. In vertical mode an optional indicator (with a CanvasGroup)
// fades in while the pull goes past -100, fully opaque at the request point.
//
//   auto& refresh = list.AddComponent<ScrollViewOnDragForRefresh>();
//   refresh.thisScrollRect = &scroll;  refresh.thisContent = scroll.content;
//   refresh.dragForRefreshIconImage = &indicator;   // a child of the list named
//                                                   // "DragForRefreshIconImageContainer"
//   ... the scene binds OnRequestRefresh to the feed's ShowPosts
//
// The event list fires only when it has scene-configured entries (listeners added at run
// time alone do not make a request worth firing). Ownership: every reference is the scene's.

#include <boost/describe.hpp>
#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "platform/engine/math.h"

namespace pelko {

class RectTransform;
class ScrollRect;

class ScrollViewOnDragForRefresh : public Behaviour {
 public:
  enum class OrientationDragForRefresh : std::int32_t { Vertical = 0, Horizontal = 1 };
  BOOST_DESCRIBE_NESTED_ENUM(OrientationDragForRefresh, Vertical, Horizontal)

  // Content units (vertical) and normalised position (horizontal) past which a pull counts.
  static constexpr float kVerticalRequestY = -400;
  static constexpr float kHorizontalRequestX = -0.1f;
  static constexpr float kIndicatorShowY = -100;
  static constexpr float kReturnSeconds = 1.01f;

  Ref<ScrollRect> thisScrollRect;
  Ref<RectTransform> thisContent;  // unset: the scroll view's content
  Vec2 currentDragValue;
  Vec2 currentPositionValue;
  OrientationDragForRefresh currentOrientationDragForRefresh = OrientationDragForRefresh::Vertical;
  bool canRequestRefresh = true;
  Ref<GameObject> dragForRefreshIconImage;
  EventList<> OnRequestRefresh;

  void CheckRequestRefresh(Vec2 dragValue);
  Routine ResetDragPosition();

  BOOST_DESCRIBE_CLASS(ScrollViewOnDragForRefresh, (),
                       (thisScrollRect, thisContent, currentOrientationDragForRefresh,
                        canRequestRefresh, dragForRefreshIconImage, OnRequestRefresh),
                       (), ())

 protected:
  void Start() override;

 private:
  [[nodiscard]] RectTransform* Content() const;
  void FollowWithIndicator(float contentY);

  RoutineHandle returnToRest_;
};

}  // namespace pelko
