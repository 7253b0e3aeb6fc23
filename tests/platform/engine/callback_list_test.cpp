/*
 * Checks what happens when a callback list changes while it is running, and how its entries are
 * told apart. Handlers write to a shared vector of strings, so the tests can compare the order and
 * number of calls. The last two tests cover EventList, which keeps persistent entries bound to a
 * target object apart from listeners added at run time.
 */
#include "platform/engine/callback_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/event_list.h"

namespace pelko {
namespace {

struct Listener {
  CallbackList<bool>* list = nullptr;
  std::vector<std::string>* heard = nullptr;
  std::string name;
  void OnceOnly(bool isYes) {
    // Removes its own entry while the list is calling it, which must neither skip the next handler
    // nor break off this one.
    list->Remove(this, &Listener::OnceOnly);
    heard->push_back(name + (isYes ? " yes" : " no"));
  }
  void Always(bool) { heard->push_back(name); }
};

TEST(CallbackList, HandlerRemovingItselfStillLetsTheOthersRun) {
  CallbackList<bool> list;
  std::vector<std::string> heard;
  Listener a{&list, &heard, "a"}, b{&list, &heard, "b"};
  list.Add(&a, &Listener::OnceOnly);
  list.Add(&b, &Listener::Always);
  list.Invoke(true);
  list.Invoke(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"a yes", "b", "b"}));
}

TEST(CallbackList, HandlerRemovingALaterOneSkipsItAndAddedOnesWaitForTheNextRun) {
  CallbackList<> list;
  std::vector<std::string> heard;
  // Captured by reference, because the token exists only once the second Add returns, after the
  // first handler is already in the list.
  CallbackList<>::Token later = 0;
  list.Add([&] {
    heard.push_back("first");
    // On the second run this token is already gone from the list, so removing it again must do
    // nothing.
    list.Remove(later);
    list.Add([&] { heard.push_back("added"); });
  });
  later = list.Add([&] { heard.push_back("later"); });
  list.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
  heard.clear();
  list.Invoke();
  // The second run adds another handler too, and it waits in turn; otherwise "added" would appear
  // twice.
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "added"}));
}

TEST(CallbackList, IdentityIsObjectAndMember) {
  CallbackList<bool> list;
  std::vector<std::string> heard;
  Listener a{&list, &heard, "a"}, b{&list, &heard, "b"};
  list.Add(&a, &Listener::Always);
  list.Add(&b, &Listener::Always);
  list.Add(&a, &Listener::OnceOnly);
  // Takes out one pair of object and member. The other member of a and the same member of b stay,
  // leaving two entries.
  list.Remove(&a, &Listener::Always);
  EXPECT_FALSE(list.Contains(&a, &Listener::Always));
  EXPECT_TRUE(list.Contains(&a, &Listener::OnceOnly));
  EXPECT_TRUE(list.Contains(&b, &Listener::Always));
  EXPECT_EQ(list.size(), 2u);
}

struct Target : Object {
  int calls = 0;
};

TEST(EventList, PersistentEntriesRunFirstAndSkipDestroyedTargets) {
  EventList<int> list;
  std::vector<std::string> order;
  auto alive = std::make_unique<Target>();
  auto gone = std::make_unique<Target>();
  list.AddListener([&](int v) { order.push_back("runtime " + std::to_string(v)); });
  for (Target* t : {alive.get(), gone.get()}) {
    // The handler gets its target as an argument and is skipped once the Ref reads empty, so
    // "persistent" is recorded once and not twice.
    list.AddPersistent({Ref<Object>(t), "Target.Count", [&](Object& o, int v) {
                          static_cast<Target&>(o).calls += v;
                          order.push_back("persistent");
                        }});
  }
  EXPECT_TRUE(list.HasPersistentEntries());
  gone.reset();
  list.Invoke(2);
  EXPECT_EQ(order, (std::vector<std::string>{"persistent", "runtime 2"}));
  EXPECT_EQ(alive->calls, 2);
}

TEST(EventList, CopyKeepsSceneEntriesButNotRuntimeListeners) {
  EventList<> list;
  Target target;
  list.AddPersistent(
      {Ref<Object>(&target), "Target.Tick", [](Object& o) { ++static_cast<Target&>(o).calls; }});
  list.AddListener([] {});
  EventList<> copy = list;
  EXPECT_EQ(copy.GetPersistentEventCount(), 1u);
  EXPECT_EQ(copy.ListenerCount(), 0u);
}

}  // namespace
}  // namespace pelko
