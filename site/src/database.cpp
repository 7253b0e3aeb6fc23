#include "database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelko::site {

namespace {

// The database holds password hashes and e-mail addresses: it is made owner-only before
// SQLite first opens it (SQLite gives its -wal and -shm files the database's mode), and a
// file left readable by an older build is closed up.
Outcome<Done> MakeOwnerOnly(const std::string& path) {
  // O_NOFOLLOW makes the open fail if the path's last part is a symbolic link. The mode given here
  // applies just to a newly created file, so fchmod follows for one that already exists.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return InternalError("cannot open database " + path + ": " + std::strerror(errno));
  const bool closed = fchmod(fd, 0600) == 0;
  ::close(fd);
  if (!closed) return InternalError("cannot make " + path + " owner-only: " + std::strerror(errno));
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = path + suffix;
    // These side files exist only at times, so a missing one is no error.
    if (::chmod(side.c_str(), 0600) != 0 && errno != ENOENT)
      return InternalError("cannot make " + side + " owner-only: " + std::strerror(errno));
  }
  return Done{};
}

struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Merges several lambdas into one callable, so std::visit picks the one that matches the type held
// by the value.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

int Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
  return std::visit(Overloaded{
                        [&](std::nullptr_t) { return sqlite3_bind_null(statement, index); },
                        [&](std::int64_t v) { return sqlite3_bind_int64(statement, index, v); },
                        [&](const std::string& v) {
                          // SQLITE_TRANSIENT makes SQLite copy the text, so the value need not
                          // outlive the call. The explicit length keeps NUL characters inside the
                          // text.
                          return sqlite3_bind_text64(statement, index, v.data(), v.size(),
                                                     SQLITE_TRANSIENT, SQLITE_UTF8);
                        },
                    },
                    value);
}

}  // namespace

std::int64_t SqlRow::Int(int column) const {
  return sqlite3_column_int64(statement, column);
}

std::string SqlRow::Text(int column) const {
  // The text is fetched before its byte count, since fetching may convert the column and change
  // its size. NULL comes back as an empty string, the same as stored empty text.
  const auto* text = sqlite3_column_text(statement, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

Outcome<std::unique_ptr<Database>> Database::Open(const std::string& path) {
  if (path != ":memory:") {
    auto ownerOnly = MakeOwnerOnly(path);
    if (!ownerOnly) return ownerOnly.error();
  }
  sqlite3* connection = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &connection,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails: it carries the message and
    // must still be closed, so the message is copied first. Closing a null one does nothing.
    std::string message = "cannot open database " + path + ": " +
                          (connection ? sqlite3_errmsg(connection) : sqlite3_errstr(rc));
    sqlite3_close(connection);
    return InternalError(message);
  }
  std::unique_ptr<Database> db(new Database(connection));
  // Wait up to 5 seconds for another connection's lock before reporting busy.
  sqlite3_busy_timeout(connection, 5000);
  // SQLite keeps foreign key checks per connection, so they must be switched on at each opening.
  for (const char* pragma :
       {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=NORMAL"}) {
    auto run = db->Run(pragma, {}, [](const SqlRow&) {});
    if (!run)
      return SiteError{run.error().status, run.error().code, path + ": " + run.error().message};
  }
  return db;
}

Database::~Database() {
  sqlite3_close(connection);
}

Outcome<SqlRun> Database::Run(std::string_view sql, std::initializer_list<SqlValue> values,
                              const std::function<void(const SqlRow&)>& onRow) {
  // Held through the row callbacks and until the change count and row id are read, so those belong
  // to this statement.
  std::lock_guard lock(mutex);
  return RunLocked(sql, values, onRow);
}

Outcome<SqlRun> Database::RunLocked(std::string_view sql, std::initializer_list<SqlValue> values,
                                    const std::function<void(const SqlRow&)>& onRow) {
  sqlite3_stmt* raw = nullptr;
  // One statement is compiled per call; text after it would be ignored, as the tail pointer is not
  // asked for.
  if (sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
      SQLITE_OK) {
    return InternalError("cannot prepare statement: " + std::string(sqlite3_errmsg(connection)));
  }
  StatementHandle statement(raw);
  // SQLite numbers parameters from 1. A value too many fails to bind, while a parameter left
  // without a value stays NULL.
  int index = 1;
  for (const auto& value : values) {
    if (Bind(raw, index++, value) != SQLITE_OK) {
      return InternalError("cannot bind value " + std::to_string(index - 1) + ": " +
                           sqlite3_errmsg(connection));
    }
  }
  for (;;) {
    int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
      // The row reads straight from the running statement, so the callback must copy what it wants
      // to keep.
      if (onRow) onRow(SqlRow(raw));
      continue;
    }
    if (rc == SQLITE_DONE) break;
    // The low byte is the primary code: a unique violation may arrive as 2067, and 2067 & 0xff is
    // 19, SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
      return SiteError{409, "pelko_conflict", sqlite3_errmsg(connection)};
    }
    return InternalError("database statement failed: " + std::string(sqlite3_errmsg(connection)));
  }
  // After a SELECT both numbers still describe an earlier write on this connection.
  return SqlRun{sqlite3_changes64(connection), sqlite3_last_insert_rowid(connection)};
}

Outcome<Done> Database::InTransaction(const std::function<Outcome<Done>()>& work) {
  std::lock_guard lock(mutex);
  // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
  // through the work.
  auto begin = RunLocked("BEGIN IMMEDIATE", {}, {});
  if (!begin) return begin.error();
  auto result = work();
  auto end = RunLocked(result ? "COMMIT" : "ROLLBACK", {}, {});
  // The work's own error goes first, even if the rollback failed too; a failed commit is reported
  // next.
  if (!result) return result;
  if (!end) return end.error();
  return Done{};
}

}  // namespace pelko::site
