#pragma once
// The feed endpoints of the app's namespace and the images they point at.
//
//   AddContentRoutes(server, site);
//   // GET /wp-json/PelkoRestApi/v1/posts/<slug>     [PostsServiceData...] or false ("All": every
//   post)
//   // GET /wp-json/PelkoRestApi/v1/GetAuthorsThumbnails   [{"id","name","image"}...] or false
//   // GET /wp-content/uploads/<path>                 a seed image
//   // GET /wp-content/pelko-uploads/<name>           an uploaded image
//   // GET /<category>/<post>/                        the post's public page (AddPermalinkRoutes)

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "site_context.h"

namespace pelko::site {

void AddContentRoutes(httplib::Server& server, SiteContext& site);

// The public page of each post at its `post_link` ("/<category>/<post>/"). Its pattern is
// broad, so it is added after every other route.
void AddPermalinkRoutes(httplib::Server& server, SiteContext& site);

// `relative` resolved under `base`, or nothing when it is empty, absolute, has a component
// other than plain names ("..", "."), or leads outside `base` through a link.
[[nodiscard]] std::optional<std::filesystem::path> PathInside(const std::filesystem::path& base,
                                                              std::string_view relative);

// Sends a PNG or JPEG file; 404 for anything else or a missing file.
void AnswerImageFile(const std::filesystem::path& base, std::string_view relative,
                     httplib::Response& res);

}  // namespace pelko::site
