#pragma once
// Lays out a grid of spawn points and a pool of copies per kind, then, at a randomised
// rate, shows a free copy of a random kind at a random spawn point. Copies come back to the
// pool by hiding themselves (ObjectSpawned).
//
// Set-up refuses what would break spawning, with one error line each and nothing spawned
// for it: a kind without a template, or whose template has no ObjectSpawned. An empty kind
// list spawns nothing (one log line, at start).

#include <random>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace pelko {

struct SpawnerStructure {
  bool canSpawn = false;
  int maxCount = 0;
  std::string name;
  int objectLayer = 0;
  Ref<GameObject> objectTemplate;
  std::vector<Ref<GameObject>> objectsSpawned;
};
BOOST_DESCRIBE_STRUCT(SpawnerStructure, (),
                      (canSpawn, maxCount, name, objectLayer, objectTemplate, objectsSpawned))

enum class SpawnObjectMode { Loop = 0, Random = 1 };
BOOST_DESCRIBE_ENUM(SpawnObjectMode, Loop, Random)

class ObjectsSpawner : public Behaviour {
 public:
  bool canSpawn = false;
  Ref<Transform> container;
  Ref<Transform> target;
  bool useXAxis = true, useYAxis = true, useZAxis = true;
  int sizeX = 4;
  int sizeY = 4;
  float spacing = 0.05f;
  float frecuency = 0.8f;
  bool increaseFrecuencyOverTime = false;
  float increaseFrecuencyTimer = 0;
  float increaseFrecuencyEvery = 10;
  float increaseFrecuencyValue = 0.1f;
  float timer = 0;
  SpawnObjectMode spawnObjectMode = SpawnObjectMode::Loop;
  std::vector<Ref<Transform>> spawnsList;
  bool debugSpawnsPoints = true;
  float debugSpawnPointSize = 0.5f;
  bool usePooling = true;
  std::vector<SpawnerStructure> objectsList;

  void Behavior_Start();
  void Behavior_Update();
  void Setup();
  void CreateSpawnPointsGrid();
  void CreatePoolingObjects();
  void SpawnEnemyTimerCheck();
  void SpawnPoolingObject();
  void IncreaseFrecuencyOverTime();
  // For tests and replays: the draws that follow come from this seed.
  void SetRandomSeed(unsigned seed) { random_.seed(seed); }

  BOOST_DESCRIBE_CLASS(ObjectsSpawner, (),
                       (canSpawn, container, target, useXAxis, useYAxis, useZAxis, sizeX, sizeY,
                        spacing, frecuency, increaseFrecuencyOverTime, increaseFrecuencyTimer,
                        increaseFrecuencyEvery, increaseFrecuencyValue, timer, spawnObjectMode,
                        debugSpawnsPoints, debugSpawnPointSize, usePooling, objectsList),
                       (), ())

 protected:
  void Start() override { Behavior_Start(); }
  void Update() override { Behavior_Update(); }

 private:
  float Uniform(float low, float high);
  std::size_t Index(std::size_t count);
  std::mt19937 random_{std::random_device{}()};
  bool reportedNothingToSpawn_ = false;
};

}  // namespace pelko
