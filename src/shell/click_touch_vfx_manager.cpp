/*
 * Turns pointer presses into a temporary visual copy and a restarted sound. Each frame's update
 * polls the buttons and hands the pointer position, with `depth` as z, to GenerateVFX, which
 * places the copy and starts a routine to remove it.
 */
#include "shell/click_touch_vfx_manager.h"

#include "platform/engine/instantiate.h"
#include "platform/input/input.h"
#include "platform/render3d/camera.h"
#include "platform/widgets/screen_size.h"

namespace pelko {

void ClickTouchVFXManager::Start() {
  Behavior_Start();
}

void ClickTouchVFXManager::Update() {
  Behavior_Update();
}

void ClickTouchVFXManager::Behavior_Start() {
  if (!mainCamera) mainCamera = Camera::main();
  if (AudioSource* source = SfxAudioSource.Get()) source->SetVolume(volume);
}

void ClickTouchVFXManager::Behavior_Update() {
  ClickCheck();
}

void ClickTouchVFXManager::ClickCheck() {
  // Both buttons going down in one frame still give a single effect.
  if (!Input::GetMouseButtonDown(0) && !Input::GetMouseButtonDown(1)) return;
  const Vec2 pointer = Input::mousePosition();
  GenerateVFX({pointer.x, pointer.y, depth});
}

void ClickTouchVFXManager::TouchCheck() {
  if (Input::touchCount() == 0) return;
  const Vec2 touch = Input::GetTouch(0).position;
  GenerateVFX({touch.x, touch.y, depth});
}

Vec3 ClickTouchVFXManager::ScreenToWorldPoint(Vec3 screen) {
  // Looked up again here in case no camera existed at start or the earlier one is gone.
  if (!mainCamera) mainCamera = Camera::main();
  const Camera* camera = mainCamera.Get();
  if (!camera) return {screen.x, screen.y, 0};
  const Camera::Ray ray =
      camera->ScreenPointToRay({screen.x, screen.y}, static_cast<float>(Screen::width()),
                               static_cast<float>(Screen::height()));
  // The screen point's z is the distance along the camera's view direction.
  const Vec3 forward = camera->transform().forward();
  // Dividing by the ray's share along the view direction keeps off-centre points at the same
  // depth. With depth 0.1 and a share of 0.5 the ray is followed for 0.2, which is 0.1 forward.
  const float along =
      ray.direction.x * forward.x + ray.direction.y * forward.y + ray.direction.z * forward.z;
  const float distance = along > 0 ? screen.z / along : screen.z;
  return ray.origin + ray.direction * distance;
}

void ClickTouchVFXManager::GenerateVFX(Vec3 position) {
  const Vec3 at = useWorldPoint ? ScreenToWorldPoint(position) : Vec3{position.x, position.y, 0};
  if (const GameObject* prefab = vfxPrefab.Get()) {
    GameObject& effect = Instantiate(*prefab, vfxContainer.Get());
    effect.transform().SetPosition(at);
    effect.transform().SetRotation(Quat{});
    effect.transform().localScale = Vec3::One();
    effect.SetActive(true);
    // An inactive manager runs no removal routine, so the copy is destroyed at once instead of
    // being left behind.
    if (gameObject().activeInHierarchy()) {
      StartRoutine(DestroyLater(Ref<GameObject>(&effect), destroyTimer));
    } else {
      Destroy(effect);
    }
  }
  if (AudioSource* source = SfxAudioSource.Get()) {
    source->Stop();
    source->clip = SfxAudioClip;
    source->Play();
  }
}

Routine ClickTouchVFXManager::DestroyLater(Ref<GameObject> effect, float seconds) {
  co_await WaitForSeconds(seconds);
  // The weak reference covers a copy that was destroyed during the wait, for example along with
  // its container.
  if (GameObject* live = effect.Get()) Destroy(*live);
}

}  // namespace pelko
