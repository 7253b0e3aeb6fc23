#pragma once
// The saved session under the preferences key "PersistentAuthData", and its one owner:
// every writer and reader of that key goes through SaveSession, LoadSession and
// ResetSession, so the access token never sits in the clear in the preferences file. The
// record is stored as JSON with its token field empty; the token itself goes to the
// platform's secret store (SecretStore::Shared()) under kSessionTokenSecret and is put back
// when the session is read.
//
// Two record shapes share the key: the account manager's eleven keys (SessionKeys::All,
// PersistentAuthStructure) and the start-up controller's seven (SessionKeys::StartUp,
// StartUpAuthStructure). Either is made from, and read back into, the reader's profile as
// a whole. Besides a record the key may hold a sentinel meaning "no session": "Empty" (the
// account manager's reset) or "No Data" (the start-up controller's); a missing key reads
// as "Empty".
//
//   if (Status saved = SaveSession(account->profile(), SessionKeys::All); !saved) ...
//   if (std::optional<ReaderProfile> saved = LoadSession()) account->profile() = *saved;
//   ResetSession(kSessionEmpty);
//
// A session is a signed-in reader only with her token: a record whose token is gone (a
// damaged or emptied secret store) reads as no session, so the app shows its start screen
// rather than a reader who cannot do anything.

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/reader_profile.h"
#include "platform/engine/result.h"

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
  std::string currentUserUserSince;  // the profile's currentUserSince
};
BOOST_DESCRIBE_STRUCT(PersistentAuthStructure, (),
                      (currentUserId, currentUserName, currentUserFirstName, currentUserLastName,
                       currentUserEmail, currentUserPassword, currentUserToken, currentUserImage,
                       currentUserBirthdate, currentUserNationality, currentUserUserSince))

// The start-up controller's saved session: seven of those keys.
struct StartUpAuthStructure {
  std::string currentUserId;
  std::string currentUserName;
  std::string currentUserFirstName;
  std::string currentUserLastName;
  std::string currentUserEmail;
  std::string currentUserToken;
  std::string currentUserImage;
};
BOOST_DESCRIBE_STRUCT(StartUpAuthStructure, (),
                      (currentUserId, currentUserName, currentUserFirstName, currentUserLastName,
                       currentUserEmail, currentUserToken, currentUserImage))

enum class SessionKeys { All, StartUp };

// Whether a stored value is one of the "no session" sentinels.
[[nodiscard]] bool IsNoSessionMarker(std::string_view stored);

// Writes the reader's session in the shape `keys` with its token field empty; the token goes
// to the secret store. Fails (and writes nothing) when the secret store refuses the token,
// so that a session whose token could not be kept safely is never half-saved.
[[nodiscard]] Status SaveSession(const ReaderProfile& reader, SessionKeys keys);

// The saved session as a profile (keys a record lacks left empty), or none when the key
// holds a sentinel, is missing, holds text that is not a record, or the token is gone. A
// record from an older build that still carries its token in the clear is read as it is and
// rewritten safely.
[[nodiscard]] std::optional<ReaderProfile> LoadSession();

// Copies the fields the record shape `keys` holds from one profile to another; the rest of
// `to` is left as it was.
void CopySessionKeys(const ReaderProfile& from, SessionKeys keys, ReaderProfile& to);

// Stores a sentinel under the key and forgets the token.
void ResetSession(std::string_view sentinel);

}  // namespace pelko
