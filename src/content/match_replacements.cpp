#include "content/match_replacements.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/literal_replacements.h"

namespace pelko {

namespace {

struct Matches {
  std::vector<LiteralReplacement> passes;  // matched text -> its replacement, in match order
  std::vector<size_t> starts;              // where each match starts in the text
};

Matches FindMatches(std::string_view text, const BracketedPattern& pattern,
                    const MatchReplacement& replacementFor) {
  Matches matches;
  const re2::StringPiece input(text.data(), text.size());
  re2::StringPiece whole;
  // Every match starts with an opener, and the leftmost match at the first opener where
  // one starts at all; a plain search finds the openers far faster than the regex. RE2 is
  // then asked, anchored there, for the end of the match only, which its forward DFA finds
  // alone: unanchored it would also run backwards to find the start, and asking for the
  // group would make it run its far slower capturing matcher over the match. The group is
  // what lies between the opener and the closer that every match begins and ends with.
  size_t position = text.find(pattern.opener);
  while (position < text.size()) {
    if (!pattern.regex.Match(input, position, text.size(), RE2::ANCHOR_START, &whole, 1)) {
      // No closer follows on this line, so no later opener of the line can match either.
      const size_t lineFeed = text.find('\n', position);
      if (lineFeed == std::string_view::npos) break;
      position = text.find(pattern.opener, lineFeed + 1);
      continue;
    }
    const std::string_view matched(whole.data(), whole.size());
    const std::string_view inner = matched.substr(
        pattern.opener.size(), matched.size() - pattern.opener.size() - pattern.closer.size());
    matches.passes.push_back({std::string(matched), replacementFor(inner)});
    matches.starts.push_back(position);
    position = text.find(pattern.opener, position + std::max<size_t>(matched.size(), 1));
  }
  return matches;
}

// The same matches with RE2 capturing the group itself: the reference the tests hold the
// bounds-only search above to.
Matches FindMatchesCapturing(std::string_view text, const BracketedPattern& pattern,
                             const MatchReplacement& replacementFor) {
  Matches matches;
  const re2::StringPiece input(text.data(), text.size());
  re2::StringPiece groups[2];
  size_t position = 0;
  while (position <= text.size() &&
         pattern.regex.Match(input, position, text.size(), RE2::UNANCHORED, groups, 2)) {
    const auto start = static_cast<size_t>(groups[0].data() - text.data());
    matches.passes.push_back(
        {std::string(groups[0].data(), groups[0].size()),
         replacementFor(std::string_view(groups[1].data(), groups[1].size()))});
    matches.starts.push_back(start);
    position = start + std::max<size_t>(groups[0].size(), 1);
  }
  return matches;
}

std::vector<size_t> Positions(std::string_view text, std::string_view what) {
  std::vector<size_t> positions;
  for (size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1)) {
    positions.push_back(p);
  }
  return positions;
}

class LineRewriter {
 public:
  LineRewriter(const BracketedPattern& pattern, const std::vector<LiteralReplacement>& passes)
      : pattern_(pattern), passes_(passes) {
    for (uint32_t i = 0; i < passes.size(); ++i) {
      entriesByText_[passes[i].pattern].push_back(i);
      lengths_.insert(passes[i].pattern.size());
    }
  }

  std::string Rewrite(std::string_view original) const {
    std::string line(original);
    uint32_t nextEntry = 0;
    for (;;) {
      const uint32_t entry = FirstEntryHeld(line, nextEntry);
      if (entry == kNone) return line;
      ReplaceAllInPlace(line, passes_[entry].pattern, passes_[entry].replacement);
      nextEntry = entry + 1;
    }
  }

 private:
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

  // The first entry from `from` on whose text occurs in the line. Any occurrence runs from
  // an opener to the end of a closer, so those stretches are all that need looking up.
  uint32_t FirstEntryHeld(std::string_view line, uint32_t from) const {
    const std::vector<size_t> openers = Positions(line, pattern_.opener);
    if (openers.empty()) return kNone;
    std::vector<size_t> closerEnds = Positions(line, pattern_.closer);
    for (size_t& end : closerEnds) end += pattern_.closer.size();
    const size_t shortest = pattern_.opener.size() + pattern_.closer.size();
    uint32_t best = kNone;
    for (size_t opener : openers) {
      for (auto end = std::lower_bound(closerEnds.begin(), closerEnds.end(), opener + shortest);
           end != closerEnds.end(); ++end) {
        const size_t length = *end - opener;
        if (!lengths_.contains(length)) continue;
        const auto entries = entriesByText_.find(line.substr(opener, length));
        if (entries == entriesByText_.end()) continue;
        const auto held = std::lower_bound(entries->second.begin(), entries->second.end(), from);
        if (held != entries->second.end()) best = std::min(best, *held);
      }
    }
    return best;
  }

  const BracketedPattern& pattern_;
  const std::vector<LiteralReplacement>& passes_;
  std::unordered_map<std::string_view, std::vector<uint32_t>> entriesByText_;
  std::unordered_set<size_t> lengths_;
};

}  // namespace

std::string ReplaceEachMatchEverywhere(std::string_view text, const BracketedPattern& pattern,
                                       const MatchReplacement& replacementFor) {
  const Matches matches = FindMatches(text, pattern, replacementFor);
  if (matches.passes.empty()) return std::string(text);
  const LineRewriter rewriter(pattern, matches.passes);
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t start : matches.starts) {
    if (start < copied) continue;  // a second match on a line already rewritten
    const size_t lineFeedBefore = text.substr(copied, start - copied).rfind('\n');
    const size_t lineStart =
        lineFeedBefore == std::string_view::npos ? copied : copied + lineFeedBefore + 1;
    const size_t lineFeedAfter = text.find('\n', start);
    const size_t lineEnd = lineFeedAfter == std::string_view::npos ? text.size() : lineFeedAfter;
    out.append(text.substr(copied, lineStart - copied));
    out.append(rewriter.Rewrite(text.substr(lineStart, lineEnd - lineStart)));
    copied = lineEnd;
  }
  out.append(text.substr(copied));
  return out;
}

std::string ReplaceEachMatchEverywhereSlowly(std::string_view text, const BracketedPattern& pattern,
                                             const MatchReplacement& replacementFor) {
  const Matches matches = FindMatchesCapturing(text, pattern, replacementFor);
  return ReplaceEachInTurnSlowly(text, matches.passes);
}

}  // namespace pelko
