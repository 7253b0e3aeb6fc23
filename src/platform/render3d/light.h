#pragma once
// The scene's light: one directional light (its forward axis is the direction the light
// travels) and the ambient light that reaches every surface. The renderer uses the first
// enabled light; with none, surfaces show their own colours unlit.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pelko {

class Light : public Behaviour {
 public:
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  Color ambientColor{0.35f, 0.35f, 0.4f, 1};

  // Null when no light is on.
  [[nodiscard]] static Light* Current();

  BOOST_DESCRIBE_CLASS(Light, (), (color, intensity, ambientColor), (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace pelko
