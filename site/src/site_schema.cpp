/*
 * Holds the tables as SQL text and runs the statements in turn, stopping at the first that fails.
 * Each one says IF NOT EXISTS, so it can run at every start and leaves existing tables and their
 * rows alone. For the same reason, a column added to the text here does not reach a table that
 * already exists; that needs a migration of its own.
 */
#include "site_schema.h"

namespace pelko::site {

namespace {

// Tables that others refer to come first, such as users before usermeta. NOCASE makes uniqueness
// ignore ASCII case, so "Lucia" and "lucia" cannot both be logins. Posts and authors take the ids
// the seed gives them, such as 101, while AUTOINCREMENT tables number their own rows and do not
// reuse the id of a deleted one. Where position is part of the primary key, it keeps a list in
// order and lets the same value appear twice.
constexpr const char* kTables[] = {
    R"(CREATE TABLE IF NOT EXISTS users (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         user_login TEXT NOT NULL UNIQUE COLLATE NOCASE,
         user_email TEXT NOT NULL UNIQUE COLLATE NOCASE,
         user_pass TEXT NOT NULL,
         user_nicename TEXT NOT NULL,
         display_name TEXT NOT NULL,
         first_name TEXT NOT NULL DEFAULT '',
         last_name TEXT NOT NULL DEFAULT '',
         role TEXT NOT NULL DEFAULT 'subscriber',
         user_registered TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS usermeta (
         user_id INTEGER NOT NULL REFERENCES users(id),
         meta_key TEXT NOT NULL,
         position INTEGER NOT NULL,
         meta_value TEXT NOT NULL,
         PRIMARY KEY (user_id, meta_key, position)))",
    R"(CREATE TABLE IF NOT EXISTS categories (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         slug TEXT NOT NULL UNIQUE COLLATE NOCASE,
         name TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS authors (
         id INTEGER PRIMARY KEY,
         slug TEXT NOT NULL UNIQUE,
         name TEXT NOT NULL,
         portrait TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS posts (
         id INTEGER PRIMARY KEY,
         category_id INTEGER NOT NULL REFERENCES categories(id),
         author_id INTEGER NOT NULL REFERENCES authors(id),
         post_name TEXT NOT NULL UNIQUE,
         post_title TEXT NOT NULL,
         post_content TEXT NOT NULL,
         post_date TEXT NOT NULL,
         post_date_gmt TEXT NOT NULL,
         post_modified TEXT NOT NULL,
         post_modified_gmt TEXT NOT NULL,
         thumbnail TEXT NOT NULL,
         image TEXT NOT NULL DEFAULT ''))",
    R"(CREATE TABLE IF NOT EXISTS post_gallery (
         post_id INTEGER NOT NULL REFERENCES posts(id),
         position INTEGER NOT NULL,
         image TEXT NOT NULL,
         PRIMARY KEY (post_id, position)))",
    R"(CREATE TABLE IF NOT EXISTS card_tokens (
         token TEXT PRIMARY KEY,
         email TEXT NOT NULL,
         card_last4 TEXT NOT NULL,
         declines INTEGER NOT NULL,
         used INTEGER NOT NULL DEFAULT 0,
         created TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS payments (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         token TEXT NOT NULL,
         transaction_amount INTEGER NOT NULL,
         description TEXT NOT NULL,
         installments INTEGER NOT NULL,
         payment_method_id TEXT NOT NULL,
         payer_email TEXT NOT NULL,
         product_id INTEGER NOT NULL,
         user_email TEXT NOT NULL,
         status TEXT NOT NULL,
         created TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS uploads (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         file_name TEXT NOT NULL UNIQUE,
         content_type TEXT NOT NULL,
         size INTEGER NOT NULL,
         created TEXT NOT NULL))",
};

}  // namespace

// Must run before anything reads or writes the site's tables; SiteServer::Create calls it right
// after opening the database, ahead of the stores and the seed. After an error the later tables
// have not been attempted, so the caller should not go on with that database.
Outcome<Done> CreateSiteSchema(Database& db) {
  for (const char* sql : kTables) {
    auto run = db.Run(sql, {});
    if (!run) return run.error();
  }
  return Done{};
}

}  // namespace pelko::site
