#pragma once
// Creates the site's tables when they are missing. Names follow WordPress where it has one
// (user_login, user_email, post_title ...) so the data reads like a WordPress export.
//
//   auto ok = CreateSiteSchema(*db);

#include "database.h"

namespace pelko::site {

[[nodiscard]] Outcome<Done> CreateSiteSchema(Database& db);

}  // namespace pelko::site
