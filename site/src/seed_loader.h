#pragma once
// Fills an empty database from a seed folder: DIR/seed.json lists categories, authors and
// posts; each post's HTML lives in its own file (as WordPress stores it, block comments and
// shortcodes included) and images live under DIR/images. A database that already has
// content is left as it is, so restarting the site keeps what users did.
//
//   auto loaded = LoadSeed("site/seed", db, content);
//
// seed.json:
//   {"timezone_offset_hours": -3,
//    "categories": [{"slug": "noticias", "name": "Noticias"}],
//    "authors": [{"id": 2, "slug": "lucia", "name": "Lucía Ferrer", "portrait":
//    "autores/lucia.png"}], "posts": [{"id": 101, "category": "noticias", "author": "lucia",
//    "slug": "feria",
//               "title": "...", "date": "2024-03-04 10:15:00", "modified": "",
//               "thumbnail": "2024/03/feria.png", "gallery": [], "content_file":
//               "posts/feria.html"}]}

#include <filesystem>

#include "content_store.h"
#include "database.h"

namespace pelko::site {

[[nodiscard]] Outcome<Done> LoadSeed(const std::filesystem::path& dir, Database& db,
                                     ContentStore& content);

}  // namespace pelko::site
