/*
 * Checks the order and timing of behaviour callbacks, of deferred destruction and of scene
 * replacement. Recorder writes a line for each callback into the vector that journal points to,
 * and the tests step the engine by hand and compare the lines. Callbacks can run inside
 * AddComponent and SetActive as well as during a step, so lines may appear before the first frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace pelko {
namespace {

// A global, because AddComponent builds the Recorder itself and Awake runs before a test could
// hand it a vector.
std::vector<std::string>* journal = nullptr;

class Recorder : public Behaviour {
 public:
  // On an active object, changing it after AddComponent affects later lines only; Awake and
  // OnEnable have by then been written as "r".
  std::string label = "r";

 protected:
  void Awake() override { journal->push_back(label + ".Awake"); }
  void OnEnable() override { journal->push_back(label + ".OnEnable"); }
  void Start() override { journal->push_back(label + ".Start"); }
  void Update() override { journal->push_back(label + ".Update"); }
  void LateUpdate() override { journal->push_back(label + ".LateUpdate"); }
  void OnDisable() override { journal->push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal->push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { journal = &lines; }
  std::vector<std::string> lines;  // declared first: the engine's teardown still writes here
  Engine engine;
};

TEST_F(LifecycleTest, AwakeAndEnableAtOnceThenStartBeforeTheFirstUpdate) {
  GameObject::Create("A").AddComponent<Recorder>();
  EXPECT_EQ(lines, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  engine.Step(1 / 60.f);
  EXPECT_EQ(lines, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                             "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenFirstActivated) {
  GameObject& parent = GameObject::Create("Parent");
  parent.SetActive(false);
  GameObject::Create("Child", &parent).AddComponent<Recorder>();
  engine.Step(1 / 60.f);
  EXPECT_TRUE(lines.empty());
  parent.SetActive(true);
  EXPECT_EQ(lines, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  parent.SetActive(false);
  // Awake isn't repeated on a second activation; OnEnable is.
  parent.SetActive(true);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsNotUpdatedAndStartsWhenEnabled) {
  auto& recorder = GameObject::Create("A").AddComponent<Recorder>();
  recorder.SetEnabled(false);
  // Drops the Awake, OnEnable and OnDisable lines already written, so that what follows shows
  // Start still waiting for the first enabled frame.
  lines.clear();
  engine.StepFrames(2);
  EXPECT_TRUE(lines.empty());
  recorder.SetEnabled(true);
  engine.Step(1 / 60.f);
  EXPECT_EQ(lines, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectsRefReadsEmptyAtOnceAndDeletionWaitsForFrameEnd) {
  GameObject& object = GameObject::Create("A");
  auto& recorder = object.AddComponent<Recorder>();
  Ref<Recorder> ref(&recorder);
  Ref<GameObject> objectRef(&object);
  engine.Step(1 / 60.f);
  lines.clear();
  Destroy(object);
  // Destroy only queues the object, but references stop resolving right away, so code later in the
  // same frame can't reach it through them.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objectRef);
  EXPECT_NE(engine.ActiveScene().roots().size(), 0u);  // still there until the frame ends
  engine.Step(1 / 60.f);
  EXPECT_EQ(lines, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_TRUE(engine.ActiveScene().roots().empty());
}

TEST_F(LifecycleTest, DestroyingParentAndChildInOneFrameDeletesEachOnce) {
  GameObject& parent = GameObject::Create("P");
  GameObject& child = GameObject::Create("C", &parent);
  child.AddComponent<Recorder>().label = "c";
  Destroy(child);
  // The child is queued itself and also goes with its parent, yet its OnDestroy must run a single
  // time.
  Destroy(parent);
  engine.Step(1 / 60.f);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "c.OnDestroy"), 1);
  EXPECT_TRUE(engine.ActiveScene().roots().empty());
}

TEST_F(LifecycleTest, SurvivorRootKeepsItsChildrenAcrossSceneReplacement) {
  GameObject& group = GameObject::Create("Group");
  GameObject& member = GameObject::Create("Member", &group);
  GameObject& other = GameObject::Create("Other");
  Ref<GameObject> memberRef(&member), otherRef(&other);
  engine.DontDestroyOnLoad(group);
  engine.ReplaceScenes(engine.CreateScene("Next"));
  // Member was not named in the call; it survives through its root.
  EXPECT_TRUE(memberRef);
  EXPECT_FALSE(otherRef);
  EXPECT_EQ(engine.ActiveScene().name(), "Next");
}

TEST_F(LifecycleTest, ChildCannotBeKeptAliveOnItsOwn) {
  GameObject& parent = GameObject::Create("Parent");
  Ref<GameObject> child(&GameObject::Create("Child", &parent));
  // Doesn't keep an object that has a parent, so the child goes with its scene.
  engine.DontDestroyOnLoad(*child);
  engine.ReplaceScenes(engine.CreateScene("Next"));
  EXPECT_FALSE(child);
}

}  // namespace
}  // namespace pelko
