#pragma once
// The page handlers' class-wide flags live as long as the process: a test that holds one
// of these starts from the values a fresh start has, and leaves them so for the next test.
//
//   struct PageTest : ::testing::Test {
//     testing::FreshTrackingFlags flags;  // first, so it outlives the scene
//     Engine engine;
//   };

#include <string>

#include "ar/target_show_hide_handler.h"
#include "ar/target_tracking_handler.h"

namespace pelko::testing {

class FreshTrackingFlags {
 public:
  FreshTrackingFlags() { Reset(); }
  ~FreshTrackingFlags() { Reset(); }
  FreshTrackingFlags(const FreshTrackingFlags&) = delete;
  FreshTrackingFlags& operator=(const FreshTrackingFlags&) = delete;

 private:
  static void Reset() {
    TargetTrackingHandler::isShowing = false;
    TargetTrackingHandler::lastTrackableName = std::string();
    TargetTrackingHandler::isSameTrack = false;
    TargetTrackingHandler::currentTargetObject = nullptr;
    TargetShowHideHandler::isShowing = false;
  }
};

}  // namespace pelko::testing
