#pragma once
// A fresh preferences folder, an in-memory secret store and chosen settings for one
// account test, so that saved sessions never touch the user's own files or keyring.
//
//   AccountTestStore store;                       // release build on the desktop player
//   store.UseBuild(true, "LinuxPlayer");          // app.development = true
//   store.secrets->Get(kSessionTokenSecret);

#include <memory>
#include <string>

#include "platform/store/platform_info.h"
#include "platform/store/preferences.h"
#include "platform/store/secret_store.h"
#include "platform/store/settings.h"
#include "support/temp_folder.h"

namespace pelko::testing {

class AccountTestStore {
 public:
  AccountTestStore() {
    Preferences::UseSharedFolder(temp.path());
    auto memory = std::make_unique<MemorySecretStore>();
    secrets = memory.get();
    SecretStore::SetShared(std::move(memory));
    UseBuild(false, "LinuxPlayer");
  }

  // Settings with app.development and the platform; other keys can be added to `extra`.
  void UseBuild(bool development, const std::string& platform,
                Settings extra = Settings(Settings::FixedEnvironment({}))) {
    extra.Set("app.development", development ? "true" : "false");
    extra.Set("platform", platform);
    Settings::SetCurrent(std::move(extra));
    Result<PlatformInfo> info = PlatformInfo::FromSettings(Settings::Current());
    if (info) PlatformInfo::SetCurrent(*info);
  }

  [[nodiscard]] std::string Stored(const std::string& fallback = "<missing>") const {
    return Preferences::Shared().GetString("PersistentAuthData", fallback);
  }

  TempFolder temp;
  MemorySecretStore* secrets = nullptr;
};

}  // namespace pelko::testing
