#pragma once
// What the feed's loaders (the posts controller, the author strip) show around a load:
// the alert that ends a failed one, and the test for a loader animation that is ready to
// take its start trigger.
//
//   while (!LoaderAnimatorReady(thisLoaderAnimator)) co_await NextFrame();
//   ShowFeedAlert("Alert", "The category doesn't have posts");
//
// Both are free functions over scene references the caller keeps; nothing is owned.

#include <string>

#include "platform/engine/object.h"

namespace pelko {

class Animator;

// The message box's alert; without a message box the alert goes to the log as a warning.
void ShowFeedAlert(const std::string& title, const std::string& content);

// True once the animator exists, is initialised and its current state on layer 0 has a
// non-zero length.
[[nodiscard]] bool LoaderAnimatorReady(const Ref<Animator>& animator);

}  // namespace pelko
