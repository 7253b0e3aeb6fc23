#pragma once
// One request to the service runner as a value, and what it hands back when awaited
// (ServiceManager::Send). The answer is the request's own: nothing another request does
// later can change it, unlike the runner's shared `serviceResult`.
//
//   ServiceAnswer answer = co_await runner->Send(ServiceRequest::PostJson(url, ToJson(body)));
//   if (!answer.ok) { ShowAlert("Alerta", answer.message); co_return; }
//   Result<WordpressJwtSignInResult> user = ReadAnswer<WordpressJwtSignInResult>(answer);
//   if (!user) { ShowAlert("Alerta", user.error()); co_return; }   // the site said nonsense
//
// `message` is always fit for the reader: the site's own short `message` of a
// WordPress-style error, or a fixed text; never the body of an answer.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"
#include "platform/net/http_types.h"
#include "platform/store/record_json.h"

namespace pelko {

using ServiceHeaders = std::map<std::string, std::string>;
using ServiceFields = std::map<std::string, std::string>;
using ServiceBytes = std::vector<std::uint8_t>;

// The bytes of a text (a JSON body).
[[nodiscard]] ServiceBytes BytesOf(std::string_view text);

// The runner's request descriptor, filled by the caller.
struct ServiceRequest {
  std::string url{};
  HttpMethod method = HttpMethod::Get;
  bool rootObjectContainer = false;  // the text comes back as {"rootObject": text}
  std::optional<std::string> contentType{};
  ServiceHeaders headers{};  // values that carry credentials are never logged
  ServiceFields fields{};
  std::optional<ServiceBytes> binaryData{};  // sent as the file field "image"
  std::optional<ServiceBytes> streamData{};
  std::optional<ServiceBytes> rawData{};
  // A request whose caller has an answer of its own for a failure (kept posts, a check
  // that is tried again later): a failure ends it at once, with no reachability alert, no
  // pop-up, no retry question, and it uses none of the shared retries.
  bool quiet = false;

  // A GET, the answer wrapped or not.
  [[nodiscard]] static ServiceRequest Get(std::string url, bool rootObjectContainer);
  // A POST of a JSON text with the content type "application/json".
  [[nodiscard]] static ServiceRequest PostJson(std::string url, std::string_view json,
                                               ServiceHeaders headers = {});
};

struct ServiceAnswer {
  bool ok = false;        // the runner ended the request in Success
  long status = 0;        // the HTTP status of the last answer, 0 when none came
  std::string body{};     // the text of a success (wrapped when asked)
  std::string message{};  // why it failed, in words for the reader; empty on success
};

// Said when a success's text is not the JSON the caller expects.
inline constexpr std::string_view kUnexpectedAnswerText =
    "El sitio respondió algo inesperado. Inténtalo más tarde.";

// Said when the site refused the reader's token: her session expired or was revoked.
inline constexpr std::string_view kSessionEndedText =
    "Tu sesión ha caducado. Vuelve a iniciar sesión.";

// Logs that the answer of `what` is not the expected JSON, and why.
void LogUnexpectedAnswer(std::string_view what, std::string_view why);

// The record a successful answer holds. Fails with kUnexpectedAnswerText when the text is
// not that record's JSON; what was wrong is logged with `what` (never the text itself,
// which may hold a token).
template <typename Record>
[[nodiscard]] Result<Record> ReadAnswer(const ServiceAnswer& answer, std::string_view what) {
  Record record{};
  if (Status parsed = ParseInto(answer.body, record); !parsed) {
    LogUnexpectedAnswer(what, parsed.error());
    return Fail(std::string(kUnexpectedAnswerText));
  }
  return record;
}

}  // namespace pelko
