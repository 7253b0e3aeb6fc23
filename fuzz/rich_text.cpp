// Feeds arbitrary text to the rich-text parser: it must never crash, and markup can only
// remove characters (tags, or <br> turned into a line break), never add any.
#include "platform/screen/rich_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto runs = pelko::ParseRichText(text, {.size = 20});
  std::size_t shown = 0;
  for (const auto& run : runs) {
    if (run.text.empty()) std::abort();
    if (run.style.size < pelko::kMinRunSize || run.style.size > pelko::kMaxRunSize) std::abort();
    shown += run.text.size();
  }
  if (shown > size) std::abort();  // "<br>" (4 bytes) becomes "\n" (1 byte)
  return 0;
}
