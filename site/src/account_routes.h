#pragma once
// The account endpoints: the JWT sign-in, WordPress user creation, the token-provider
// sign-in of the app's own namespace and the user-name/e-mail existence check.
//
//   AddAccountRoutes(server, site);
//   // POST /wp-json/jwt-auth/v1/token            {"username","password"} -> sign-in result
//   // POST /wp-json/jwt-auth/v1/token/validate   Bearer access token -> 200, or 403
//   //                                            jwt_auth_invalid_token (expired, revoked)
//   // POST /wp-json/PelkoRestApi/v1/token/revoke {"username","password"} -> every token of
//   //                                            that account issued so far is revoked
//   // POST /wp-json/wp/v2/users                   Bearer site token + sign-up -> 201 user
//   // POST /wp-json/PelkoRestApi/v1/SignInUsingTokenProvider -> {"email","accesstoken"}
//   // POST /wp-json/PelkoRestApi/v1/checkusernameandemail   -> {"username","email"}

#include <httplib.h>

#include "site_context.h"

namespace pelko::site {

void AddAccountRoutes(httplib::Server& server, SiteContext& site);

// True when `email` looks like an address: one "@", text on both sides, a dot in the
// domain, no white space.
[[nodiscard]] bool LooksLikeEmail(std::string_view email);

}  // namespace pelko::site
