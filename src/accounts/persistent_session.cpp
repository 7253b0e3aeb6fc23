/*
 * Turns a reader profile into a stored record and back, splitting it between two stores: the token
 * in the secret store, the rest as JSON in the preferences. Saving and loading match fields by
 * their described names, so a renamed field silently stops being carried. The two stores are
 * written one after the other, and the order in each function decides what a failure in between
 * leaves behind.
 */
#include "accounts/persistent_session.h"

#include <boost/mp11.hpp>
#include <type_traits>

#include "platform/engine/log.h"
#include "platform/store/preferences.h"
#include "platform/store/record_json.h"
#include "platform/store/secret_store.h"

namespace pelko {

namespace {

// Every field of `to` that `from` has under the same name and type.
template <typename From, typename To>
void CopySameNamedFields(const From& from, To& to) {
  using namespace boost::describe;
  boost::mp11::mp_for_each<describe_members<To, mod_public>>([&](auto target) {
    boost::mp11::mp_for_each<describe_members<From, mod_public>>([&](auto source) {
      using TargetType = std::remove_cvref_t<decltype(to.*target.pointer)>;
      using SourceType = std::remove_cvref_t<decltype(from.*source.pointer)>;
      // The type test must be `if constexpr`: it keeps the assignment from being compiled for
      // pairs of unlike types, while names are compared at run time.
      if constexpr (std::is_same_v<TargetType, SourceType>) {
        if (std::string_view(target.name) == source.name) to.*target.pointer = from.*source.pointer;
      }
    });
  });
}

PersistentAuthStructure FullRecord(const ReaderProfile& reader) {
  PersistentAuthStructure record;
  CopySameNamedFields(reader, record);
  // The record spells this key differently from the profile, so the name match skips it;
  // LoadSession copies it back by hand too.
  record.currentUserUserSince = reader.currentUserSince;
  return record;
}

Status StoreSessionToken(const std::string& token) {
  SecretStore& secrets = SecretStore::Shared();
  // Saving a profile without a token deletes the stored one, so an earlier reader's token cannot
  // join the new record.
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

template <typename Record>
Status SaveRecord(Record record) {
  // Emptying the field here is what keeps the token out of the JSON below.
  std::string token = std::exchange(record.currentUserToken, std::string());
  // The token goes first: if it is refused, the previous record stays as it was.
  if (Status kept = StoreSessionToken(token); !kept) {
    return Fail("saved session not written: " + kept.error());
  }
  Preferences::Shared().SetString(kPersistentAuthKey, ToJson(record));
  return Ok();
}

}  // namespace

bool IsNoSessionMarker(std::string_view stored) {
  return stored == kSessionEmpty || stored == kSessionNoData;
}

Status SaveSession(const ReaderProfile& reader, SessionKeys keys) {
  if (keys == SessionKeys::All) return SaveRecord(FullRecord(reader));
  StartUpAuthStructure record;
  CopySameNamedFields(reader, record);
  return SaveRecord(record);
}

std::optional<ReaderProfile> LoadSession() {
  const std::string stored =
      Preferences::Shared().GetString(kPersistentAuthKey, std::string(kSessionEmpty));
  if (IsNoSessionMarker(stored)) return std::nullopt;
  PersistentAuthStructure record;  // a seven-key record leaves the other four empty
  if (Status parsed = ParseInto(stored, record); !parsed) {
    Log::Warning("{}: not a saved session ({}); nothing restored", kPersistentAuthKey,
                 parsed.error());
    return std::nullopt;
  }
  ReaderProfile reader;
  CopySameNamedFields(record, reader);
  reader.currentUserSince = record.currentUserUserSince;
  if (!reader.currentUserToken.empty()) {
    // Both shapes parse into the same struct, so only the raw text still tells which one to write
    // back.
    const bool allKeys = stored.find("\"currentUserUserSince\"") != std::string::npos;
    if (Status moved = SaveSession(reader, allKeys ? SessionKeys::All : SessionKeys::StartUp);
        !moved) {
      Log::Warning("{}", moved.error());
    }
    return reader;
  }
  reader.currentUserToken = ReadSessionToken();
  if (reader.currentUserToken.empty()) {
    Log::Warning("{}: the saved session has no token; nothing restored", kPersistentAuthKey);
    return std::nullopt;
  }
  return reader;
}

void CopySessionKeys(const ReaderProfile& from, SessionKeys keys, ReaderProfile& to) {
  if (keys == SessionKeys::All) {
    to = from;
    return;
  }
  // The seven-field record acts as a filter: birthdate, nationality, password and since never
  // reach `to`.
  StartUpAuthStructure record;
  CopySameNamedFields(from, record);
  CopySameNamedFields(record, to);
}

void ResetSession(std::string_view sentinel) {
  // With the sentinel written first, LoadSession stops there even if deleting the token fails.
  Preferences::Shared().SetString(kPersistentAuthKey, std::string(sentinel));
  if (Status dropped = StoreSessionToken({}); !dropped) {
    Log::Warning("session token not forgotten: {}", dropped.error());
  }
}

}  // namespace pelko
