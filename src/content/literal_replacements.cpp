#include "content/literal_replacements.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pelko {

namespace {

// How common a byte is in posts (higher is more common): prose letters and the bytes of
// tags are everywhere, the rest is rare.
constexpr std::array<unsigned char, 256> ByteCommonness() {
  std::array<unsigned char, 256> commonness{};
  for (auto& c : commonness) c = 2;
  for (int c = 'A'; c <= 'Z'; ++c) commonness[c] = 6;
  for (int c = '0'; c <= '9'; ++c) commonness[c] = 6;
  for (unsigned char c : std::string_view("bfghjkqvwxyz")) commonness[c] = 7;
  for (unsigned char c : std::string_view("<>/\"=.,:-\n")) commonness[c] = 8;
  for (unsigned char c : std::string_view(" eaosnrildtucmp")) commonness[c] = 10;
  return commonness;
}
constexpr std::array<unsigned char, 256> kCommonness = ByteCommonness();

// Finds `what` by looking, with memchr, for its least common byte and comparing around
// each hit: much faster on HTML than a general substring search for the short tags and
// entities the clean-up looks for.
size_t Find(std::string_view text, std::string_view what, size_t from) {
  if (from > text.size() || what.size() > text.size() - from) return std::string_view::npos;
  if (what.empty()) return from;
  // The anchor byte is looked for among the first bytes only: a whole matched line can be
  // the text looked for, and ranking all of its bytes on every call costs more than the
  // search itself.
  constexpr size_t kAnchorWindow = 64;
  size_t rare = 0;
  for (size_t i = 1; i < std::min(what.size(), kAnchorWindow); ++i) {
    if (kCommonness[static_cast<unsigned char>(what[i])] <
        kCommonness[static_cast<unsigned char>(what[rare])]) {
      rare = i;
    }
  }
  const char* const begin = text.data();
  const char* const last = begin + (text.size() - what.size());  // last possible start
  for (const char* at = begin + from; at <= last;) {
    const auto* hit = static_cast<const char*>(
        std::memchr(at + rare, what[rare], static_cast<size_t>(last - at) + 1));
    if (hit == nullptr) break;
    const char* start = hit - rare;
    if (std::memcmp(start, what.data(), what.size()) == 0)
      return static_cast<size_t>(start - begin);
    at = start + 1;
  }
  return std::string_view::npos;
}

unsigned char Byte(char c) {
  return static_cast<unsigned char>(c);
}

// Patterns are bucketed by a prefix that can be read off the text at any position without
// knowing which pattern might start there: up to and including the second '>', at most
// kKeyCap bytes. For the outer HTML of links that prefix is the start tag plus the first
// piece of content, which tells almost every link of a post apart.
constexpr size_t kKeyCap = 64;

struct Key {
  size_t length;
  bool complete;  // false when the string ended before the key did
};

Key KeyOf(std::string_view s) {
  const size_t limit = std::min(s.size(), kKeyCap);
  int closings = 0;
  for (size_t i = 0; i < limit; ++i) {
    if (s[i] == '>' && ++closings == 2) return {i + 1, true};
  }
  return {limit, limit == kKeyCap};
}

struct DistinctPattern {
  std::string_view text;
  std::string_view replacement;  // of the first entry with this pattern; later ones find none
};

// True when some pattern, starting left of a replacement, could run on into it: the
// pattern would then hold, from some position after its first byte, a prefix of the text
// that every replacement starts with.
bool CanRunIntoReplacement(std::string_view pattern, std::string_view commonStart) {
  if (pattern.size() > 1 && Find(pattern, commonStart, 1) != std::string_view::npos) return true;
  const size_t from = pattern.size() > commonStart.size() ? pattern.size() - commonStart.size() : 1;
  for (size_t q = std::max<size_t>(from, 1); q < pattern.size(); ++q) {
    if (commonStart.starts_with(pattern.substr(q))) return true;
  }
  return false;
}

class PatternStarts {
 public:
  explicit PatternStarts(const std::vector<DistinctPattern>& patterns) : pairs_(65536, false) {
    for (const auto& p : patterns) {
      const unsigned char first = Byte(p.text[0]);
      first_[first] = true;
      if (p.text.size() == 1) {
        single_[first] = true;
      } else {
        pairs_[first * 256u + Byte(p.text[1])] = true;
      }
    }
  }
  bool First(unsigned char c) const { return first_[c]; }
  // Whether some pattern may start at text[q], judging by its first two bytes.
  bool MayStartAt(std::string_view text, size_t q) const {
    const unsigned char c = Byte(text[q]);
    if (!first_[c]) return false;
    if (single_[c] || q + 1 == text.size()) return true;
    return pairs_[c * 256u + Byte(text[q + 1])];
  }

 private:
  std::array<bool, 256> first_{};
  std::array<bool, 256> single_{};
  std::vector<bool> pairs_;
};

// The single pass. It is exact when (1) the occurrences of all patterns in the original
// text never overlap one another, (2) no pattern can start inside a replacement and (3) no
// pattern can run from the text before a replacement into it. Then every pass finds exactly
// the original occurrences of its pattern, untouched by the passes before it, so replacing
// them all at once gives what the passes one by one give. Returns nothing when (1)-(3)
// cannot be shown.
std::optional<std::string> ReplaceInOnePass(std::string_view text,
                                            std::span<const LiteralReplacement> passes) {
  std::unordered_map<std::string_view, uint32_t> idOf;
  std::vector<DistinctPattern> patterns;
  for (const auto& pass : passes) {
    if (pass.pattern.empty()) continue;
    if (idOf.emplace(pass.pattern, static_cast<uint32_t>(patterns.size())).second) {
      patterns.push_back({pass.pattern, pass.replacement});
    }
  }
  if (patterns.empty()) return std::string(text);

  std::string_view commonStart = patterns[0].replacement;
  for (const auto& p : patterns) {
    size_t n = 0;
    while (n < commonStart.size() && n < p.replacement.size() &&
           commonStart[n] == p.replacement[n]) {
      ++n;
    }
    commonStart = commonStart.substr(0, n);
  }
  if (commonStart.empty()) return std::nullopt;
  for (const auto& p : patterns) {
    if (CanRunIntoReplacement(p.text, commonStart)) return std::nullopt;
  }
  const PatternStarts starts(patterns);
  for (const auto& p : patterns) {
    for (size_t q = 0; q < p.replacement.size(); ++q) {
      if (starts.MayStartAt(p.replacement, q)) return std::nullopt;
    }
  }

  std::unordered_map<std::string_view, std::vector<uint32_t>> buckets;
  std::vector<uint32_t> unkeyed;  // patterns shorter than their own key
  for (uint32_t id = 0; id < patterns.size(); ++id) {
    const Key key = KeyOf(patterns[id].text);
    if (key.complete) {
      buckets[patterns[id].text.substr(0, key.length)].push_back(id);
    } else {
      unkeyed.push_back(id);
    }
  }

  struct Occurrence {
    size_t position;
    uint32_t id;
  };
  std::vector<Occurrence> occurrences;
  size_t coveredUpTo = 0;
  auto matchAt = [&](size_t p, uint32_t id) {
    const std::string_view pattern = patterns[id].text;
    if (!text.substr(p).starts_with(pattern)) return true;
    if (p < coveredUpTo) return false;  // overlaps the occurrence before it
    occurrences.push_back({p, id});
    coveredUpTo = p + pattern.size();
    return true;
  };
  for (size_t p = 0; p < text.size(); ++p) {
    if (!starts.First(Byte(text[p])) || !starts.MayStartAt(text, p)) continue;
    const std::string_view rest = text.substr(p);
    if (auto bucket = buckets.find(rest.substr(0, KeyOf(rest).length)); bucket != buckets.end()) {
      for (uint32_t id : bucket->second) {
        if (!matchAt(p, id)) return std::nullopt;
      }
    }
    for (uint32_t id : unkeyed) {
      if (!matchAt(p, id)) return std::nullopt;
    }
  }

  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (const auto& o : occurrences) {
    out.append(text.substr(copied, o.position - copied));
    out.append(patterns[o.id].replacement);
    copied = o.position + patterns[o.id].text.size();
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t hit = Find(text, from, 0);
  if (hit == std::string_view::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  while (hit != std::string_view::npos) {
    out.append(text, copied, hit - copied);
    out.append(to);
    copied = hit + from.size();
    hit = Find(text, from, copied);
  }
  out.append(text, copied);
  text = std::move(out);
}

std::string ReplaceEachInTurnSlowly(std::string_view text,
                                    std::span<const LiteralReplacement> passes) {
  std::string out(text);
  for (const auto& pass : passes) ReplaceAllInPlace(out, pass.pattern, pass.replacement);
  return out;
}

std::string ReplaceEachInTurn(std::string_view text, std::span<const LiteralReplacement> passes) {
  if (passes.size() > 1) {
    if (auto out = ReplaceInOnePass(text, passes)) return std::move(*out);
  }
  return ReplaceEachInTurnSlowly(text, passes);
}

}  // namespace pelko
