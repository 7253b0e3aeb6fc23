#pragma once
// The platform's form encoding (application/x-www-form-urlencoded): letters, digits and
// "-._~" stay, a space becomes "+", every other byte (UTF-8 included) becomes %XX.
//
//   FormEncode("Ana María+1")  ->  "Ana+Mar%C3%ADa%2B1"

#include <string>
#include <string_view>

namespace pelko {

[[nodiscard]] std::string FormEncode(std::string_view text);

}  // namespace pelko
