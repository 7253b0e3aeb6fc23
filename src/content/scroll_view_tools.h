#pragma once
// Puts a scroll view back at its start each time its object is shown: with
// `resetPositionYOnEnable` at the top, with `resetPositionXOnEnable` at the right end
// (normalised 1 on that axis).
//
//   auto& tools = scrollObject.AddComponent<ScrollViewTools>();   // takes its ScrollRect
//   tools.resetPositionYOnEnable = true;

#include <boost/describe.hpp>

#include "platform/engine/engine.h"

namespace pelko {

class ScrollRect;

class ScrollViewTools : public Behaviour {
 public:
  Ref<ScrollRect> thisScrollRect;  // unset: the ScrollRect of its own object
  bool resetPositionXOnEnable = false;
  bool resetPositionYOnEnable = false;

  void Init();

  BOOST_DESCRIBE_CLASS(ScrollViewTools, (),
                       (thisScrollRect, resetPositionXOnEnable, resetPositionYOnEnable, Init), (),
                       ())

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace pelko
