#pragma once
// A GET whose last good answer is kept for reading offline. With an answer kept, the request
// is quiet (no pop-ups, no retry question: the caller shows the kept one at once under its
// banner) and the kept answer stands in when the site does not answer; with none kept the
// runner's pop-ups and retries apply. Keeping a fresh answer stays the caller's job, once it
// has read it and found it good.
//
//   Task<KeptOrFreshAnswer> asking = SendKeptOffline(*runner, url, "posts:" + url);
//   KeptOrFreshAnswer got = co_await asking;
//   if (got.answer.ok && !got.fromKept) OfflineCache::Keep("posts:" + url, got.answer.body);

#include <string>

#include "platform/engine/routine.h"
#include "services/service_request.h"

namespace pelko {

class ServiceManager;

struct KeptOrFreshAnswer {
  ServiceAnswer answer;
  bool fromKept = false;  // the site did not answer; `answer` is the kept one
};

Task<KeptOrFreshAnswer> SendKeptOffline(ServiceManager& runner, std::string url,
                                        std::string keptKey);

}  // namespace pelko
