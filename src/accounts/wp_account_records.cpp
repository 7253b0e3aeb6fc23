/*
 * Reads a sign-in answer of either kind into one record of e-mail and token.
 */
#include "accounts/wp_account_records.h"

#include "platform/store/record_json.h"

namespace pelko {

std::optional<WPAuthTokenProviderResultStructure> ReadSignInAnswer(std::string_view serviceResult) {
  // Missing keys stay empty, so a plain answer may parse here too; only a filled accesstoken
  // settles it.
  if (Result<WPAuthTokenProviderResultStructure> token =
          FromJson<WPAuthTokenProviderResultStructure>(serviceResult);
      token && !token->accesstoken.empty()) {
    return *std::move(token);
  }
  if (Result<WordpressJwtSignInResult> plain = FromJson<WordpressJwtSignInResult>(serviceResult);
      plain && !plain->token.empty()) {
    return WPAuthTokenProviderResultStructure{plain->user_email, plain->token};
  }
  return std::nullopt;
}

}  // namespace pelko
