#pragma once
// Makes the app report another running platform, for the per-platform rows of a test.
//
//   RunAs(RuntimePlatform::Android);

#include "platform/store/platform_info.h"

namespace pelko::testing {

inline void RunAs(RuntimePlatform platform) {
  PlatformInfo info = PlatformInfo::Current();
  info.platform = platform;
  PlatformInfo::SetCurrent(info);
}

}  // namespace pelko::testing
