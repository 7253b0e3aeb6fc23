// Feeds arbitrary bytes to the record serialiser. Whatever parses must write back to JSON
// that parses to the same record. Boost.JSON 1.81 may read a decimal a unit in the last
// place away from the nearest double, so floating fields compare with a tolerance.

#include "platform/store/record_json.h"

#include <algorithm>
#include <cmath>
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

template <typename T>
bool Near(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
  } else if constexpr (pelko::reflect::IsVector<T>::value) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!Near(a[i], b[i])) return false;
    }
    return true;
  } else if constexpr (pelko::reflect::IsOptional<T>::value) {
    return a.has_value() == b.has_value() && (!a || Near(*a, *b));
  } else if constexpr (pelko::reflect::kIsRecord<T>) {
    bool same = true;
    boost::mp11::mp_for_each<pelko::reflect::Fields<T>>(
        [&](auto field) { same = same && Near(a.*field.pointer, b.*field.pointer); });
    return same;
  } else {
    return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pelko::Result<FuzzRecord> record = pelko::FromJson<FuzzRecord>(text);
  if (!record) return 0;
  const std::string json = pelko::ToJson(*record);
  pelko::Result<FuzzRecord> again = pelko::FromJson<FuzzRecord>(json);
  if (!again || !Near(*record, *again)) std::abort();
  return 0;
}
