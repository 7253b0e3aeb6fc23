#pragma once
// The reader a request acts for, taken from its "Authorization: Bearer <access token>" header:
// a token this site issued (signature and expiry checked) for an account that still exists.
// Any other request gets the WordPress JWT plugin's error, ready to answer. A token whose
// user's tokens were revoked after it was issued is invalid too. IssueAccessToken makes the
// tokens RequestReader takes back.
//
//   auto reader = RequestReader(site, req);
//   if (!reader) return AnswerError(res, reader.error());
//   PayFor(reader.value().email);
//   auto token = IssueAccessToken(site, user.id);

#include <httplib.h>

#include "site_context.h"

namespace pelko::site {

[[nodiscard]] Outcome<UserRow> RequestReader(SiteContext& site, const httplib::Request& req);

// A new access token for the user, under her current revocation count.
[[nodiscard]] Outcome<std::string> IssueAccessToken(SiteContext& site, std::int64_t userId);

}  // namespace pelko::site
