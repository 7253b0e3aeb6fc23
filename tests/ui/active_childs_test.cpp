/*
 * Checks the timed reveal of a parent's children by switching the parent on, running the engine
 * for set times and counting the children that are active themselves. The cases cover the
 * schedule, a restart, and a child hidden beforehand.
 */
#include "ui/active_childs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelko {
namespace {

struct ActiveChildsTest : ::testing::Test {
  Engine engine;
  GameObject& parent = GameObject::Create("Entries");
  std::vector<GameObject*> children;

  ActiveChildsTest() {
    // Inactive before the component is added, so the reveal begins when a test activates the
    // parent.
    parent.SetActive(false);
    for (int i = 0; i < 4; ++i) {
      children.push_back(&GameObject::Create("Entry" + std::to_string(i), &parent));
    }
    parent.AddComponent<ActiveChilds>();
  }
  [[nodiscard]] int Shown() const {
    int shown = 0;
    for (const GameObject* child : children) shown += child->activeSelf() ? 1 : 0;
    return shown;
  }
};

TEST_F(ActiveChildsTest, FourChildrenShowTheFirstAfterOnePointFiveAndTheLastAfterTwoPointTwoFive) {
  parent.SetActive(true);
  EXPECT_EQ(Shown(), 0);
  // The expected times are 1.5, 1.75, 2.0 and 2.25 s, and each check falls between two of them: at
  // 1.8 s two children show, at 2.2 s three.
  engine.RunFor(1.45);
  EXPECT_EQ(Shown(), 0);
  engine.RunFor(0.1);  // 1.55 s
  EXPECT_EQ(Shown(), 1);
  EXPECT_TRUE(children[0]->activeSelf());
  engine.RunFor(0.25);  // 1.8 s
  EXPECT_EQ(Shown(), 2);
  engine.RunFor(0.4);  // 2.2 s
  EXPECT_EQ(Shown(), 3);
  EXPECT_FALSE(children[3]->activeSelf());
  engine.RunFor(0.1);  // 2.3 s
  EXPECT_EQ(Shown(), 4);
}

TEST_F(ActiveChildsTest, ShowingItAgainHidesEveryChildAndStartsOver) {
  parent.SetActive(true);
  engine.RunFor(3);
  EXPECT_EQ(Shown(), 4);
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(Shown(), 0);
  engine.RunFor(1.6);
  EXPECT_EQ(Shown(), 1);
}

TEST_F(ActiveChildsTest, AChildHiddenBeforeStaysHiddenAndAnInterruptedRevealLosesNone) {
  children[2]->SetActive(false);  // an entry for development builds only
  parent.SetActive(true);
  engine.RunFor(1.6);
  EXPECT_EQ(Shown(), 1);
  // At 1.6 s children 1 and 3 are still waiting, hidden by the reveal itself. The restart must
  // bring them back, yet leave child 2 hidden, hence three.
  parent.SetActive(false);  // away before the others came in
  parent.SetActive(true);
  engine.RunFor(3);
  EXPECT_EQ(Shown(), 3);
  EXPECT_FALSE(children[2]->activeSelf());
  EXPECT_TRUE(children[3]->activeSelf());
}

}  // namespace
}  // namespace pelko
