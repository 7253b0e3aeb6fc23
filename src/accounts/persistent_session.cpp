#include "accounts/persistent_session.h"

namespace pelko {

bool IsNoSessionMarker(std::string_view stored) {
  return stored == kSessionEmpty || stored == kSessionNoData;
}

Status StoreSessionToken(const std::string& token) {
  SecretStore& secrets = SecretStore::Shared();
  if (token.empty()) return secrets.Delete(kSessionTokenSecret);
  return secrets.Set(kSessionTokenSecret, token);
}

std::string ReadSessionToken() {
  Result<std::optional<std::string>> token = SecretStore::Shared().Get(kSessionTokenSecret);
  if (!token) {
    Log::Warning("session token not restored: {}", token.error());
    return {};
  }
  return token->value_or(std::string());
}

void ResetSession(std::string_view sentinel) {
  Preferences::Shared().SetString(kPersistentAuthKey, std::string(sentinel));
  if (Status dropped = StoreSessionToken({}); !dropped) {
    Log::Warning("session token not forgotten: {}", dropped.error());
  }
}

}  // namespace pelko
