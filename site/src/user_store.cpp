/*
 * Keeps accounts in the users table and their lists of extra values in usermeta. The lookups share
 * one column list and one row reader, and report "no such user" as an empty optional, apart from a
 * database error. Creation writes a user and its meta inside one transaction. Token revocation
 * uses no table of its own: it is a counter kept as an ordinary meta value.
 */
#include "user_store.h"

#include <cctype>

#include "site_time.h"

namespace pelko::site {

namespace {

// Ends in WHERE so that each lookup appends its condition. The column order must match the indexes
// in ReadUser.
constexpr const char* kUserColumns =
    "SELECT id, user_login, user_email, user_pass, user_nicename, display_name, first_name, "
    "last_name, role, user_registered FROM users WHERE ";

UserRow ReadUser(const SqlRow& row) {
  return {row.Int(0),  row.Text(1), row.Text(2), row.Text(3), row.Text(4),
          row.Text(5), row.Text(6), row.Text(7), row.Text(8), row.Text(9)};
}

}  // namespace

std::string Nicename(std::string_view login) {
  std::string out;
  // The unsigned type keeps isalnum and tolower defined for bytes above 127. Those bytes pass
  // through unchanged below, which keeps UTF-8 letters whole: "Ana B.C" becomes "ana-b-c".
  for (unsigned char c : login) {
    if (std::isalnum(c) || c == '-' || c == '_') {
      out += static_cast<char>(std::tolower(c));
    } else if (c >= 0x80) {
      out += static_cast<char>(c);
    } else {
      out += '-';
    }
  }
  return out;
}

// `where` becomes part of the SQL text, so it must be a fixed condition from this class; only
// `value` is bound, as ?1.
Outcome<std::optional<UserRow>> UserStore::FindOne(std::string_view where, std::string_view value) {
  std::optional<UserRow> found;
  auto run = db.Run(std::string(kUserColumns) + std::string(where), {std::string(value)},
                    [&](const SqlRow& row) { found = ReadUser(row); });
  if (!run) return run.error();
  return found;
}

Outcome<std::optional<UserRow>> UserStore::FindByLoginOrEmail(std::string_view name) {
  auto byLogin = FindOne("user_login = ?1", name);
  // Returns on an error or a match. The address is tried only when no login fits, so a login wins
  // over an equal e-mail address.
  if (!byLogin || byLogin.value()) return byLogin;
  return FindByEmail(name);
}

Outcome<std::optional<UserRow>> UserStore::FindByEmail(std::string_view email) {
  return FindOne("user_email = ?1", email);
}

Outcome<std::optional<UserRow>> UserStore::FindById(std::int64_t id) {
  std::optional<UserRow> found;
  auto run = db.Run(std::string(kUserColumns) + "id = ?1", {id},
                    [&](const SqlRow& row) { found = ReadUser(row); });
  if (!run) return run.error();
  return found;
}

Outcome<bool> UserStore::LoginTaken(std::string_view login) {
  auto found = FindOne("user_login = ?1", login);
  if (!found) return found.error();
  return found.value().has_value();
}

Outcome<bool> UserStore::EmailTaken(std::string_view email) {
  auto found = FindByEmail(email);
  if (!found) return found.error();
  return found.value().has_value();
}

Outcome<std::int64_t> UserStore::Create(const NewUser& user) {
  std::int64_t id = 0;
  auto done = db.InTransaction([&]() -> Outcome<Done> {
    auto inserted = db.Run(
        "INSERT INTO users (user_login, user_email, user_pass, user_nicename, display_name, "
        "first_name, last_name, user_registered) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {user.login, user.email, user.passHash, Nicename(user.login), user.displayName,
         user.firstName, user.lastName, UtcDateText()});
    if (!inserted) {
      // The insert itself detects duplicates, with status 409, so no earlier check can go stale in
      // between. The login is then looked up to tell which field clashed; when both are taken, the
      // login is named.
      if (inserted.error().status != 409) return inserted.error();
      auto loginTaken = LoginTaken(user.login);
      if (loginTaken && loginTaken.value())
        return BadRequest("existing_user_login", "Sorry, that username already exists!");
      return BadRequest("existing_user_email", "Sorry, that email address is already used!");
    }
    id = inserted.value().lastInsertId;
    for (const auto& [key, values] : user.meta) {
      // Positions restart at 0 for each key, so two values under one key get 0 and 1, the order
      // Meta returns them in.
      std::int64_t position = 0;
      for (const auto& value : values) {
        auto meta = db.Run(
            "INSERT INTO usermeta (user_id, meta_key, position, meta_value) VALUES (?, ?, ?, ?)",
            {id, key, position++, value});
        if (!meta) return meta.error();
      }
    }
    return Done{};
  });
  if (!done) return done.error();
  return id;
}

namespace {
constexpr const char* kTokenGenerationMeta = "pelko_token_generation";
}  // namespace

Outcome<std::int64_t> UserStore::TokenGeneration(std::int64_t userId) {
  // Stays 0 when the user has no counter row, because the row callback then does not run.
  std::int64_t generation = 0;
  auto run = db.Run(
      "SELECT CAST(meta_value AS INTEGER) FROM usermeta WHERE user_id = ? AND meta_key = ? AND "
      "position = 0",
      {userId, std::string(kTokenGenerationMeta)},
      [&](const SqlRow& row) { generation = row.Int(0); });
  if (!run) return run.error();
  return generation;
}

Outcome<Done> UserStore::RevokeTokens(std::int64_t userId) {
  // One statement covers both cases: the first revocation inserts '1', and later ones hit the
  // conflict and add one, giving 2, 3 and so on. Position 0 must match the one TokenGeneration
  // reads.
  auto run = db.Run(
      "INSERT INTO usermeta (user_id, meta_key, position, meta_value) VALUES (?, ?, 0, '1') "
      "ON CONFLICT (user_id, meta_key, position) "
      "DO UPDATE SET meta_value = CAST(meta_value AS INTEGER) + 1",
      {userId, std::string(kTokenGenerationMeta)});
  if (!run) return run.error();
  return Done{};
}

Outcome<std::vector<std::string>> UserStore::Meta(std::int64_t userId, std::string_view key) {
  std::vector<std::string> values;
  auto run =
      db.Run("SELECT meta_value FROM usermeta WHERE user_id = ? AND meta_key = ? ORDER BY position",
             {userId, std::string(key)}, [&](const SqlRow& row) { values.push_back(row.Text(0)); });
  if (!run) return run.error();
  return values;
}

}  // namespace pelko::site
