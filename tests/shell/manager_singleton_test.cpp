/*
 * Checks how two singleton bases hold on to one instance: a manager base that registers as it
 * wakes, destroys later copies and can outlive scene changes, and a generic singleton that can
 * also search for its instance on first use. The tests swap scenes through ChangeScene and then
 * read the static instance. Those static members belong to the classes and not to the fixture's
 * engine, so a test that leaves the search flag changed has to put it back for the tests after it.
 */
#include "shell/manager_singleton.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "shell/singleton.h"
#include "shell/survivors.h"

namespace pelko {
namespace {

// Each subclass passes itself to the base template and so gets a static Instance of its own; Audio
// and Timers do not compete for one slot.
class Audio : public Manager<Audio> {};
class Timers : public Manager<Timers, SingletonForm::Root> {};

struct ManagerSingletonTest : ::testing::Test {
  Engine engine;
  void ChangeScene() { engine.ReplaceScenes(engine.CreateScene("Next")); }
};

TEST_F(ManagerSingletonTest, FirstManagerBecomesInstanceAndSurvivesSceneChanges) {
  auto& first = GameObject::Create("Audio").AddComponent<Audio>();
  EXPECT_EQ(Audio::Instance.Get(), &first);
  ChangeScene();
  EXPECT_EQ(Audio::Instance.Get(), &first);
}

TEST_F(ManagerSingletonTest, TwoNewCopiesInALoadedSceneDestroyTheirWholeObjects) {
  auto& survivor = GameObject::Create("Audio").AddComponent<Audio>();
  ChangeScene();
  GameObject& copyA = GameObject::Create("AudioA");
  GameObject& child = GameObject::Create("Child", &copyA);
  copyA.AddComponent<Audio>();
  GameObject& copyB = GameObject::Create("AudioB");
  copyB.AddComponent<Audio>();
  // The copies woke and were destroyed inside AddComponent, so the refs read empty before any
  // frame has run, and the child has gone with its parent.
  Ref<GameObject> a(&copyA), b(&copyB), c(&child);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c);
  engine.Step(1 / 60.f);
  EXPECT_EQ(Audio::Instance.Get(), &survivor);
  // No remains of the copies are left in the new scene, and the survivor is not listed among its
  // roots either.
  EXPECT_TRUE(engine.ActiveScene().roots().empty());
}

TEST_F(ManagerSingletonTest, StandardFormUnderAnotherNodeLivesAndDiesWithIt) {
  GameObject& holder = GameObject::Create("Holder");
  GameObject::Create("Audio", &holder).AddComponent<Audio>();
  ChangeScene();
  EXPECT_FALSE(Audio::Instance);

  GameObject& group = GameObject::Create("Group");
  // The group is what outlives the change here; the manager is kept because it sits beneath it,
  // whereas the plain holder above took its manager down with it.
  group.AddComponent<DontDestroyGroup>();
  auto& grouped = GameObject::Create("Audio", &group).AddComponent<Audio>();
  ChangeScene();
  EXPECT_EQ(Audio::Instance.Get(), &grouped);
}

TEST_F(ManagerSingletonTest, RootFormKeepsItsTreeWhateverItsParent) {
  GameObject& canvas = GameObject::Create("Canvas");
  // The canvas carries no DontDestroyGroup, yet the manager is still there after the change: the
  // Root form does not depend on its parent being kept.
  auto& timers = GameObject::Create("Timers", &canvas).AddComponent<Timers>();
  ChangeScene();
  EXPECT_EQ(Timers::Instance.Get(), &timers);
}

TEST_F(ManagerSingletonTest, ManagerNotMarkedToSurviveGoesWithItsSceneAndTheNextTakesOver) {
  GameObject& object = GameObject::Create("Audio");
  object.SetActive(false);
  // The flag has to be cleared while the object is inactive, before the manager wakes and acts on
  // it.
  object.AddComponent<Audio>().dontDestroyOnLoad = false;
  object.SetActive(true);
  ChangeScene();
  EXPECT_FALSE(Audio::Instance);
  auto& next = GameObject::Create("Audio").AddComponent<Audio>();
  EXPECT_EQ(Audio::Instance.Get(), &next);
}

TEST_F(ManagerSingletonTest, DestroyedManagerReadsEmptyAtOnce) {
  auto& audio = GameObject::Create("Audio").AddComponent<Audio>();
  Destroy(audio.gameObject());
  EXPECT_FALSE(Audio::Instance);
}

class Toolbox : public Singleton<Toolbox> {};

// Overrides the creation step without registering, so only the lazy lookup can find it.
class LazyToolbox : public Singleton<LazyToolbox> {
 protected:
  void Awake() override {}
};

TEST_F(ManagerSingletonTest, GenericSingletonFindsItsOnlyInstanceLazilyAndKeepsIt) {
  auto& box = GameObject::Create("Toolbox").AddComponent<LazyToolbox>();
  // IsInitialized reports without searching; the call to Instance() on the next line is what finds
  // the box.
  EXPECT_FALSE(LazyToolbox::IsInitialized());
  EXPECT_EQ(LazyToolbox::Instance(), &box);
  ChangeScene();
  // Awake did nothing for this object, so it is the lookup that also made it outlast the scene
  // change.
  EXPECT_EQ(LazyToolbox::Instance(), &box);
}

TEST_F(ManagerSingletonTest, GenericSingletonLookupWithTwoCandidatesChoosesNoneOnce) {
  Log::Capture log;
  GameObject::Create("A").AddComponent<LazyToolbox>();
  GameObject::Create("B").AddComponent<LazyToolbox>();
  EXPECT_EQ(LazyToolbox::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("Expected exactly 1 LazyToolbox but found 2."));
  EXPECT_FALSE(LazyToolbox::searchForInstance);  // the search is not repeated
  LazyToolbox::searchForInstance = true;         // as a fresh start has it, for the next test
}

TEST_F(ManagerSingletonTest, GenericSingletonRefusesASecondAndReportsIt) {
  Log::Capture log;
  auto& first = GameObject::Create("A").AddComponent<Toolbox>();
  auto& second = GameObject::Create("B").AddComponent<Toolbox>();
  Ref<Toolbox> secondRef(&second);
  EXPECT_EQ(Toolbox::Instance(), &first);
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(
      log.Contains("Trying to instantiate a second instance of singleton class Toolbox. "
                   "Additional Instance was destroyed"));
  Destroy(first.gameObject());
  // The destroyed instance both clears the slot and turns the search on again, so a later instance
  // can still be found.
  engine.Step(1 / 60.f);
  EXPECT_FALSE(Toolbox::IsInitialized());
  EXPECT_TRUE(Toolbox::searchForInstance);
}

}  // namespace
}  // namespace pelko
