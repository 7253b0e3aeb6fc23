#pragma once
// The site's accounts: users with an Argon2id password hash (empty for accounts made by a
// token provider, which cannot sign in with a password) and WordPress-style user meta,
// where each key holds a list of values. User names and e-mail addresses are unique without
// regard to letter case. The store holds a reference to the database, which must outlive it.
//
//   UserStore users(db);
//   auto id = users.Create({.login = "ana", .email = "ana@example.com", .passHash = hash});
//   auto found = users.FindByLoginOrEmail("ANA");

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database.h"

namespace pelko::site {

struct UserRow {
  std::int64_t id = 0;
  std::string login;
  std::string email;
  std::string passHash;
  std::string nicename;
  std::string displayName;
  std::string firstName;
  std::string lastName;
  std::string role;
  std::string registered;
};

struct NewUser {
  std::string login;
  std::string email;
  std::string passHash;
  std::string displayName;
  std::string firstName;
  std::string lastName;
  std::vector<std::pair<std::string, std::vector<std::string>>> meta;
};

class UserStore {
 public:
  explicit UserStore(Database& db) : db(db) {}

  [[nodiscard]] Outcome<std::optional<UserRow>> FindByLoginOrEmail(std::string_view name);
  [[nodiscard]] Outcome<std::optional<UserRow>> FindByEmail(std::string_view email);
  [[nodiscard]] Outcome<std::optional<UserRow>> FindById(std::int64_t id);
  [[nodiscard]] Outcome<bool> LoginTaken(std::string_view login);
  [[nodiscard]] Outcome<bool> EmailTaken(std::string_view email);

  // Answers 400 "existing_user_login" or "existing_user_email" for a taken name or address.
  [[nodiscard]] Outcome<std::int64_t> Create(const NewUser& user);

  // The values stored under `key`, in order; empty when there are none.
  [[nodiscard]] Outcome<std::vector<std::string>> Meta(std::int64_t userId, std::string_view key);

  // How many times the user's access tokens were revoked (0 at first). A token carries the
  // count it was issued under; one issued before the last revocation no longer counts.
  [[nodiscard]] Outcome<std::int64_t> TokenGeneration(std::int64_t userId);
  // Revokes every access token issued to the user so far.
  [[nodiscard]] Outcome<Done> RevokeTokens(std::int64_t userId);

 private:
  Outcome<std::optional<UserRow>> FindOne(std::string_view where, std::string_view value);

  Database& db;
};

// WordPress's user_nicename: the login in lower case, with anything but letters, digits,
// '-' and '_' turned into '-'.
[[nodiscard]] std::string Nicename(std::string_view login);

}  // namespace pelko::site
