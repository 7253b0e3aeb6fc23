/*
 * Looks up the kept answer before sending, because that one lookup decides both whether the
 * request is quiet and what can replace a failed answer.
 */
#include "services/kept_answer.h"

#include <optional>
#include <utility>

#include "platform/store/offline_cache.h"
#include "services/service_manager.h"

namespace pelko {

Task<KeptOrFreshAnswer> SendKeptOffline(ServiceManager& runner, std::string url,
                                        std::string keptKey) {
  std::optional<std::string> kept = OfflineCache::Kept(keptKey);
  ServiceRequest asked = ServiceRequest::Get(std::move(url), true);
  asked.quiet = kept.has_value();
  Task<ServiceAnswer> request = runner.Send(std::move(asked));
  ServiceAnswer answer = co_await request;
  // An ok answer wins even when one is kept; a failure with nothing kept goes back unchanged.
  const bool fromKept = !answer.ok && kept.has_value();
  if (fromKept) {
    answer.ok = true;
    answer.body = std::move(*kept);
  }
  co_return KeptOrFreshAnswer{std::move(answer), fromKept};
}

}  // namespace pelko
