#pragma once
// The saved session under the preferences key "PersistentAuthData": the one path by which
// every writer and reader of that key goes, so the access token never sits in the clear in
// the preferences file. The record is stored as JSON with its token field empty; the token
// itself goes to the platform's secret store (SecretStore::Shared()) under
// kSessionTokenSecret and is put back into the record when it is read.
//
// Any described record with a `currentUserToken` text field works: the account manager's
// eleven-key PersistentAuthStructure, or a smaller record holding some of those keys.
// Besides a record the key may hold a sentinel meaning "no session": "Empty" (the account
// manager's reset) or "No Data" (the start-up controller's); a missing key reads as "Empty".
//
//   if (Status saved = SaveSession(record); !saved) Log::Warning("{}", saved.error());
//   if (std::optional<PersistentAuthStructure> saved = LoadSession<PersistentAuthStructure>())
//     Restore(*saved);
//   ResetSession(kSessionEmpty);

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/result.h"
#include "platform/store/preferences.h"
#include "platform/store/record_json.h"
#include "platform/store/secret_store.h"

namespace pelko {

inline constexpr std::string_view kPersistentAuthKey = "PersistentAuthData";
inline constexpr std::string_view kSessionTokenSecret = "PersistentAuthData.currentUserToken";
inline constexpr std::string_view kSessionEmpty = "Empty";
inline constexpr std::string_view kSessionNoData = "No Data";

// The account manager's saved session: eleven text keys, always all written.
struct PersistentAuthStructure {
  std::string currentUserId;
  std::string currentUserName;
  std::string currentUserFirstName;
  std::string currentUserLastName;
  std::string currentUserEmail;
  std::string currentUserPassword;
  std::string currentUserToken;
  std::string currentUserImage;
  std::string currentUserBirthdate;
  std::string currentUserNationality;
  std::string currentUserUserSince;
};
BOOST_DESCRIBE_STRUCT(PersistentAuthStructure, (),
                      (currentUserId, currentUserName, currentUserFirstName, currentUserLastName,
                       currentUserEmail, currentUserPassword, currentUserToken, currentUserImage,
                       currentUserBirthdate, currentUserNationality, currentUserUserSince))

// Whether a stored value is one of the "no session" sentinels.
[[nodiscard]] bool IsNoSessionMarker(std::string_view stored);

// Keeps or drops the token in the secret store; empty drops it.
[[nodiscard]] Status StoreSessionToken(const std::string& token);
// The token kept by StoreSessionToken, empty when there is none or the store failed.
[[nodiscard]] std::string ReadSessionToken();

// Writes `record` under the key with its token field empty; the token goes to the secret
// store. Fails (and writes nothing) when the secret store refuses the token, so that a
// session whose token could not be kept safely is never half-saved.
template <typename Record>
[[nodiscard]] Status SaveSession(Record record) {
  std::string token = std::exchange(record.currentUserToken, std::string());
  if (Status kept = StoreSessionToken(token); !kept) {
    return Fail("saved session not written: " + kept.error());
  }
  Preferences::Shared().SetString(kPersistentAuthKey, ToJson(record));
  return Ok();
}

// The saved session, or none when the key holds a sentinel, is missing, or holds text that
// is not a record. The token comes back from the secret store. A record from an older build
// that still carries its token in the clear is read as it is and rewritten safely.
template <typename Record>
[[nodiscard]] std::optional<Record> LoadSession() {
  const std::string stored =
      Preferences::Shared().GetString(kPersistentAuthKey, std::string(kSessionEmpty));
  if (IsNoSessionMarker(stored)) return std::nullopt;
  Record record;
  if (Status parsed = ParseInto(stored, record); !parsed) {
    Log::Warning("{}: not a saved session ({}); nothing restored", kPersistentAuthKey,
                 parsed.error());
    return std::nullopt;
  }
  if (!record.currentUserToken.empty()) {
    if (Status moved = SaveSession(record); !moved) Log::Warning("{}", moved.error());
    return record;
  }
  record.currentUserToken = ReadSessionToken();
  return record;
}

// Stores a sentinel under the key and forgets the token.
void ResetSession(std::string_view sentinel);

}  // namespace pelko
