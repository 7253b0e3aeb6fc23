/*
 * Builds a grid of spawn points and a hidden pool at start, then each frame advances a randomised
 * timer that may show one pooled copy. A copy's active flag is the pool's bookkeeping: inactive
 * means free. Points and copies are created under the same container, so a local position can be
 * copied from one to the other. A spawn resets the timer; a failed try leaves it, and a later
 * frame tries again with new draws.
 */
#include "ar/objects_spawner.h"

#include "ar/object_spawned.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/render3d/mesh_renderer.h"
#include "platform/render3d/primitives.h"

namespace pelko {

float ObjectsSpawner::Uniform(float low, float high) {
  // An empty or reversed range yields `low`, as the distribution needs ordered bounds.
  if (!(high > low)) return low;
  return std::uniform_real_distribution<float>(low, high)(random_);
}

std::size_t ObjectsSpawner::Index(std::size_t count) {
  // `count` must not be 0: count - 1 would wrap to the largest size_t.
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

void ObjectsSpawner::Behavior_Start() {
  // The order matters: the grid and the pool are parented to the container that Setup fills in.
  Setup();
  CreateSpawnPointsGrid();
  CreatePoolingObjects();
}

void ObjectsSpawner::Setup() {
  if (!container) container = &transform();
}

void ObjectsSpawner::CreateSpawnPointsGrid() {
  sizeX = std::max(sizeX, 1);
  sizeY = std::max(sizeY, 1);
  spawnsList.assign(static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY), nullptr);
  Transform* holder = container.Get();
  for (int x = 0; x < sizeX; ++x) {
    for (int y = 0; y < sizeY; ++y) {
      // Counts along y first: with sizeY 4, x 2 and y 1 give index 9.
      const int index = x * sizeY + y;
      GameObject& point = GameObject::Create("SpawnPoint" + std::to_string(index));
      if (debugSpawnsPoints) {
        point.AddComponent<MeshFilter>().mesh = Primitive(PrimitiveType::Sphere);
        point.AddComponent<MeshRenderer>();
        point.AddComponent<SphereCollider>().SetEnabled(false);
        point.transform().localScale = Vec3::One() * debugSpawnPointSize;
      }
      // Parented before it is placed, so the position is relative to the container.
      point.SetParent(holder ? &holder->gameObject() : nullptr);
      point.transform().localPosition = {static_cast<float>(x) * spacing,
                                         static_cast<float>(y) * spacing, 0};
      spawnsList[static_cast<std::size_t>(index)] = &point.transform();
    }
  }
}

void ObjectsSpawner::CreatePoolingObjects() {
  if (objectsList.empty()) Log::Info("{}: no kinds of objects to spawn", gameObject().name());
  Transform* holder = container.Get();
  for (std::size_t i = 0; i < objectsList.size(); ++i) {
    SpawnerStructure& kind = objectsList[i];
    const GameObject* original = kind.objectTemplate.Get();
    if (!original || !original->GetComponent<ObjectSpawned>()) {
      Log::Error("{}: kind {} (\"{}\") needs a template with an ObjectSpawned; it will not spawn",
                 gameObject().name(), i, kind.name);
      // The kind stays in the list and can still be drawn; this flag makes SpawnPoolingObject give
      // up on it.
      kind.canSpawn = false;
      continue;
    }
    for (int j = 0; j < kind.maxCount; ++j) {
      GameObject& copy =
          Instantiate(*original, holder ? &holder->gameObject() : nullptr, /*keepWorldPose=*/true);
      copy.SetName(kind.name + "T" + std::to_string(i) + "N" + std::to_string(j));
      copy.layer = kind.objectLayer;
      if (auto* spawned = copy.GetComponent<ObjectSpawned>()) spawned->SetTarget(target.Get());
      kind.objectsSpawned.emplace_back(&copy);
      copy.SetActive(false);
    }
  }
}

void ObjectsSpawner::Behavior_Update() {
  SpawnEnemyTimerCheck();
  IncreaseFrecuencyOverTime();
}

void ObjectsSpawner::SpawnEnemyTimerCheck() {
  if (!canSpawn) return;
  // With frecuency at 0.8 the random factor averages 0.45, so the timer needs about 2.2 s to reach
  // 1.
  timer += Time::deltaTime() * Uniform(0.1f, frecuency);
  // Drawn anew each frame: a spawn becomes possible once the timer reaches 1 and is due by 2.
  const float threshold = Uniform(1, 2);
  if (timer >= threshold && usePooling) SpawnPoolingObject();
}

void ObjectsSpawner::IncreaseFrecuencyOverTime() {
  if (!canSpawn || !increaseFrecuencyOverTime) return;
  increaseFrecuencyTimer += Time::deltaTime();
  if (increaseFrecuencyTimer < increaseFrecuencyEvery) return;
  increaseFrecuencyTimer = 0;
  frecuency += increaseFrecuencyValue;
  // A negative increase can bring the rate to 0 or below; it then restarts at 0.1.
  if (frecuency <= 0) frecuency = 0.1f;
}

void ObjectsSpawner::SpawnPoolingObject() {
  if (spawnsList.empty() || objectsList.empty()) {
    if (!reportedNothingToSpawn_) {
      Log::Info("{}: nothing to spawn (no spawn points or no kinds)", gameObject().name());
      reportedNothingToSpawn_ = true;
    }
    return;
  }
  Transform* point = spawnsList[Index(spawnsList.size())].Get();
  SpawnerStructure& kind = objectsList[Index(objectsList.size())];
  if (!kind.canSpawn || !point) return;
  for (const Ref<GameObject>& pooled : kind.objectsSpawned) {
    GameObject* copy = pooled.Get();
    if (!copy || copy->activeSelf()) continue;
    copy->SetActive(true);
    copy->transform().localPosition = point->localPosition;
    // Reset only on success, so drawing a disabled kind or one with no free copy does not cost a
    // whole interval.
    timer = 0;
    return;
  }
}

}  // namespace pelko
