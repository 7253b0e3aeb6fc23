#pragma once
// What the reader is told when the site answers with an error status: the site's own short
// `message` when it sends a WordPress-style error ({"code": ..., "message": ..., "data":
// {"status": ...}}), a fixed text otherwise. Never the body itself: it may be a page of
// HTML, a script, or megabytes long.
//
//   Popup(ServerErrorText(answer.status, answer.body), true);

#include <string>
#include <string_view>

namespace pelko {

inline constexpr std::string_view kTooManyAttemptsText =
    "Demasiados intentos, prueba en unos minutos.";

// A request that never got an answer (no connection, a refused address, an answer cut off):
// curl's own words name hosts, ports and library jargon, so they go to the log only.
inline constexpr std::string_view kNoAnswerText =
    "No se pudo comunicar con el sitio. Revisa tu conexión a internet.";

// At most this many characters of a site's message are shown; a longer one is cut at a
// word and ends in "…".
inline constexpr std::size_t kMaxServerMessageChars = 200;

[[nodiscard]] std::string ServerErrorText(long status, std::string_view body);

// The `message` of a WordPress-style error body, as plain text (tags dropped, white space
// folded, cut to kMaxServerMessageChars); empty when the body is no such error.
[[nodiscard]] std::string WordpressErrorMessage(std::string_view body);

// The `code` of a WordPress-style error body ("jwt_auth_invalid_token"); empty when the body
// is no such error.
[[nodiscard]] std::string WordpressErrorCode(std::string_view body);

}  // namespace pelko
