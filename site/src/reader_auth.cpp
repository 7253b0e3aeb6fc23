/*
 * Turns a bearer header into a user row by narrowing in steps: the header's shape, the signer's
 * verdict, the account, then the token's generation against the stored one. IssueAccessToken puts
 * that generation into each token, which is what ties the two functions together: once the stored
 * number changes, tokens carrying the old one stop matching.
 */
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
  // The size test refuses a bare scheme with no token after it, so the signer is given at least
  // one character. The scheme is matched with its exact case.
  if (header.size() <= kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0)
    return SiteError{401, "jwt_auth_no_auth_header", "Authorization header not found."};
  auto verified = site.signer.Verify(std::string_view(header).substr(kScheme.size()));
  if (!verified) return InvalidToken();
  auto user = site.users.FindById(verified->userId);
  // Two levels: the outer one is a lookup that failed and keeps its own error, the inner one an
  // account that was not found.
  if (!user) return user.error();
  if (!user.value()) return InvalidToken();
  // Revoked: issued before the user's tokens were last revoked.
  auto generation = site.users.TokenGeneration(verified->userId);
  if (!generation) return generation.error();
  if (verified->generation != generation.value()) return InvalidToken();
  return *user.value();
}

Outcome<std::string> IssueAccessToken(SiteContext& site, std::int64_t userId) {
  auto generation = site.users.TokenGeneration(userId);
  if (!generation) return generation.error();
  return site.signer.Issue(userId, generation.value());
}

}  // namespace pelko::site
