#pragma once
// A marker manager kept across scene loads; nothing else.

#include "shell/manager_singleton.h"

namespace pelko {

class CameraImproves : public Manager<CameraImproves> {
 public:
  BOOST_DESCRIBE_CLASS(CameraImproves, (), (dontDestroyOnLoad), (), ())
};

}  // namespace pelko
