/*
 * Chooses who answers reachability questions: the replacement set by a live scope, or else one
 * SystemReachability built on first use.
 */
#include "platform/net/reachability.h"

#include "platform/net/system_reachability.h"

namespace pelko {

namespace {
Reachability* replacement = nullptr;
}  // namespace

Reachability& Reachability::Current() {
  if (replacement) return *replacement;
  static SystemReachability system;
  return system;
}

ScopedReachability::ScopedReachability(Reachability& r) : previous_(replacement) {
  replacement = &r;
}

ScopedReachability::~ScopedReachability() {
  // Putting back the previous pointer, not null, is what lets scopes nest; they must end in
  // reverse order.
  replacement = previous_;
}

}  // namespace pelko
