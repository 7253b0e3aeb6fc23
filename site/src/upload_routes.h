#pragma once
// The image upload endpoint: a multipart form whose file field "image" holds a JPEG or PNG.
// The site names the stored file itself (the client's file name is ignored), writes it
// under its uploads folder atomically and records it; the answer carries the address it is
// served at.
//
//   AddUploadRoutes(server, site);
//   // POST /imageUpload  (multipart, field "image") -> {"id":N,"file":"upload-....jpg","url":...}

#include <httplib.h>

#include "site_context.h"

namespace pelko::site {

void AddUploadRoutes(httplib::Server& server, SiteContext& site);

}  // namespace pelko::site
