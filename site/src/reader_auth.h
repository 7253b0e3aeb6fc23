#pragma once
// The reader a request acts for, taken from its "Authorization: Bearer <access token>" header:
// a token this site issued (signature and expiry checked) for an account that still exists.
// Any other request gets the WordPress JWT plugin's error, ready to answer.
//
//   auto reader = RequestReader(site, req);
//   if (!reader) return AnswerError(res, reader.error());
//   PayFor(reader.value().email);

#include <httplib.h>

#include "site_context.h"

namespace pelko::site {

[[nodiscard]] Outcome<UserRow> RequestReader(SiteContext& site, const httplib::Request& req);

}  // namespace pelko::site
