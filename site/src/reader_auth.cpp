#include "reader_auth.h"

namespace pelko::site {

namespace {

SiteError InvalidToken() {
  return {403, "jwt_auth_invalid_token", "The access token is invalid or has expired."};
}

}  // namespace

Outcome<UserRow> RequestReader(SiteContext& site, const httplib::Request& req) {
  constexpr std::string_view kScheme = "Bearer ";
  const std::string header = req.get_header_value("Authorization");
  if (header.size() <= kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0)
    return SiteError{401, "jwt_auth_no_auth_header", "Authorization header not found."};
  auto userId = site.signer.Verify(std::string_view(header).substr(kScheme.size()));
  if (!userId) return InvalidToken();
  auto user = site.users.FindById(*userId);
  if (!user) return user.error();
  if (!user.value()) return InvalidToken();
  return *user.value();
}

}  // namespace pelko::site
