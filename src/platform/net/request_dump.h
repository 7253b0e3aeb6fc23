#pragma once
// A readable dump of a request for debugging, safe to log: host and path without the
// query, header and form-field values masked as "***" when their name may carry a
// credential (header_safety.h), files and bodies by size only.
//
//   Log::Debug("{}", DescribeRequest(request));
//   // POST site.example/wp-json/jwt-auth/v1/token
//   //   header Content-Type: application/json
//   //   header Authorization: ***
//   //   body: 41 bytes

#include <string>

#include "platform/net/http_types.h"

namespace pelko {

[[nodiscard]] std::string DescribeRequest(const HttpRequest& request);

}  // namespace pelko
