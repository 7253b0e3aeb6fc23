#pragma once
// The record serialiser: JSON of plain described records (see platform/engine/reflection.h
// for the convention), one key per public field, the field's name as key, in declaration
// order. Unknown keys are ignored and missing keys (or nulls) leave a field at its default;
// enums are integers. Used for every JSON body, answer and file. The top level is always a
// record: wrap lists yourself ({"Items": [...]}), as the app's file formats do.
//
//   struct Author { std::string name; int id = 0; };
//   BOOST_DESCRIBE_STRUCT(Author, (), (name, id))
//
//   Result<Author> author = FromJson<Author>(R"({"name":"Ana","id":7})");
//   if (!author) Log::Error("bad answer: {}", author.error());   // "id: expected an integer..."
//   std::string body = ToJson(*author);                         // {"name":"Ana","id":7}
//
//   Settings settings;                   // keeps its values for the keys the text lacks
//   if (Status s = ParseInto(text, settings); !s) ...   // on failure `settings` is untouched
//
// A failure is a message naming what went wrong: invalid JSON with its line and column, or
// the field path and the mismatch ("items[3].title: expected a string, got a number",
// "count: 300 is out of range"). A failed parse never changes the caller's record.

#include <boost/json/monotonic_resource.hpp>
#include <string>
#include <string_view>

#include "platform/engine/described_json.h"
#include "platform/engine/json_text.h"
#include "platform/engine/result.h"

namespace pelko {

// Reads `text` over a copy of `record` and assigns it only when everything was read.
template <typename T>
[[nodiscard]] Status ParseInto(std::string_view text, T& record) {
  static_assert(reflect::kIsRecord<T>, "the record serialiser reads described records");
  unsigned char initial[4096];
  boost::json::monotonic_resource arena(initial, sizeof initial);
  Result<boost::json::value> root = ParseJsonText(text, &arena);
  if (!root) return root.failure();
  T fresh = record;
  if (reflect::ReadStatus status = reflect::Read(*root, fresh, nullptr)) {
    return Fail(status->Message());
  }
  record = std::move(fresh);
  return Ok();
}

template <typename T>
[[nodiscard]] Result<T> FromJson(std::string_view text) {
  T record{};
  if (Status status = ParseInto(text, record); !status) return status.failure();
  return record;
}

template <typename T>
void AppendJson(const T& record, std::string& out) {
  static_assert(reflect::kIsRecord<T>, "the record serialiser writes described records");
  reflect::Write(record, out);
}

template <typename T>
[[nodiscard]] std::string ToJson(const T& record) {
  std::string out;
  AppendJson(record, out);
  return out;
}

}  // namespace pelko
