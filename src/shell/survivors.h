#pragma once
// Managers with no behaviour beyond the singleton rule.
//
// DontDestroyGroup is a root node under which managers are grouped: it keeps itself, and so
// its children, alive across scene changes. SystemManager and AppManagerMockup hold a
// place in scenes for tools that look them up.

#include "platform/engine/callback_list.h"
#include "shell/manager_singleton.h"

namespace pelko {

class DontDestroyGroup : public Manager<DontDestroyGroup, SingletonForm::Root> {};

using ValidationResultCallback = CallbackList<>;

class SystemManager : public Manager<SystemManager> {
 public:
  ValidationResultCallback OnValidationResultCallback;
  Ref<GameObject> ui;
};

class AppManagerMockup : public Manager<AppManagerMockup> {};

}  // namespace pelko
