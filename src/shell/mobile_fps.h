#pragma once
// A frames-per-second counter for the top right corner of the screen. Every `frequency`
// seconds it sets `fps` to "FPS: N", N being the frames of that period over its real
// duration, rounded to the nearest whole number (halves to the even one); until the first
// period has passed `fps` is empty, so nothing shows.
//
// Drawing: `fps` is drawn as a label in LabelRect(), a rectangle in screen pixels from the
// top left corner, by the screen's immediate-mode pass.
//
//   auto& counter = GameObject::Create("Fps").AddComponent<MobileFps>();
//   engine.RunFor(1.0);   // counter.fps == "FPS: 60"

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace pelko {

class MobileFps : public Behaviour {
 public:
  int FramesPerSec = 0;  // kept for scenes; the counter does not use it
  float frequency = 1;
  std::string fps;

  // x = screen width - 100, y = 10, 150 × 20, in pixels from the top left.
  [[nodiscard]] static Rect LabelRect();

  BOOST_DESCRIBE_CLASS(MobileFps, (), (FramesPerSec, frequency, fps), (), ())

 protected:
  void Start() override;

 private:
  Routine FPS();
};

}  // namespace pelko
