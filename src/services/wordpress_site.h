#pragma once
// What the app relies on from the publisher's WordPress site and the payments site: the
// endpoint paths (after the site's base URL) and the addresses built from the settings.
// Every request to them goes through the service runner (service_manager.h), whose
// root-object wrapping, status judging and error texts apply; an answer of exactly "[]"
// counts as a failure ("Data Empty").
//
//   path                                               method, body                   Part of
//   /wp-json/jwt-auth/v1/token                         POST WordpressJwtSignIn        accounts
//     success: a WordpressJwtSignInResult; 403: wrong user name or password
//   /wp-json/jwt-auth/v1/token/validate                POST, "Authorization: Bearer"  accounts
//     + the reader's token; success: still good; 403 jwt_auth_invalid_token: expired or
//     revoked
//   /wp-json/wp/v2/users                               POST WordpressJwtSignUp,       accounts
//     header "Authorization: Bearer " + site.user_token; success status, body unread
//   /wp-json/PelkoRestApi/v1/SignInUsingTokenProvider  POST WPAuthTokenProviderSignIn accounts
//   /wp-json/PelkoRestApi/v1/checkusernameandemail     POST ValidateUserAndEmail      accounts
//     the same record back, each value "true" when taken
//   /wp-json/PelkoRestApi/v1/posts/ + category slug    GET: array of PostsServiceData, feed
//                                                      or false for an empty category
//   /wp-json/PelkoRestApi/v1/GetAuthorsThumbnails      GET: array of thumbnails, or false
//   payments site: base + "/" + wp-json/PelkoRestApi/v1/Books/RequestMPPayment
//                                                      POST MercadoPagoPayment        payments
//     header ServiceManager::ReaderAuthorization(): the payment is made by, and for, the
//     signed-in reader (user_email must be hers); anonymous payments are refused
//   /imageUpload                                       POST multipart "image",        services
//     header ServiceManager::ReaderAuthorization()
//
// The base URLs (site.base_url, payments.base_url) and the sign-up token (site.user_token)
// are settings with no built-in value: a missing one is an error naming the key.
//
//   Result<std::string> url = WordpressSite::SiteUrl(WordpressSite::kJwtTokenPath);
//   if (!url) { Log::Error("{}", url.error()); ...fail the step... }
//   service->StartServiceSendJson(*url, false, BytesOf(body));

#include <string>
#include <string_view>

#include "platform/engine/result.h"
#include "platform/store/settings.h"

namespace pelko::WordpressSite {

inline constexpr std::string_view kJwtTokenPath = "/wp-json/jwt-auth/v1/token";
inline constexpr std::string_view kJwtValidatePath = "/wp-json/jwt-auth/v1/token/validate";
inline constexpr std::string_view kUsersPath = "/wp-json/wp/v2/users";
inline constexpr std::string_view kSignInUsingTokenProviderPath =
    "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider";
inline constexpr std::string_view kCheckUserNameAndEmailPath =
    "/wp-json/PelkoRestApi/v1/checkusernameandemail";
inline constexpr std::string_view kPostsPath = "/wp-json/PelkoRestApi/v1/posts/";
inline constexpr std::string_view kAuthorsThumbnailsPath =
    "/wp-json/PelkoRestApi/v1/GetAuthorsThumbnails";
// On the payments site, after its base URL and a "/".
inline constexpr std::string_view kRequestPaymentPath =
    "wp-json/PelkoRestApi/v1/Books/RequestMPPayment";

inline constexpr std::string_view kSiteBaseUrlKey = "site.base_url";
inline constexpr std::string_view kPaymentsBaseUrlKey = "payments.base_url";
inline constexpr std::string_view kSiteTokenKey = "site.user_token";

// The site's base URL (scheme and host, a trailing "/" dropped) + `path`.
[[nodiscard]] Result<std::string> SiteUrl(std::string_view path,
                                          const Settings& settings = Settings::Current());
// The posts of one category: SiteUrl(kPostsPath) + the slug, form-encoded.
[[nodiscard]] Result<std::string> PostsUrl(std::string_view categorySlug,
                                           const Settings& settings = Settings::Current());
// The payments site's base URL + "/" + kRequestPaymentPath.
[[nodiscard]] Result<std::string> PaymentUrl(const Settings& settings = Settings::Current());
// The payments site's base URL (a trailing "/" dropped); `use` names what needs it in the
// error of a missing setting.
[[nodiscard]] Result<std::string> PaymentsBaseUrl(std::string_view use,
                                                  const Settings& settings = Settings::Current());
// "Bearer " + the sign-up token, for the "Authorization" header of a sign-up. Never log it.
[[nodiscard]] Result<std::string> SignUpAuthorization(
    const Settings& settings = Settings::Current());

}  // namespace pelko::WordpressSite
