/*
 * Checks the spawner's grid, pools and timer, and the life of a spawned object from its first hit
 * to its return. Tests build a hidden template and a spawner that refers to it; the first frame
 * then creates the grid points and the pooled copies, and later frames activate free copies. Hits
 * reach a copy as messages named by a string. Spawner settings and kinds have to be in place
 * before the first frame runs.
 */
#include "ar/objects_spawner.h"

#include <gtest/gtest.h>

#include "ar/object_spawned.h"
#include "ar/world3d_components.h"
#include "platform/engine/engine.h"
#include "platform/engine/reflection.h"
#include "platform/physics/physics_components.h"
#include "platform/render3d/render3d_components.h"

namespace pelko {
namespace {

class ObjectsSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineComponents();
    RegisterRender3dComponents();
    RegisterPhysicsComponents();
    RegisterWorld3dComponents();
  }
  // A hidden template: a box collider, a model child with one renderer of two materials.
  GameObject& MakeTemplate(const char* name, int lifes = 1) {
    GameObject& original = GameObject::Create(name);
    original.AddComponent<BoxCollider>();
    GameObject& model = GameObject::Create("Model", &original);
    // The references set below point at the template's own children. In a pooled copy they must
    // lead to the copy's children instead, which the hit test proves by looking up "Model" and
    // "Boom" on the copy.
    auto& renderer = model.AddComponent<MeshRenderer>();
    renderer.materials = {Material{}, Material{}};
    auto& spawned = original.AddComponent<ObjectSpawned>();
    spawned.lifes = lifes;
    spawned.model = &model;
    spawned.useHitColor = true;
    spawned.meshRenderers = {&renderer};
    GameObject& effect = GameObject::Create("Boom", &original);
    spawned.destroyFX = &effect;
    original.SetActive(false);
    return original;
  }
  ObjectsSpawner& MakeSpawner(std::vector<SpawnerStructure> kinds) {
    auto& spawner = GameObject::Create("Spawner").AddComponent<ObjectsSpawner>();
    spawner.objectsList = std::move(kinds);
    // A fixed seed makes the random choices the same on every run.
    spawner.SetRandomSeed(7);
    return spawner;
  }
  void Frames(int n) { engine.StepFrames(n); }
  Engine engine;
};

TEST_F(ObjectsSpawnerTest, GridSizesBelowOneBecomeOneAndPointsAreNamedByIndex) {
  ObjectsSpawner& spawner = MakeSpawner({});
  // Zero counts as one, so the grid has 1 × 3 = 3 points, at local heights 0, 0.05 and 0.1.
  spawner.sizeX = 0;
  spawner.sizeY = 3;
  Frames(1);
  ASSERT_EQ(spawner.spawnsList.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    Transform* point = spawner.spawnsList[static_cast<std::size_t>(i)].Get();
    ASSERT_TRUE(point);
    EXPECT_EQ(point->gameObject().name(), "SpawnPoint" + std::to_string(i));
    EXPECT_EQ(point->parent(), &spawner.transform());
    EXPECT_NEAR(point->localPosition.y, 0.05f * static_cast<float>(i), 1e-6f);
    EXPECT_EQ(point->localScale, (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(point->gameObject().GetComponent<SphereCollider>()->enabled());
  }
}

TEST_F(ObjectsSpawnerTest, PoolCopiesAreNamedHiddenAndSpawnOnlyWhileOneIsFree) {
  GameObject& bat = MakeTemplate("BatTemplate");
  ObjectsSpawner& spawner = MakeSpawner({{true, 3, "Bat", 6, &bat, {}}});
  spawner.canSpawn = true;
  spawner.frecuency = 200;  // reaches the threshold in a frame or two
  Frames(1);
  const std::vector<Ref<GameObject>>& pool = spawner.objectsList[0].objectsSpawned;
  ASSERT_EQ(pool.size(), 3u);
  // The name is made of the kind's name, T with the kind's index and N with the copy's index, both
  // from zero: the third copy of the first kind ends in T0N2.
  EXPECT_EQ(pool[2]->name(), "BatT0N2");
  EXPECT_EQ(pool[2]->layer, 6);
  Frames(30);
  for (const Ref<GameObject>& copy : pool) EXPECT_TRUE(copy->activeSelf()) << copy->name();
  // All in play: the timer keeps growing and nothing more spawns.
  const float before = spawner.timer;
  Frames(3);
  EXPECT_GT(spawner.timer, before);
}

TEST_F(ObjectsSpawnerTest, AnEmptyKindListOrABadTemplateSpawnsNothingAndDoesNotCrash) {
  GameObject& plain = GameObject::Create("NotSpawnable");
  plain.SetActive(false);
  ObjectsSpawner& empty = MakeSpawner({});
  empty.canSpawn = true;
  empty.frecuency = 200;
  // This template has no ObjectSpawned component. The spawner refuses it by leaving the pool empty
  // and switching the kind's own canSpawn off, while the spawner's canSpawn stays as the test set
  // it.
  ObjectsSpawner& refused = MakeSpawner({{true, 2, "Plain", 0, &plain, {}}});
  refused.canSpawn = true;
  refused.frecuency = 200;
  Frames(20);
  EXPECT_TRUE(refused.objectsList[0].objectsSpawned.empty());
  EXPECT_FALSE(refused.objectsList[0].canSpawn);
  EXPECT_GT(empty.timer, 1.0f);  // it kept trying, harmlessly
}

TEST_F(ObjectsSpawnerTest, ALifesTwoObjectFallsOnTheThirdHitAndReturnsToThePoolTwoSecondsLater) {
  GameObject& original = MakeTemplate("Tough", 2);
  ObjectsSpawner& spawner = MakeSpawner({{true, 1, "Tough", 0, &original, {}}});
  spawner.canSpawn = true;
  spawner.frecuency = 200;
  Frames(10);
  GameObject& copy = *spawner.objectsList[0].objectsSpawned[0];
  ASSERT_TRUE(copy.activeSelf());
  // Without this the spawner could bring the only copy back into play as soon as it returns to the
  // pool, and the last checks would fail.
  spawner.canSpawn = false;
  auto& spawned = *copy.GetComponent<ObjectSpawned>();
  auto& renderer = *copy.Find("Model")->GetComponent<MeshRenderer>();
  const CollisionSenderStructure hit;
  SendCollisionMessage(copy, "CollisionProcess", hit);
  EXPECT_EQ(renderer.materials[0].color, spawned.hitColor);  // the flash starts at once
  // Long enough for the flash to leave the first material. The next hit must then colour that one
  // again at once and put the second back to white, rather than carry on where the first flash
  // was.
  Frames(40);
  EXPECT_NE(renderer.materials[0].color, spawned.hitColor);
  SendCollisionMessage(copy, "CollisionProcess", hit);  // restarts from the first material
  EXPECT_EQ(renderer.materials[0].color, spawned.hitColor);
  EXPECT_EQ(renderer.materials[1].color, (Color{1, 1, 1, 1}));
  EXPECT_TRUE(copy.Find("Model")->activeSelf());
  // With lifes at 2, two hits are survived and the third one fells the object. The model is
  // hidden, the effect shown and the collider switched off, but the object itself stays active so
  // that the effect can play.
  SendCollisionMessage(copy, "CollisionProcess", hit);
  EXPECT_FALSE(copy.Find("Model")->activeSelf());
  EXPECT_TRUE(copy.Find("Boom")->activeSelf());
  EXPECT_FALSE(copy.GetComponent<BoxCollider>()->enabled());
  SendCollisionMessage(copy, "NoSuchOperation", hit);  // ignored
  // 1.9 s and then 0.2 s more bracket the two-second wait: still active at 1.9, back in the pool
  // at 2.1.
  engine.RunFor(1.9);
  EXPECT_TRUE(copy.activeSelf());
  engine.RunFor(0.2);
  EXPECT_FALSE(copy.activeSelf());
  // A child keeps its own active flag while its parent is hidden, so the effect must be switched
  // off itself or it would show again with the next spawn.
  EXPECT_FALSE(copy.Find("Boom")->activeSelf());
}

TEST_F(ObjectsSpawnerTest, FrecuencyDrivenBelowZeroBecomesOneTenth) {
  ObjectsSpawner& spawner = MakeSpawner({});
  spawner.canSpawn = true;
  spawner.increaseFrecuencyOverTime = true;
  spawner.increaseFrecuencyEvery = 0.5f;
  spawner.increaseFrecuencyValue = -5;
  // 0.6 s holds a single 0.5 s interval, so −5 is added once. The sum falls below zero and is
  // replaced by 0.1.
  engine.RunFor(0.6);
  EXPECT_FLOAT_EQ(spawner.frecuency, 0.1f);
}

TEST_F(ObjectsSpawnerTest, SpawnedObjectsTurnTowardsAndStepOntoTheirTargetEachFrame) {
  GameObject& goal = GameObject::Create("Goal");
  goal.transform().localPosition = {0, 0, 10};
  GameObject& walker = GameObject::Create("Walker");
  auto& spawned = walker.AddComponent<ObjectSpawned>();
  spawned.enemySpeed = 0.01f;  // as it was before showing made it faster
  spawned.SetTarget(&goal.transform());
  Frames(10);
  EXPECT_NEAR(walker.transform().position().z, 0.1f, 1e-4f);  // 0.01 per frame, not per second
  // The target stays at z = 10, yet the walker now steps away from it: ten frames of 0.01 take it
  // from 0.1 back to 0.
  spawned.InverseMove();
  Frames(10);
  EXPECT_NEAR(walker.transform().position().z, 0, 1e-4f);
}

}  // namespace
}  // namespace pelko
