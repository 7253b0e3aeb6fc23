/*
 * Turns the text of a tour into a list of steps without running any of them. ParseTour cuts the
 * text into lines and sends each through Trim, Tokenize and ParseStep, then stamps the finished
 * step with its line number and source. No state passes from one line to the next, so a step
 * depends on its own line alone. The first line that fails at either stage ends the parse, and the
 * caller gets a message in place of a partial list.
 */
#include "app/tour_script.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace pelko {

namespace {

// `quoted` outlives the quotes themselves, because the grammar depends on it: "10" in quotes is no
// number and "text" in quotes is no keyword. An empty quoted string still makes a token.
struct Token {
  std::string text;
  bool quoted = false;
};

// The set includes '\r', so a file with CRLF line ends parses like one with LF. The result is a
// view into `text` and must not outlive it.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Splits a line into words and quoted strings; a '#' outside quotes ends the line.
Result<std::vector<Token>> Tokenize(std::string_view line) {
  // A closing quote ends its token at once, so "a"b gives two tokens. A quote in the middle of a
  // bare word does not open a string: click"a" stays one word.
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token token{.text = {}, .quoted = true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          token.text += line[i++];
        } else {
          token.text += d;
        }
      }
      if (!closed) return Fail("a string is not closed");
      tokens.push_back(std::move(token));
    } else {
      Token token;
      // The word also ends at '#', so `frames 10#x` still yields 10.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '#') {
        token.text += line[i++];
      }
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

// The whole token has to be a number: "1.5s" leaves "s" unread and is refused. from_chars accepts
// "inf" and "nan", which is why isfinite is needed; the range checks of the callers can then rely
// on ordinary comparisons.
std::optional<double> Number(const Token& token) {
  if (token.quoted || token.text.empty()) return std::nullopt;
  double value = 0;
  const char* end = token.text.data() + token.text.size();
  auto [rest, error] = std::from_chars(token.text.data(), end, value);
  if (error != std::errc{} || rest != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A tour runs headless on the fixed step, so an hour of app time is already a long tour; a
// longer wait is a typo, and its frame count would not even fit an int.
constexpr double kMaxWaitSeconds = 3600;

// Seconds to wait: a number in 0..kMaxWaitSeconds.
std::optional<double> WaitSeconds(const Token& token) {
  const std::optional<double> seconds = Number(token);
  if (!seconds || *seconds < 0 || *seconds > kMaxWaitSeconds) return std::nullopt;
  return seconds;
}

// A quoted token never matches. That keeps `click "text"`, a path that happens to be called text,
// apart from `click text "Empezar"`.
bool IsWord(const Token& token, std::string_view word) {
  return !token.quoted && token.text == word;
}

// A call's argument: true/false, an integer, a decimal number, or a (quoted) string.
Argument ArgumentOf(const Token& token) {
  // The order decides the type. An integer is tried before a decimal, so 2 becomes an int and 2.0
  // a float; 3000000000 does not fit an int and falls through to float. A quoted "2" skips all of
  // this and stays a string, as does a bare word that matches nothing.
  if (!token.quoted) {
    if (token.text == "true") return true;
    if (token.text == "false") return false;
    int whole = 0;
    const char* end = token.text.data() + token.text.size();
    if (auto [rest, error] = std::from_chars(token.text.data(), end, whole);
        error == std::errc{} && rest == end) {
      return whole;
    }
    if (std::optional<double> number = Number(token)) return static_cast<float>(*number);
  }
  return token.text;
}

// Needs at least one token, since t[0] is read at once; ParseTour skips empty lines to ensure it.
// A branch is chosen by verb, token count and quoting together. A shape that fits no branch falls
// to the general message at the end, while a bad value inside a chosen branch gets a message of
// its own.
Result<TourStep> ParseStep(const std::vector<Token>& t) {
  TourStep step;
  const std::string& verb = t[0].text;
  const std::size_t n = t.size();
  const auto needString = [&](std::size_t index) { return index < n && t[index].quoted; };
  if (t[0].quoted) return Fail("a step starts with its action, not a string");
  if (verb == "click" && n == 3 && IsWord(t[1], "text") && needString(2)) {
    step.action = TourAction::ClickText;
    step.target = t[2].text;
  } else if (verb == "click" && n == 3 && IsWord(t[1], "link") && needString(2)) {
    step.action = TourAction::ClickLink;
    step.target = t[2].text;
  } else if (verb == "click" && n == 2 && needString(1)) {
    step.action = TourAction::Click;
    step.target = t[1].text;
  } else if (verb == "type" && (n == 2 || (n == 3 && needString(2))) && IsWord(t[1], "mail-code")) {
    // Here mail-code is a bare word; `type "mail-code"` goes to the later branch and types those
    // characters. Without a path the target stays empty.
    step.action = TourAction::TypeMailCode;
    if (n == 3) step.target = t[2].text;
  } else if (verb == "browse" && n == 2 && IsWord(t[1], "opened")) {
    step.action = TourAction::BrowseOpened;
  } else if (verb == "site" && n == 4 && IsWord(t[1], "post") && needString(2) && needString(3)) {
    // An empty path is refused here too, as it does not start with a slash.
    if (!t[2].text.starts_with('/')) return Fail("site post takes a path that starts with /");
    step.action = TourAction::SitePost;
    step.target = t[2].text;
    step.body = t[3].text;
  } else if (verb == "type" && n == 2 && needString(1)) {
    step.action = TourAction::Type;
    step.target = t[1].text;
  } else if (verb == "key" && n == 2) {
    // The name may be bare or quoted, and it is not checked here, so an unknown key still parses.
    step.action = TourAction::Key;
    step.target = t[1].text;
  } else if ((verb == "drag" || verb == "scroll") && n == 4 && needString(1)) {
    const auto x = Number(t[2]);
    const auto y = Number(t[3]);
    if (!x || !y) return Fail(verb + " takes a path and two numbers");
    step.action = verb == "drag" ? TourAction::Drag : TourAction::Scroll;
    step.target = t[1].text;
    step.amount = {static_cast<float>(*x), static_cast<float>(*y)};
  } else if (verb == "swipe" && n == 4 && needString(1)) {
    const auto x = Number(t[2]);
    const auto y = Number(t[3]);
    if (!x || !y) return Fail("swipe takes a path and two numbers");
    step.action = TourAction::Swipe;
    step.target = t[1].text;
    step.amount = {static_cast<float>(*x), static_cast<float>(*y)};
  } else if (verb == "touch" && (n == 3 || n == 5)) {
    // Reads pairs: with n = 3 only i = 1 runs, with n = 5 both i = 1 and i = 3. Three numbers make
    // n = 4, which the branch does not admit.
    for (std::size_t i = 1; i + 1 < n; i += 2) {
      const auto x = Number(t[i]);
      const auto y = Number(t[i + 1]);
      if (!x || !y) return Fail("touch takes x y of one finger, or of two");
      step.points.push_back({static_cast<float>(*x), static_cast<float>(*y)});
    }
    step.action = TourAction::Touch;
  } else if (verb == "wait" && n == 2) {
    const auto seconds = WaitSeconds(t[1]);
    if (!seconds) return Fail("wait takes seconds (a number from 0 to 3600)");
    step.action = TourAction::Wait;
    step.seconds = *seconds;
  } else if (verb == "wait" && n == 5 && IsWord(t[1], "until") && IsWord(t[2], "text") &&
             needString(3)) {
    const auto seconds = WaitSeconds(t[4]);
    if (!seconds) return Fail("wait until text takes a time-out in seconds (0 to 3600)");
    step.action = TourAction::WaitUntilText;
    step.target = t[3].text;
    step.seconds = *seconds;
  } else if (verb == "wait" && n == 6 && IsWord(t[1], "until") && IsWord(t[2], "no") &&
             IsWord(t[3], "text") && needString(4)) {
    const auto seconds = WaitSeconds(t[5]);
    if (!seconds) return Fail("wait until no text takes a time-out in seconds (0 to 3600)");
    step.action = TourAction::WaitUntilNoText;
    step.target = t[4].text;
    step.seconds = *seconds;
  } else if (verb == "wait" && n == 5 && IsWord(t[1], "until") && IsWord(t[2], "video") &&
             needString(3)) {
    const auto seconds = WaitSeconds(t[4]);
    if (!seconds) return Fail("wait until video takes a time-out in seconds (0 to 3600)");
    step.action = TourAction::WaitUntilVideo;
    step.target = t[3].text;
    step.seconds = *seconds;
  } else if (verb == "frames" && n == 2) {
    const auto frames = Number(t[1]);
    // Comparing with floor refuses 2.5 but lets 1e3 through as 1000. The upper bound keeps the
    // cast to int below in range.
    if (!frames || *frames < 0 || *frames != std::floor(*frames) || *frames > 1e7) {
      return Fail("frames takes a whole number");
    }
    step.action = TourAction::Frames;
    step.frames = static_cast<int>(*frames);
  } else if (verb == "capture" && n == 2 && needString(1)) {
    step.action = TourAction::Capture;
    step.target = t[1].text;
  } else if (verb == "expect" && n == 3 && IsWord(t[1], "text") && needString(2)) {
    step.action = TourAction::ExpectText;
    step.target = t[2].text;
  } else if (verb == "expect" && n == 4 && IsWord(t[1], "no") && IsWord(t[2], "text") &&
             needString(3)) {
    step.action = TourAction::ExpectNoText;
    step.target = t[3].text;
  } else if (verb == "expect" && n == 3 && IsWord(t[1], "contrast")) {
    const auto least = Number(t[2]);
    if (!least || *least < 1 || *least > 21) {
      return Fail("expect contrast takes the least ratio (a number from 1 to 21)");
    }
    step.action = TourAction::ExpectContrast;
    // The ratio travels in `tolerance`, the field that the euler and scale checks use for their
    // margin.
    step.tolerance = static_cast<float>(*least);
  } else if (verb == "call" && (n == 3 || n == 4) && needString(1) && !t[2].quoted) {
    // Splits at the first dot: in Slider.SetValue it is at 6, giving "Slider" and "SetValue".
    // Further dots stay in the operation. A dot at either end is refused because it would leave
    // one half empty.
    const auto dot = t[2].text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == t[2].text.size()) {
      return Fail("call names Component.Operation");
    }
    step.action = TourAction::Call;
    step.target = t[1].text;
    step.component = t[2].text.substr(0, dot);
    step.operation = t[2].text.substr(dot + 1);
    // With three tokens the argument keeps its default value.
    if (n == 4) step.argument = ArgumentOf(t[3]);
  } else if ((verb == "gate" || verb == "gate-wrong") && n == 2 && needString(1)) {
    step.action = verb == "gate" ? TourAction::Gate : TourAction::GateWrong;
    step.target = t[1].text;
  } else if (verb == "gyro" && n == 4) {
    const auto yaw = Number(t[1]), pitch = Number(t[2]), roll = Number(t[3]);
    if (!yaw || !pitch || !roll) return Fail("gyro takes yaw, pitch and roll in degrees");
    step.action = TourAction::Gyro;
    step.vector = {static_cast<float>(*yaw), static_cast<float>(*pitch), static_cast<float>(*roll)};
  } else if (verb == "expect" && n == 7 && (IsWord(t[1], "euler") || IsWord(t[1], "scale")) &&
             needString(2)) {
    // In `expect euler "World/Book" 0 350 0 0.5` the path is token 2, the angles are tokens 3 to 5
    // and the tolerance is token 6. A tolerance of 0 is accepted, a negative one is not.
    const auto x = Number(t[3]), y = Number(t[4]), z = Number(t[5]), within = Number(t[6]);
    if (!x || !y || !z || !within || *within < 0) {
      return Fail("expect " + t[1].text + " takes a path, three numbers and a tolerance");
    }
    step.action = IsWord(t[1], "euler") ? TourAction::ExpectEuler : TourAction::ExpectScale;
    step.target = t[2].text;
    step.vector = {static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)};
    step.tolerance = static_cast<float>(*within);
  } else if (verb == "target" && n == 3 && needString(2) &&
             (IsWord(t[1], "found") || IsWord(t[1], "lost") || IsWord(t[1], "limited"))) {
    // The condition above admits just these three words, so the last case can only be limited. A
    // new word has to be added in both places.
    step.action = IsWord(t[1], "found")  ? TourAction::TargetFound
                  : IsWord(t[1], "lost") ? TourAction::TargetLost
                                         : TourAction::TargetLimited;
    step.target = t[2].text;
  } else if (verb == "close" && n == 1) {
    step.action = TourAction::Close;
  } else {
    // A known verb also ends here when its count or quoting is wrong, such as `click Start`
    // without quotes.
    return Fail("not a step (see docs/tours.md)");
  }
  return step;
}

}  // namespace

Result<std::vector<TourStep>> ParseTour(std::string_view text, std::string_view fileName) {
  std::vector<TourStep> steps;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    // A last line without a line break makes find return npos, and min turns that into the end of
    // the text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trim(text.substr(start, end - start));
    ++lineNumber;
    start = end + 1;
    const auto fail = [&](const std::string& why) {
      return Fail(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + why + ": " +
                  std::string(line));
    };
    Result<std::vector<Token>> tokens = Tokenize(line);
    if (!tokens) return fail(tokens.error());
    // Blank lines and pure comments were already counted above, so reported numbers match those in
    // an editor. `start` has moved on as well, so skipping the break below cannot loop forever.
    if (tokens->empty()) continue;
    Result<TourStep> step = ParseStep(*tokens);
    if (!step) return fail(step.error());
    step->line = lineNumber;
    step->source = std::string(line);
    steps.push_back(std::move(*step));
    if (end == text.size()) break;
  }
  return steps;
}

}  // namespace pelko
