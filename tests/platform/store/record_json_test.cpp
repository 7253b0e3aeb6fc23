/*
 * Checks that records described to Boost.Describe go to JSON text and back. ToJson writes a
 * record, FromJson builds one from defaults, and ParseInto reads over a record the caller already
 * holds. Sample gives an Entry in which no field equals its default, so a field dropped on the way
 * shows up in a whole-record comparison. The failure cases use the same sample to show that a
 * refused text changes nothing.
 */
#include "platform/store/record_json.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelko {
namespace {

// The values run 0, 1, 2 in this order and JSON holds the number, so Happy is expected as 1;
// reordering would change what stored text means.
enum class Mood { Unknown, Happy, Sad };
BOOST_DESCRIBE_ENUM(Mood, Unknown, Happy, Sad)

struct Tag {
  std::string title;
  int weight = 1;
  friend bool operator==(const Tag&, const Tag&) = default;
};
// The middle list is for base classes, the last for fields. A field added to the struct but not
// here would be skipped by code that works from the description, while operator== would still
// compare it.
BOOST_DESCRIBE_STRUCT(Tag, (), (title, weight))

struct BaseEntry {
  int id = 0;
  friend bool operator==(const BaseEntry&, const BaseEntry&) = default;
};
BOOST_DESCRIBE_STRUCT(BaseEntry, (), (id))

struct Entry : BaseEntry {
  // Defaults other than zero and empty let the tests tell a field that kept its default from one
  // that was merely cleared.
  std::string name = "sin nombre";
  bool visible = true;
  float ratio = 0.5f;
  double total = 0;
  std::int8_t small = 0;
  Mood mood = Mood::Unknown;
  Tag main;
  std::vector<Tag> items;
  std::vector<bool> flags;
  std::array<int, 3> triple{};
  std::optional<std::string> note;
  friend bool operator==(const Entry&, const Entry&) = default;
};
BOOST_DESCRIBE_STRUCT(Entry, (BaseEntry),
                      (name, visible, ratio, total, small, mood, main, items, flags, triple, note))

Entry Sample() {
  Entry entry;
  entry.id = 42;
  // Mixes non-ASCII letters, quotes, a newline, a tab, a backslash and a control character. The
  // space after \x01 is needed: without it the f of "fin" would be taken as another hex digit.
  entry.name = "Señal \"rara\"\n\t\\ \x01 fin";
  entry.visible = false;
  entry.ratio = 0.1f;
  entry.total = -1234567.125;
  entry.small = -128;
  entry.mood = Mood::Sad;
  entry.main = {"principal", 3};
  entry.items = {{"a", 1}, {"<p>b</p>", 2}};
  entry.flags = {true, false, true};
  entry.triple = {7, 8, 9};
  entry.note = "nota";
  return entry;
}

TEST(RecordJson, RoundTripKeepsNestedRecordsListsEnumsAndOptionals) {
  const Entry original = Sample();
  Result<Entry> back = FromJson<Entry>(ToJson(original));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, original);
}

TEST(RecordJson, WritesOneKeyPerFieldInDeclarationOrderBaseFirstEnumsAsIntegers) {
  Entry entry;
  entry.mood = Mood::Happy;
  // The text is compared exactly, so spacing and number style count too: a zero double is "0", an
  // empty optional is null, and the array keeps its three elements.
  EXPECT_EQ(ToJson(entry),
            R"({"id":0,"name":"sin nombre","visible":true,"ratio":0.5,"total":0,"small":0,)"
            R"("mood":1,"main":{"title":"","weight":1},"items":[],"flags":[],"triple":[0,0,0],)"
            R"("note":null})");
}

TEST(RecordJson, UnknownKeysAreIgnoredAndMissingOrNullKeysKeepTheDefault) {
  Result<Entry> entry = FromJson<Entry>(
      R"({"id": 5, "extra": {"deep": [1, 2]}, "main": {"title": "t", "other": 1},
          "name": null, "items": [{"weight": 9}]})");
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(entry->id, 5);
  EXPECT_EQ(entry->name, "sin nombre");
  EXPECT_TRUE(entry->visible);
  EXPECT_EQ(entry->main, (Tag{"t", 1}));
  ASSERT_EQ(entry->items.size(), 1u);
  EXPECT_EQ(entry->items[0], (Tag{"", 9}));  // list elements start from their default
  EXPECT_FALSE(entry->note.has_value());
}

TEST(RecordJson, ParseIntoKeepsTheCallersValuesForMissingKeys) {
  Entry entry = Sample();
  ASSERT_TRUE(ParseInto(R"({"id": 1})", entry));
  Entry expected = Sample();
  expected.id = 1;
  EXPECT_EQ(entry, expected);
}

struct FailureCase {
  const char* json;
  const char* message;  // a part of the expected message
};

TEST(RecordJson, FailuresNameTheFieldAndLeaveTheRecordUntouched) {
  // The first text is 9 characters long, so the error at column 10 lies just past its end. 1e300
  // fits a double but not a float, while -1e400 is too large even for a double. In the flags case
  // the null at index 1 passes and the 0 at index 2 is refused.
  const FailureCase cases[] = {
      {R"({"id": 1,)", "invalid JSON at line 1, column 10"},
      {"{\n  \"id\": 1\n  \"name\": 2}", "invalid JSON at line 3"},
      {"", "invalid JSON"},
      {R"([1, 2])", "expected an object, got an array"},
      {R"({"id": "7"})", "id: expected an integer, got a string"},
      {R"({"id": 1.5})", "id: expected an integer, got a fraction"},
      {R"({"id": 3000000000})", "id: 3000000000 is out of range"},
      {R"({"small": 128})", "small: 128 is out of range"},
      {R"({"ratio": 1e300})", "ratio: number is out of range"},
      {R"({"total": -1e400})", "total: number is out of range"},
      {R"({"visible": 1})", "visible: expected a bool, got an integer"},
      {R"({"mood": "Happy"})", "mood: expected an integer, got a string"},
      {R"({"main": {"title": 3}})", "main.title: expected a string, got an integer"},
      {R"({"items": [{"title": "a"}, {"title": []}]})",
       "items[1].title: expected a string, got an array"},
      {R"({"items": {"title": "a"}})", "items: expected an array, got an object"},
      {R"({"triple": [1, 2, 3, 4]})", "triple: expected at most 3 elements"},
      {R"({"flags": [true, null, 0]})", "flags[2]: expected a bool"},
  };
  for (const FailureCase& c : cases) {
    // A fresh sample for each case keeps one case from hiding a change made by another.
    Entry entry = Sample();
    Status status = ParseInto(c.json, entry);
    EXPECT_FALSE(status) << c.json;
    EXPECT_NE(status.error().find(c.message), std::string::npos)
        << c.json << " gave: " << status.error();
    EXPECT_EQ(entry, Sample()) << c.json;
  }
}

TEST(RecordJson, NumbersReadAcrossJsonNumberKinds) {
  // 7.0 has no fraction, so it is accepted for an int. The total is 2^64 - 1, beyond a signed
  // 64-bit integer, and is rounded to the nearest double.
  Result<Entry> entry =
      FromJson<Entry>(R"({"id": 7.0, "ratio": 2, "total": 18446744073709551615})");
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(entry->id, 7);
  EXPECT_EQ(entry->ratio, 2.0f);
  EXPECT_DOUBLE_EQ(entry->total, 18446744073709551615.0);
}

TEST(RecordJson, NonFiniteFloatsAreWrittenAsNullAndReadBackAsTheDefault) {
  // JSON has no NaN or infinity, so null stands in for both. Null keeps the default on reading,
  // which is why ratio comes back as 0.5 and this round trip loses the value.
  Entry entry;
  entry.ratio = std::nanf("");
  entry.total = INFINITY;
  const std::string json = ToJson(entry);
  EXPECT_NE(json.find(R"("ratio":null,"total":null)"), std::string::npos) << json;
  Result<Entry> back = FromJson<Entry>(json);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->ratio, 0.5f);
}

TEST(RecordJson, EscapedAndUnicodeStringsSurviveARoundTrip) {
  Result<Tag> tag = FromJson<Tag>(R"({"title": "\u00e1\ud83d\ude00 \"q\" \/ \u0007"})");
  ASSERT_TRUE(tag) << tag.error();
  EXPECT_EQ(tag->title, "á😀 \"q\" / \x07");
  Result<Tag> back = FromJson<Tag>(ToJson(*tag));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->title, tag->title);
}

}  // namespace
}  // namespace pelko
