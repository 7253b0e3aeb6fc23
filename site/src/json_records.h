/*
 * Converts between boost::json values and structs described with Boost.Describe, using
 * compile-time recursion over their public members. ParseRecord turns text into a value and hands
 * it to ReadRecord, which calls a detail::ReadField overload per member; a member that is itself a
 * record leads back into ReadRecord with a longer path. WriteRecord and WriteField mirror this in
 * the other direction, and FieldOverLimit walks the same members to measure text. A new field type
 * needs its own ReadField, TypeName, WriteField and FieldOver overloads before a record holding it
 * compiles in all these walks.
 */
#pragma once
// Reads and writes the described records of records.h as JSON, one key per field in
// declaration order. Reading is strict about types (a number where text is expected is an
// error naming the field, e.g. "meta.phone") and lenient about presence: unknown keys are
// ignored and missing keys leave the field at its default, as the app's own serialiser does.
//
//   Outcome<WordpressJwtSignUp> body = ParseRecord<WordpressJwtSignUp>(req.body);
//   res.set_content(boost::json::serialize(WriteRecord(result)), "application/json");

#include <algorithm>
#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11.hpp>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "outcome.h"

namespace pelko::site {

namespace detail {

// For "meta.phone" and "string" the message reads "Invalid parameter(s): meta.phone is not of type
// string.", with status 400.
inline SiteError WrongType(std::string_view field, std::string_view expected) {
  return {400, "rest_invalid_param",
          "Invalid parameter(s): " + std::string(field) + " is not of type " +
              std::string(expected) + "."};
}

inline bool ReadField(const boost::json::value& in, std::string& out) {
  if (!in.is_string()) return false;
  out = std::string(in.get_string());
  return true;
}

// Takes whole numbers inside the int32 range and refuses the rest instead of truncating. A number
// written as 5.0 is held as a double, so it is refused too.
inline bool ReadField(const boost::json::value& in, std::int32_t& out) {
  std::int64_t wide = 0;
  if (in.is_int64()) {
    // Boost.JSON keeps signed and unsigned integers as separate kinds, and get_int64 may be called
    // only on the first. The unsigned branch checks its upper bound before the cast, so the value
    // cannot wrap into a negative one.
    wide = in.get_int64();
  } else if (in.is_uint64() && in.get_uint64() <= static_cast<std::uint64_t>(
                                                      std::numeric_limits<std::int32_t>::max())) {
    wide = static_cast<std::int64_t>(in.get_uint64());
  } else {
    return false;
  }
  // 2147483647 passes and 2147483648 is refused; without this check the narrowing cast below would
  // change the value.
  if (wide < std::numeric_limits<std::int32_t>::min() ||
      wide > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(wide);
  return true;
}

// One item that is not text fails the whole list, and the items read before it stay in `out`.
// ReadRecord then returns the error and drops the half-filled record. The error names the list
// field, not the item.
inline bool ReadField(const boost::json::value& in, std::vector<std::string>& out) {
  if (!in.is_array()) return false;
  out.clear();
  for (const auto& item : in.get_array()) {
    if (!item.is_string()) return false;
    out.emplace_back(item.get_string());
  }
  return true;
}

// The argument only selects the overload by its type; its value is not read. The names are those
// WrongType puts into the message.
inline const char* TypeName(const std::string&) {
  return "string";
}
inline const char* TypeName(const std::int32_t&) {
  return "integer";
}
inline const char* TypeName(const std::vector<std::string>&) {
  return "array";
}

inline boost::json::value WriteField(const std::string& v) {
  return boost::json::string(v);
}
inline boost::json::value WriteField(std::int32_t v) {
  return v;
}
inline boost::json::value WriteField(const std::vector<std::string>& v) {
  boost::json::array out;
  for (const auto& item : v) out.emplace_back(boost::json::string(item));
  return out;
}

}  // namespace detail

// Declared ahead of the detail overloads because the two call each other: a nested record's
// WriteField calls WriteRecord, whose body calls WriteField. ReadRecord below is declared early
// for the same reason, and its default path stands only there.
template <typename T>
requires boost::describe::has_describe_members<T>::value boost::json::object WriteRecord(
    const T& record);

template <typename T>
requires boost::describe::has_describe_members<T>::value [[nodiscard]] Outcome<T> ReadRecord(
    const boost::json::value& in, std::string_view path = {});

namespace detail {

template <typename T>
requires boost::describe::has_describe_members<T>::value boost::json::value WriteField(const T& v) {
  return WriteRecord(v);
}

// Chosen over the unconstrained template below for described types, because its constraint makes
// it the more specific match. `out` is assigned only after the nested record was read whole, and
// the nested error already carries the full path.
template <typename T>
requires boost::describe::has_describe_members<T>::value bool ReadField(
    const boost::json::value& in, T& out, std::string_view path, SiteError& error) {
  auto nested = ReadRecord<T>(in, path);
  if (!nested) {
    error = nested.error();
    return false;
  }
  out = std::move(nested.value());
  return true;
}

// Joins the plain two-argument overloads to the path and error that ReadRecord passes, so those
// overloads need only say yes or no.
template <typename F>
bool ReadField(const boost::json::value& in, F& out, std::string_view path, SiteError& error) {
  if (ReadField(in, out)) return true;
  error = WrongType(path, TypeName(out));
  return false;
}

}  // namespace detail

template <typename T>
requires boost::describe::has_describe_members<T>::value boost::json::object WriteRecord(
    const T& record) {
  boost::json::object out;
  using Members = boost::describe::describe_members<T, boost::describe::mod_public>;
  // Visits the public members declared in T itself; inherited ones are not in this list. The
  // overload of WriteField picked by the member's type decides between text, number, array and
  // nested object.
  boost::mp11::mp_for_each<Members>(
      [&](auto member) { out[member.name] = detail::WriteField(record.*member.pointer); });
  return out;
}

template <typename T>
requires boost::describe::has_describe_members<T>::value Outcome<T> ReadRecord(
    const boost::json::value& in, std::string_view path) {
  if (!in.is_object()) {
    // An empty path means the outermost value, so a body of [] is reported as "body is not of type
    // object".
    return detail::WrongType(path.empty() ? std::string_view("body") : path, "object");
  }
  const auto& object = in.get_object();
  T record{};
  bool ok = true;
  SiteError error;
  using Members = boost::describe::describe_members<T, boost::describe::mod_public>;
  boost::mp11::mp_for_each<Members>([&](auto member) {
    // mp_for_each cannot be left early, so after the first failure the remaining members are
    // skipped here. This keeps the first error from being overwritten.
    if (!ok) return;
    const auto* found = object.if_contains(member.name);
    // Only an absent key keeps the default. A key present with null goes on to ReadField and fails
    // as a wrong type.
    if (!found) return;
    std::string field =
        path.empty() ? std::string(member.name) : std::string(path) + "." + member.name;
    ok = detail::ReadField(*found, record.*member.pointer, field, error);
  });
  if (!ok) return error;
  return record;
}

namespace detail {

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "año" has
// four bytes, the ñ being C3 B1; B1 is skipped, so the result is 3.
inline std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A text of exactly `limit` characters fits.
inline bool FieldOver(const std::string& v, std::size_t limit) {
  return Characters(v) > limit;
}
// Numbers have no length; the overload lets FieldOverLimit treat every plain member alike.
inline bool FieldOver(std::int32_t, std::size_t) {
  return false;
}
// The limit holds for each item, not for the list as a whole, and an empty list fits.
inline bool FieldOver(const std::vector<std::string>& v, std::size_t limit) {
  return std::any_of(v.begin(), v.end(),
                     [&](const std::string& item) { return FieldOver(item, limit); });
}

}  // namespace detail

// The name of the first text field of `record` (nested records and list items included)
// longer than `limit` characters, e.g. "meta.phone"; nothing when every field fits.
template <typename T>
requires boost::describe::has_describe_members<T>::value std::optional<std::string> FieldOverLimit(
    const T& record, std::size_t limit, std::string_view path = {}) {
  std::optional<std::string> found;
  using Members = boost::describe::describe_members<T, boost::describe::mod_public>;
  boost::mp11::mp_for_each<Members>([&](auto member) {
    // Keeps the first hit in declaration order, since the walk itself cannot stop.
    if (found) return;
    std::string field =
        path.empty() ? std::string(member.name) : std::string(path) + "." + member.name;
    const auto& value = record.*member.pointer;
    using Field = std::decay_t<decltype(value)>;
    // The branch must be decided at compile time: FieldOver has no overload for a record, so a
    // plain `if` would not compile for nested members.
    if constexpr (boost::describe::has_describe_members<Field>::value) {
      found = FieldOverLimit(value, limit, field);
    } else if (detail::FieldOver(value, limit)) {
      found = std::move(field);
    }
  });
  return found;
}

// Parses a request body into a record; malformed JSON is the WordPress "rest_invalid_json".
template <typename T>
[[nodiscard]] Outcome<T> ParseRecord(std::string_view body) {
  // With an error code passed in, malformed text, an empty body included, is reported through `ec`
  // rather than thrown.
  boost::system::error_code ec;
  boost::json::value parsed = boost::json::parse(body, ec);
  if (ec) return BadRequest("rest_invalid_json", "Invalid JSON body passed.");
  return ReadRecord<T>(parsed);
}

}  // namespace pelko::site
