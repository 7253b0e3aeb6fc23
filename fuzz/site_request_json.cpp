// Fuzzes the reference site's reading of request bodies: any bytes must end in a record or
// in a 400 error value, never in a crash, for every record a route reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_records.h"
#include "records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelko::site;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  auto check = [](const auto& outcome) {
    if (!outcome && outcome.error().status != 400) __builtin_trap();
  };
  check(ParseRecord<WordpressJwtSignIn>(body));
  check(ParseRecord<WordpressJwtSignUp>(body));
  check(ParseRecord<WPAuthTokenProviderSignIn>(body));
  check(ParseRecord<ValidateUserAndEmail>(body));
  check(ParseRecord<MercadoPagoPayment>(body));
  return 0;
}
