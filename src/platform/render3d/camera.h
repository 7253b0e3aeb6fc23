#pragma once
// A 3D camera: perspective projection and how it starts its picture. Every frame the
// screen draws, in depth order (lowest first), each enabled camera whose object is active,
// then the user interface on top (frame_composer.h). While no camera is on, the screen
// does no 3D work at all.
//
// The main camera is the first enabled camera whose object is tagged "MainCamera".
//
// Background: a camera whose clearFlags is SolidColor starts from `backgroundColor`, or,
// when `backgroundTexture` is set, from that picture scaled to cover the view (centred,
// cropped, aspect kept). The AR camera image goes there: the AR section sets the texture
// each frame (bumping its version when the pixels change) and the 3D content draws over
// it. Depth keeps what earlier cameras drew and clears only the depth buffer; Nothing
// keeps both.
//
//   auto& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
//   camera.gameObject().tag = "MainCamera";
//   camera.backgroundTexture = arFrame;               // the AR camera's picture

#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/media/texture.h"

namespace pelko {

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };
BOOST_DESCRIBE_ENUM(CameraClearFlags, SolidColor, Depth, Nothing)

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  TexturePtr backgroundTexture;
  float depth = 0;
  int cullingMask = -1;  // bit n set: objects on layer n are drawn

  // Null when there is none.
  [[nodiscard]] static Camera* main();
  // Enabled cameras on active objects, in depth order.
  [[nodiscard]] static std::vector<Camera*> allCameras();

  // A point on the screen (pixels, origin bottom-left, of a screen `width` × `height`) as
  // a world-space ray from the camera's position.
  struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
  };
  [[nodiscard]] Ray ScreenPointToRay(Vec2 screen, float width, float height) const;
  // Where a world point shows on that screen (pixels, origin bottom-left); none when it is
  // behind the camera.
  [[nodiscard]] std::optional<Vec2> WorldToScreenPoint(Vec3 world, float width, float height) const;

  BOOST_DESCRIBE_CLASS(Camera, (),
                       (fieldOfView, nearClipPlane, farClipPlane, clearFlags, backgroundColor,
                        backgroundTexture, depth, cullingMask),
                       (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace pelko
