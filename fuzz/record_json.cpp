// Feeds arbitrary bytes to the record serialiser. Whatever parses must write back to JSON
// that parses again and writes the same text (infinities become null, so compare texts).

#include "platform/store/record_json.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class FuzzKind { Unknown, A, B };
BOOST_DESCRIBE_ENUM(FuzzKind, Unknown, A, B)

struct FuzzInner {
  std::string text;
  std::vector<double> values;
};
BOOST_DESCRIBE_STRUCT(FuzzInner, (), (text, values))

struct FuzzRecord {
  int id = 0;
  std::uint8_t small = 0;
  long long big = 0;
  bool flag = false;
  float ratio = 0;
  FuzzKind kind = FuzzKind::Unknown;
  std::string name;
  FuzzInner inner;
  std::vector<FuzzInner> items;
  std::optional<std::vector<std::string>> tags;
};
BOOST_DESCRIBE_STRUCT(FuzzRecord, (), (id, small, big, flag, ratio, kind, name, inner, items, tags))

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pelko::Result<FuzzRecord> record = pelko::FromJson<FuzzRecord>(text);
  if (!record) return 0;
  const std::string json = pelko::ToJson(*record);
  pelko::Result<FuzzRecord> again = pelko::FromJson<FuzzRecord>(json);
  if (!again || pelko::ToJson(*again) != json) std::abort();
  return 0;
}
