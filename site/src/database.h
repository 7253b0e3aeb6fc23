#pragma once
// The site's SQLite database: one connection, guarded by a mutex so that the HTTP worker
// threads never interleave statements and no write is lost. Every statement is prepared and
// its values bound (never pasted into the SQL text). The database owns the connection; it
// closes when the object goes.
//
//   auto db = Database::Open("site.db");
//   auto run = db.value()->Run("INSERT INTO uploads (file_name) VALUES (?)", {name});
//   db.value()->Run("SELECT id FROM users WHERE user_login = ?", {login},
//                   [&](const SqlRow& row) { id = row.Int(0); });

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "outcome.h"

namespace pelko::site {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

// One result row, valid only inside the row callback.
class SqlRow {
 public:
  explicit SqlRow(sqlite3_stmt* statement) : statement(statement) {}
  std::int64_t Int(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3_stmt* statement;
};

struct SqlRun {
  std::int64_t changes = 0;
  std::int64_t lastInsertId = 0;
};

class Database {
 public:
  [[nodiscard]] static Outcome<std::unique_ptr<Database>> Open(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs one statement; a unique-constraint failure answers status 409 with code
  // "pelko_conflict" so callers can tell a duplicate from a broken database.
  [[nodiscard]] Outcome<SqlRun> Run(std::string_view sql, std::initializer_list<SqlValue> values,
                                    const std::function<void(const SqlRow&)>& onRow = {});

  // Runs several statements with the connection held throughout, inside one transaction
  // that is rolled back when `work` fails.
  [[nodiscard]] Outcome<Done> InTransaction(const std::function<Outcome<Done>()>& work);

 private:
  explicit Database(sqlite3* connection) : connection(connection) {}
  Outcome<SqlRun> RunLocked(std::string_view sql, std::initializer_list<SqlValue> values,
                            const std::function<void(const SqlRow&)>& onRow);

  sqlite3* connection;
  std::recursive_mutex mutex;
};

}  // namespace pelko::site
