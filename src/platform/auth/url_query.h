#pragma once
// The query of an address as names and values, and back: what an OAuth redirect carries
// (code, state, error) and what an authorization address or a token request sends.
//
//   std::map<std::string, std::string> q = ParseQuery("code=a%2Fb&state=xyz");  // a/b, xyz
//   std::string body = BuildQuery({{"grant_type", "authorization_code"}, {"code", code}});

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelko {

// %XX and '+' (a space) undone; a '%' not followed by two hex digits stays as it is.
[[nodiscard]] std::string PercentDecode(std::string_view text);
// The names and values of "a=1&b=2" (no leading '?'); a name given twice keeps its first
// value, so a second `state` cannot replace the one that was checked.
[[nodiscard]] std::map<std::string, std::string> ParseQuery(std::string_view query);
// "a=1&b=2" with every name and value form-encoded, in the given order.
[[nodiscard]] std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace pelko
