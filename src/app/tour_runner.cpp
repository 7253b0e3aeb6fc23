/*
 * Plays a parsed tour against the running app by feeding simulated input and reading back what the
 * screen shows. Run takes the steps in order and RunStep sends each to its helper; a helper finds
 * its target, feeds the input and calls Frame, so the app reacts before the next step looks. The
 * first failing step ends the tour with its source line and the texts on screen. Text positions
 * are measured from the top and pointer positions from the bottom, so helpers that start from a
 * text flip the y coordinate. Captures are handed over during the tour and finished at its end.
 */
#include "app/tour_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "accounts/parental_protection_manager.h"
#include "app/mailed_code.h"
#include "platform/engine/reflection.h"
#include "platform/input/input.h"
#include "platform/input/simulated_gyro.h"
#include "platform/native/url_opener.h"
#include "platform/net/http_client.h"
#include "platform/render3d/camera.h"
#include "platform/screen/text_contrast.h"
#include "platform/store/path_guard.h"
#include "platform/store/settings.h"
#include "platform/tracker/simulated_tracker.h"
#include "platform/video/video_player.h"
#include "platform/widgets/label.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/selectable.h"
#include "platform/widgets/theme.h"
#include "platform/widgets/ui_canvas.h"
#include "platform/widgets/ui_raycaster.h"
#include "platform/widgets/ui_system.h"
#include "services/wordpress_site.h"

namespace pelko {

namespace {

// Frames a press, a move or a release is held, so the event system sees each of them.
constexpr int kDragFrames = 12;

// The key names a tour may use, matched exactly and with case. Several names can lead to one key,
// as Back and Escape do, while Shift and Control stand for the left-hand keys.
constexpr std::pair<std::string_view, KeyCode> kKeys[] = {
    {"Escape", KeyCode::Escape},
    {"Back", KeyCode::Escape},
    {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},
    {"Backspace", KeyCode::Backspace},
    {"Delete", KeyCode::Delete},
    {"Tab", KeyCode::Tab},
    {"Space", KeyCode::Space},
    {"LeftArrow", KeyCode::LeftArrow},
    {"Left", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"Right", KeyCode::RightArrow},
    {"UpArrow", KeyCode::UpArrow},
    {"Up", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"Down", KeyCode::DownArrow},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"Shift", KeyCode::LeftShift},
    {"Control", KeyCode::LeftControl},
    {"Ctrl", KeyCode::LeftControl},
    {"A", KeyCode::A},
    {"C", KeyCode::C},
    {"V", KeyCode::V},
    {"X", KeyCode::X},
};

// Each channel is clamped before scaling, so a value outside 0 to 1 cannot spill into a third
// digit: 0.5 becomes 127.5, rounds to 128 and prints as 80. The buffer holds exactly the '#', six
// digits and the terminator.
std::string HexOf(Color color) {
  const auto byte = [](float c) {
    return static_cast<unsigned>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
  };
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b));
  return hex;
}

// The scenes are asked in the order LoadedScenes gives them, and the first one that knows the path
// wins. Callers must handle null, which means no loaded scene has it.
GameObject* FindByPath(Engine& engine, std::string_view path) {
  for (Scene* scene : engine.LoadedScenes()) {
    if (GameObject* found = scene->Find(path)) return found;
  }
  return nullptr;
}

// Strips spaces only, not tabs or line breaks. Text made of nothing but spaces returns early, so
// the second search is sure to find a character.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What a reader of the prompt picks: after the gate's leading text, the prompt names
// numbers by their texts, separated by commas; each is the index of that number.
Result<std::vector<std::size_t>> PicksNamedBy(std::string_view prompt,
                                              const ParentalProtectionManager& gate) {
  std::string_view named = prompt;
  if (named.starts_with(gate.CaptchaDefaultText())) {
    named.remove_prefix(gate.CaptchaDefaultText().size());
  }
  std::vector<std::size_t> picks;
  // With numbers one, two, seven in the gate, the rest "seven, two" gives the indices 2 and 1. A
  // trailing comma leaves nothing behind it and ends the loop, while a name the gate lacks fails
  // the whole prompt.
  while (!TrimBlanks(named).empty()) {
    const auto comma = named.find(',');
    const std::string_view name = TrimBlanks(named.substr(0, comma));
    named = comma == std::string_view::npos ? std::string_view{} : named.substr(comma + 1);
    const auto& numbers = gate.parentalNumbers;
    const auto found = std::find_if(numbers.begin(), numbers.end(),
                                    [&](const ParentalNumber& n) { return n.text == name; });
    if (found == numbers.end()) {
      return Fail("the prompt names \"" + std::string(name) + "\", which is no number of the gate");
    }
    picks.push_back(static_cast<std::size_t>(found - numbers.begin()));
  }
  if (picks.empty()) return Fail("the prompt \"" + std::string(prompt) + "\" names no number");
  return picks;
}

}  // namespace

// The engine and the display are held by reference and must outlive the runner. Host's `step` must
// be callable, because Frame calls it unchecked; `ending` and `close` may be left empty.
TourRunner::TourRunner(Engine& engine, ScreenDisplay& display, std::filesystem::path outDir,
                       Host host)
    : engine_(engine), display_(display), outDir_(std::move(outDir)), host_(std::move(host)) {}

Status TourRunner::Run(const std::vector<TourStep>& steps, std::string_view fileName) {
  // The scene's first frame: Start runs and the screen has something to read.
  Frame();
  for (const TourStep& step : steps) {
    // Looked at between steps: once the tour has closed the app, or the host is ending, the
    // remaining steps are skipped and the run still counts as passed, provided its captures were
    // written.
    if (closed_ || (host_.ending && host_.ending())) break;
    if (Status done = RunStep(step); !done) {
      // Pictures taken before the failure are still finished, as they help to explain it. Their
      // own result is dropped so that the step's error is the one reported.
      [[maybe_unused]] const Status written = FinishCaptures();
      return Fail(std::string(fileName) + ":" + std::to_string(step.line) + ": step `" +
                  step.source + "` failed: " + done.error() + "\n  on screen: " + DescribeScreen());
    }
  }
  // Capture only hands its picture over, so a write that failed shows up here, after the last
  // step, and without the number of the step that took it.
  if (Status written = FinishCaptures(); !written) {
    return Fail(std::string(fileName) + ": a capture was not written: " + written.error());
  }
  return Ok();
}

Status TourRunner::FinishCaptures() {
  return captures_.Finish();
}

Status TourRunner::RunStep(const TourStep& step) {
  switch (step.action) {
    case TourAction::Click: {
      Result<Vec2> at = CentreOf(step.target);
      if (!at) return at.failure();
      ClickAt(*at);
      return Ok();
    }
    case TourAction::ClickText: {
      Result<Vec2> at = CentreOfText(step.target);
      if (!at) return at.failure();
      ClickAt(*at);
      return Ok();
    }
    case TourAction::ClickLink: {
      Result<Vec2> at = CentreOfLink(step.target);
      if (!at) return at.failure();
      ClickAt(*at);
      return Ok();
    }
    case TourAction::Type:
      InputFeed::AddText(step.target);
      Frame();
      return Ok();
    case TourAction::TypeMailCode:
      return TypeMailCode(step.target);
    case TourAction::BrowseOpened:
      return BrowseOpened();
    case TourAction::SitePost:
      return SitePost(step);
    case TourAction::Key:
      return PressKey(step.target);
    case TourAction::Drag: {
      Result<Vec2> at = CentreOf(step.target);
      if (!at) return at.failure();
      DragFrom(*at, step.amount);
      return Ok();
    }
    case TourAction::Swipe: {
      Result<Vec2> at = CentreOf(step.target);
      if (!at) return at.failure();
      SwipeFrom(*at, step.amount);
      return Ok();
    }
    case TourAction::Touch:
      TapFingers(step.points);
      return Ok();
    case TourAction::Scroll: {
      Result<Vec2> at = CentreOf(step.target);
      if (!at) return at.failure();
      // The pointer gets a frame of its own over the target before the wheel moves, so the scroll
      // meets a pointer that is already there.
      InputFeed::SetMousePosition(*at);
      Frame();
      InputFeed::AddScroll(step.amount);
      Frame();
      return Ok();
    }
    case TourAction::Wait:
      Frames(FramesFor(step.seconds));
      return Ok();
    case TourAction::Frames:
      Frames(step.frames);
      return Ok();
    case TourAction::Capture:
      return Capture(step.target);
    case TourAction::ExpectContrast:
      return ExpectContrast(step.tolerance);
    // A text is there when all of it can be read; it is gone only when no part of it shows.
    case TourAction::ExpectText:
      if (TextReadable(step.target)) return Ok();
      return Fail("\"" + step.target + "\" is not on screen" +
                  (TextShowsAtAll(step.target) ? " in full (part of it is cut out of view)" : ""));
    case TourAction::ExpectNoText:
      if (!TextShowsAtAll(step.target)) return Ok();
      return Fail("\"" + step.target + "\" is on screen");
    case TourAction::WaitUntilText:
    case TourAction::WaitUntilNoText: {
      const bool shown = step.action == TourAction::WaitUntilText;
      const int limit = FramesFor(step.seconds);
      // Looks once more than it steps: a limit of 3 frames means 4 looks, the last one after the
      // third frame. A limit of 0 looks once and runs no frame.
      for (int i = 0; i <= limit; ++i) {
        if ((shown ? TextReadable(step.target) : !TextShowsAtAll(step.target))) return Ok();
        if (i < limit) Frame();
      }
      return Fail("\"" + step.target + (shown ? "\" did not show" : "\" did not go") + " within " +
                  std::to_string(step.seconds) + " s");
    }
    case TourAction::WaitUntilVideo:
      return WaitUntilVideo(step);
    case TourAction::Call:
      return Call(step);
    case TourAction::Gate:
    case TourAction::GateWrong:
      // Both gate actions share one helper; the flag is true for picking in the prompt's order and
      // false for a deliberately wrong order.
      return PickGateNumbers(step.target, step.action == TourAction::Gate);
    case TourAction::TargetFound:
    case TourAction::TargetLost:
    case TourAction::TargetLimited:
      SimulatedTracker::Feed(step.action == TourAction::TargetFound ? SimulatedTracker::kFoundStatus
                             : step.action == TourAction::TargetLost ? TrackableStatus::NoPose
                                                                     : TrackableStatus::Limited,
                             step.target);
      Frame();
      return Ok();
    case TourAction::Close:
      // Set before the host is told, so Run stops ahead of the next step even when the host has no
      // `close`.
      closed_ = true;
      if (host_.close) host_.close();
      return Ok();
    case TourAction::Gyro:
      SetSimulatedGyroAngles(step.vector.x, step.vector.y, step.vector.z);
      Frame();
      return Ok();
    case TourAction::ExpectEuler:
    case TourAction::ExpectScale:
      return ExpectVector(step);
  }
  return Fail("unknown step");
}

// The one place where the runner advances the app. Input fed before this call is what the step
// sees, so a helper that changes input twice needs a frame between the changes.
void TourRunner::Frame() {
  host_.step();
}

void TourRunner::Frames(int count) {
  // Asks the host before each frame, so a long wait is cut short once the app is ending. A count
  // of zero or less runs nothing.
  for (int i = 0; i < count && !(host_.ending && host_.ending()); ++i) Frame();
}

int TourRunner::FramesFor(double seconds) const {
  // Rounds up, so a wait is not shorter than asked: with a step of 0.02 s, 0.05 s is 2.5 steps and
  // becomes 3 frames. The small subtraction keeps a quotient such as 5.0000001, off only by
  // floating-point error, at 5 instead of 6.
  return static_cast<int>(std::ceil(seconds / Engine::kDefaultStep - 1e-6));
}

// Gives up only when both the frames and the real time are used up. Frames may run much faster
// than real time, so after the counted ones it goes on stepping until the deadline; on a slow
// machine the frame count keeps it going past the deadline. The condition is tested before each
// frame, so one that already holds costs none.
bool TourRunner::FramesUntil(double seconds, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  for (int frame = FramesFor(seconds);; --frame) {
    if (done()) return true;
    if (frame <= 0 && std::chrono::steady_clock::now() >= deadline) return false;
    Frame();
  }
}

Result<Vec2> TourRunner::CentreOf(std::string_view path) {
  GameObject* object = FindByPath(engine_, path);
  if (!object) return Fail("no object \"" + std::string(path) + "\"");
  return CentreOf(*object, path);
}

// Gives the point in pointer coordinates, ready for InputFeed. An object fails here when it or a
// parent is switched off, or when its centre lies outside the canvas, even if an edge still shows.
Result<Vec2> TourRunner::CentreOf(GameObject& object, std::string_view name) const {
  if (!object.activeInHierarchy()) return Fail("\"" + std::string(name) + "\" is hidden");
  // Widgets carry a RectTransform and give their area on the screen directly; a null result marks
  // an object placed in 3D, which needs the camera.
  auto* rect = dynamic_cast<RectTransform*>(&object.transform());
  Vec2 centre;
  if (rect) {
    const Rect area = rect->ScreenRect();
    centre = {area.x + area.width / 2, area.y + area.height / 2};
  } else {
    // A 3D object: where the main camera shows its origin.
    const Camera* camera = Camera::main();
    if (!camera) return Fail("\"" + std::string(name) + "\" is a 3D object and no camera is on");
    const std::optional<Vec2> shown = camera->WorldToScreenPoint(
        object.transform().position(), static_cast<float>(display_.canvas().width()),
        static_cast<float>(display_.canvas().height()));
    if (!shown) return Fail("\"" + std::string(name) + "\" is behind the camera");
    centre = *shown;
  }
  const Rect screen{0, 0, static_cast<float>(display_.canvas().width()),
                    static_cast<float>(display_.canvas().height())};
  if (!screen.Contains(centre)) return Fail("\"" + std::string(name) + "\" is off screen");
  return centre;
}

Status TourRunner::ExpectVector(const TourStep& step) const {
  GameObject* object = FindByPath(engine_, step.target);
  if (!object) return Fail("no object \"" + step.target + "\"");
  const bool euler = step.action == TourAction::ExpectEuler;
  const Vec3 actual =
      euler ? object->transform().rotation().EulerAngles() : object->transform().localScale;
  // Angles compare round the circle: 359.9 is near 0.
  const auto off = [euler](float a, float b) {
    const float d = std::abs(a - b);
    if (!euler) return d;
    // The shorter way round counts: 350 against 10 differs by 340, and the smaller of 340 and 20
    // is 20. Angles a full turn apart, such as -90 and 270, give 0. Scales skip this and compare
    // plainly.
    const float round = std::fmod(d, 360.0f);
    return std::min(round, 360 - round);
  };
  // One axis out of tolerance is enough to fail, so only the largest of the three differences is
  // compared.
  const float worst = std::max(
      {off(actual.x, step.vector.x), off(actual.y, step.vector.y), off(actual.z, step.vector.z)});
  if (worst <= step.tolerance) return Ok();
  return Fail(std::string(euler ? "rotation" : "scale") + " of \"" + step.target + "\" is (" +
              std::to_string(actual.x) + ", " + std::to_string(actual.y) + ", " +
              std::to_string(actual.z) + ")");
}

// Solves the gate as a reader would: reads the prompt's Label, turns the named numbers into
// indices and clicks the matching controls one by one. Nothing is clicked until the whole prompt
// has been understood.
Status TourRunner::PickGateNumbers(std::string_view promptPath, bool inPromptOrder) {
  GameObject* object = FindByPath(engine_, promptPath);
  if (!object) return Fail("no object \"" + std::string(promptPath) + "\"");
  const Label* prompt = object->GetComponent<Label>();
  if (!prompt) return Fail("\"" + std::string(promptPath) + "\" has no Label");
  const ParentalProtectionManager* gate = ParentalProtectionManager::Instance.Get();
  if (!gate) return Fail("no ParentalProtectionManager in the scene");
  // A gate opened on the frame before has only just built its numbers, beside the old
  // ones that are still being destroyed: one more frame lays them out where they stay.
  Frame();
  Result<std::vector<std::size_t>> picks = PicksNamedBy(prompt->text, *gate);
  if (!picks) return picks.failure();
  if (!inPromptOrder) {
    if (picks->size() < 2) return Fail("one number cannot be picked in another order");
    // Moves the first pick to the end, so 2, 0, 1 becomes 0, 1, 2: the same numbers are clicked,
    // but in another order. That needs at least two picks, hence the check before it.
    std::rotate(picks->begin(), picks->begin() + 1, picks->end());
  }
  const std::vector<Ref<GameObject>>& numbers = gate->CreatedNumbers();
  for (const std::size_t index : *picks) {
    // An index into parentalNumbers is used for the created controls too, so both lists must keep
    // the same order. The bounds test covers a gate with fewer controls than numbers, and Get()
    // gives null for one that is gone.
    GameObject* control = index < numbers.size() ? numbers[index].Get() : nullptr;
    const std::string name = gate->parentalNumbers[index].text;
    if (!control) return Fail("the gate shows no control for \"" + name + "\"");
    // Each position is looked up just before its own click, because the click before it ran three
    // frames in which the controls may have moved.
    Result<Vec2> at = CentreOf(*control, name);
    if (!at) return at.failure();
    ClickAt(*at);
  }
  return Ok();
}

// The first shown stretch of a link whose words hold `text` (or whose address is `text`).
Result<Vec2> TourRunner::CentreOfLink(std::string_view text) const {
  const auto height = static_cast<float>(display_.canvas().height());
  for (const VisibleText& shown : display_.VisibleTextsNow()) {
    for (const LinkRegion& region : shown.links) {
      // The address has to match in full, while a part of the words is enough. A link wrapped over
      // several lines has one region per stretch, and the first with its centre in view is taken.
      if (region.link != text && region.text.find(text) == std::string::npos) continue;
      const Vec2 centre{region.rect.x + region.rect.width / 2,
                        region.rect.y + region.rect.height / 2};
      if (!shown.rect.Contains(centre)) continue;  // cut out of view
      // Regions count y from the top and the pointer from the bottom: on a canvas 800 high, a
      // centre at 100 becomes 700.
      return Vec2{centre.x, height - centre.y};
    }
  }
  return Fail("no link \"" + std::string(text) + "\" is on screen");
}

Result<Vec2> TourRunner::CentreOfText(std::string_view text) const {
  const std::vector<VisibleText>& shown = display_.VisibleTextsNow();
  auto found = std::find_if(shown.begin(), shown.end(),
                            [&](const VisibleText& t) { return t.text == text; });
  // A full match goes first, so that "Sign in" picks the button of that name even when "Sign in
  // with mail" comes earlier in the list. Only without one does the first text containing the
  // words count.
  if (found == shown.end()) {
    found = std::find_if(shown.begin(), shown.end(), [&](const VisibleText& t) {
      return t.text.find(text) != std::string::npos;
    });
  }
  if (found == shown.end()) return Fail("\"" + std::string(text) + "\" is not on screen");
  const auto height = static_cast<float>(display_.canvas().height());
  return Vec2{found->rect.x + found->rect.width / 2,
              height - (found->rect.y + found->rect.height / 2)};
}

bool TourRunner::TextReadable(std::string_view text) const {
  // The wanted words get their white space collapsed before the search, so a line break or double
  // space in the tour does not matter. They must lie within one readable stretch; words split over
  // two stretches do not count.
  const std::string wanted = CollapseWhiteSpace(text);
  const std::vector<VisibleText>& shown = display_.VisibleTextsNow();
  return std::any_of(shown.begin(), shown.end(), [&](const VisibleText& t) {
    return t.object.Get() &&
           std::any_of(t.readable.begin(), t.readable.end(), [&](const std::string& stretch) {
             return stretch.find(wanted) != std::string::npos;
           });
  });
}

// The looser test of the two: it searches the whole text, including parts cut out of view, so
// ExpectNoText passes only when the words are in no listed text whose object still lives.
bool TourRunner::TextShowsAtAll(std::string_view text) const {
  const std::vector<VisibleText>& shown = display_.VisibleTextsNow();
  return std::any_of(shown.begin(), shown.end(), [&](const VisibleText& t) {
    return t.object.Get() && t.text.find(text) != std::string::npos;
  });
}

void TourRunner::ClickAt(Vec2 at) {
  // Position, press and release each get their own frame. Were press and release fed in the same
  // frame, the event system could miss the click.
  InputFeed::SetMousePosition(at);
  Frame();  // hover
  InputFeed::SetMouseButton(0, true);
  Frame();
  InputFeed::SetMouseButton(0, false);
  Frame();
}

void TourRunner::DragFrom(Vec2 from, Vec2 delta) {
  InputFeed::SetMousePosition(from);
  Frame();
  InputFeed::SetMouseButton(0, true);
  Frame();
  for (int i = 1; i <= kDragFrames; ++i) {
    // Moves in twelve equal parts, so a drag of 120 pixels goes 10 per frame and the last part
    // lands exactly on the end point. One single jump would show the app no movement in between.
    InputFeed::SetMousePosition(from + delta * (static_cast<float>(i) / kDragFrames));
    Frame();
  }
  InputFeed::SetMouseButton(0, false);
  Frame();
}

// Takes the state of the fingers once per frame and feeds it before stepping. Touch helpers use
// this in place of Frame, since a plain frame would not pass on the changes made to `fingers_`.
void TourRunner::FingerFrame() {
  InputFeed::SetTouches(fingers_.Frame());
  Frame();
}

void TourRunner::SwipeFrom(Vec2 from, Vec2 delta) {
  fingers_.Down(0, from);
  FingerFrame();
  for (int i = 1; i <= kDragFrames; ++i) {
    fingers_.Move(0, from + delta * (static_cast<float>(i) / kDragFrames));
    FingerFrame();
  }
  // The finger is lifted where the last move left it, so the release adds no movement of its own.
  fingers_.Up(0, from + delta);
  FingerFrame();
  FingerFrame();  // the lift is gone: no touches
}

void TourRunner::TapFingers(const std::vector<Vec2>& points) {
  // The position in the list serves as the finger's number, and all go down before the first
  // frame, so the app sees one touch with several fingers instead of a row of taps. The lift below
  // is done together in the same way.
  for (std::size_t i = 0; i < points.size(); ++i) fingers_.Down(static_cast<int>(i), points[i]);
  FingerFrame();
  FingerFrame();  // held
  for (std::size_t i = 0; i < points.size(); ++i) fingers_.Up(static_cast<int>(i), points[i]);
  FingerFrame();
  FingerFrame();
}

Status TourRunner::PressKey(std::string_view chord) {
  // "Shift+Tab", "Control+V": every key but the last is held while the last is pressed.
  std::vector<KeyCode> keys;
  for (std::string_view rest = chord; !rest.empty();) {
    // The search starts at the second character, so a name has at least one character. "Shift+Tab"
    // gives "Shift", leaves "Tab", and then ends as no separator is left.
    const auto plus = rest.find('+', 1);
    const std::string_view name = rest.substr(0, plus);
    rest = plus == std::string_view::npos ? std::string_view{} : rest.substr(plus + 1);
    const auto* key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                   [&](const auto& entry) { return entry.first == name; });
    // All names are resolved before a key goes down, so an unknown one fails the step without
    // leaving another key held.
    if (key == std::end(kKeys)) return Fail("no key \"" + std::string(name) + "\"");
    keys.push_back(key->second);
  }
  if (keys.empty()) return Fail("no key given");
  // The whole chord goes down within one frame and comes up in the next, with the modifiers fed
  // ahead of the last key.
  for (const KeyCode key : keys) InputFeed::SetKey(key, true);
  Frame();
  for (const KeyCode key : keys) InputFeed::SetKey(key, false);
  Frame();
  return Ok();
}

Status TourRunner::Capture(std::string_view name) {
  // The name comes from the tour, so PathInside resolves it against the output folder and the step
  // fails when it refuses.
  Result<std::filesystem::path> file = PathInside(outDir_, name);
  if (!file) return file.failure();
  const std::string extension = file->extension().string();
  ImageFormat format = ImageFormat::Png;
  // The file's extension chooses the format, in lower case only. Any other one fails here, before
  // a frame is spent on the picture.
  if (extension == ".jpg" || extension == ".jpeg") {
    format = ImageFormat::Jpeg;
  } else if (extension != ".png") {
    return Fail("a capture is a .png or .jpg file");
  }
  TexturePtr shot;
  // The picture arrives through the callback while the next frame runs, so `shot` is empty until
  // Frame returns. It is checked afterwards because the request may go unanswered.
  display_.RequestCapture([&shot](TexturePtr picture) { shot = std::move(picture); });
  Frame();
  if (!shot) return Fail("the frame was not captured");
  std::error_code error;
  std::filesystem::create_directories(file->parent_path(), error);
  // The picture is handed over to be saved and the tour goes on. The folder's error code is not
  // looked at here; a picture that cannot be written is reported by FinishCaptures.
  captures_.Save(std::move(shot), *file, format);
  return Ok();
}

// Measured on the next frame's capture, so what is judged is what the reader sees.
Status TourRunner::ExpectContrast(double least) {
  TexturePtr shot;
  display_.RequestCapture([&shot](TexturePtr picture) { shot = std::move(picture); });
  Frame();
  if (!shot) return Fail("the frame was not captured");
  // Texts under a graphic drawn after them (a dialog's backdrop) are not there to be read
  // until it closes, and the captions of switched-off controls are greyed on purpose; the screen
  // draws canvases in order, each parent before its children.
  std::unordered_map<const GameObject*, std::size_t> drawOrder;
  if (UiSystem* system = UiSystem::Find(engine_)) {
    for (UiCanvas* layer : system->CanvasesInDrawOrder()) {
      WalkUiTree(layer->gameObject(), [&drawOrder](GameObject& object) {
        // The map's size before the insertion serves as the position: the first object gets 0, the
        // next 1. Since emplace keeps an existing entry, an object met twice stays at its first
        // place.
        drawOrder.emplace(&object, drawOrder.size());
        return true;
      });
    }
  }
  const auto orderOf = [&drawOrder](const GameObject& object) {
    const auto found = drawOrder.find(&object);
    // An object outside the walked canvases counts as lying at the very bottom, so as a hit it
    // covers nothing.
    return found == drawOrder.end() ? std::size_t{0} : found->second;
  };
  std::vector<VisibleText> uncovered;
  const auto height = static_cast<float>(display_.canvas().height());
  for (const VisibleText& shown : display_.VisibleTextsNow()) {
    const GameObject* object = shown.object.Get();
    if (!object) continue;
    const Vec2 centre{shown.rect.x + shown.rect.width / 2,
                      height - (shown.rect.y + shown.rect.height / 2)};
    const std::vector<Graphic*> hits = UiRaycaster::RaycastAll(centre);
    // Only the topmost hit at the text's centre is judged. It must be more than 5 percent opaque
    // and drawn later than the text: a backdrop at position 40 covers a label at 12, while the
    // label's own panel at 11 does not.
    const bool covered = !hits.empty() && ThemedColor(*hits.front()).a > 0.05f &&
                         orderOf(hits.front()->gameObject()) > orderOf(*object);
    // A control switched off is greyed out on purpose; it asks nothing of the reader.
    const Selectable* control = object->GetComponentInParent<Selectable>();
    if (!covered && (!control || control->IsInteractable())) uncovered.push_back(shown);
  }
  std::string faint;
  int checked = 0;
  for (const TextContrast& each : MeasureTextContrast(*shot, uncovered)) {
    // Blank texts are skipped before the count, so a screen with nothing but blanks ends in the
    // failure below instead of passing unjudged.
    if (CollapseWhiteSpace(each.text).empty()) continue;
    ++checked;
    // A ratio equal to the limit passes. With a limit of 4.5, a text at 4.48 is added to the list,
    // and all faint texts are gathered so that a single run names every one.
    if (each.ratio >= least) continue;
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.2f", each.ratio);
    faint += (faint.empty() ? "" : ", ") + std::string("\"") + CollapseWhiteSpace(each.text) +
             "\" " + ratio + ":1 (" + HexOf(each.textColor) + " on " + HexOf(each.background) + ")";
  }
  if (checked == 0) return Fail("no text on screen to judge");
  if (!faint.empty()) return Fail("texts below " + std::to_string(least) + ":1: " + faint);
  return Ok();
}

Status TourRunner::Call(const TourStep& step) {
  GameObject* object = FindByPath(engine_, step.target);
  if (!object) return Fail("no object \"" + step.target + "\"");
  Object* target = object;
  // The name GameObject addresses the object itself, which is not among its own components. Any
  // other name must be a registered type, and the first component that is an instance of it takes
  // the call.
  if (step.component != "GameObject") {
    const ComponentType* type = ComponentRegistry::Instance().Find(step.component);
    if (!type) return Fail("no component type " + step.component);
    target = nullptr;
    for (const auto& component : object->components()) {
      if (type->isInstance(*component)) {
        target = component.get();
        break;
      }
    }
    if (!target) return Fail("\"" + step.target + "\" has no " + step.component);
  }
  // A refused operation returns its own message and runs no frame; after a successful one, the
  // frame below lets the app act on it.
  if (Status called = InvokeOperation(*target, step.operation, step.argument); !called) {
    return called;
  }
  Frame();
  return Ok();
}

std::string TourRunner::DescribeScreen() const {
  std::string described;
  for (const VisibleText& t : display_.VisibleTextsNow()) {
    if (!described.empty()) described += ", ";
    described += "\"" + t.text + "\"";
  }
  return described.empty() ? "(no text)" : described;
}

Status TourRunner::TypeMailCode(std::string_view path) {
  const std::string folder = Settings::Current().GetString("tour.mail_folder", "");
  if (folder.empty()) return Fail("the setting tour.mail_folder names no mail folder");
  // A path is optional: with one, the field is clicked first to take the focus; without one, the
  // code goes to whatever has the focus already.
  if (!path.empty()) {
    Result<Vec2> at = CentreOf(path);
    if (!at) return at.failure();
    ClickAt(*at);
  }
  // The mail travels in real time: the wait lasts 10 s on both clocks.
  Result<std::string> code = Fail("no mail yet");
  (void)FramesUntil(10.0, [&] {
    code = NewestMailedCode(folder);
    return static_cast<bool>(code);
  });
  if (!code) return code.failure();
  InputFeed::AddText(*code);
  Frame();
  return Ok();
}

// A video opens on a worker thread in real time: the wait lasts its seconds on both clocks.
Status TourRunner::WaitUntilVideo(const TourStep& step) {
  GameObject* object = FindByPath(engine_, step.target);
  if (!object) return Fail("no object \"" + step.target + "\"");
  VideoPlayer* player = object->GetComponent<VideoPlayer>();
  if (!player) return Fail("\"" + step.target + "\" has no video player");
  // Playing alone is not enough: the time must also have moved past 0, which shows that the video
  // really runs and has not merely been told to start.
  if (FramesUntil(step.seconds, [player] { return player->isPlaying() && player->time() > 0; })) {
    return Ok();
  }
  return Fail("the video of \"" + step.target + "\" did not play within " +
              std::to_string(step.seconds) + " s");
}

// The browser of a headless tour: the newest address the app opened (a sign-in page) is
// fetched over HTTP, redirects followed, while the frames go on, so that the app's own
// loopback listener can take the redirect that ends it.
Status TourRunner::BrowseOpened() {
  UrlOpener::Recorder* recorder = UrlOpener::Recorder::Active();
  if (!recorder || recorder->opened.empty()) {
    return Fail("the app has opened no address to follow (headless tours only)");
  }
  Result<HttpResponse> page = FetchWhileRunning({.url = recorder->opened.back()});
  if (!page) return Fail("the opened address " + page.error());
  // Never the final address itself: it carries the sign-in's code.
  if (!page->Succeeded()) {
    return Fail("following the opened address ended with " +
                (page->status ? "status " + std::to_string(page->status) : page->error));
  }
  Frame();
  return Ok();
}

// Sends one request and keeps the app's frames going until the answer is there. Its timeout
// message is only the end of a sentence, and each caller puts the subject in front: "the site did
// not answer within 30 s".
Result<HttpResponse> TourRunner::FetchWhileRunning(HttpRequest request) {
  HttpClient client;
  std::optional<HttpResponse> answer;
  (void)client.Start(std::move(request), [&answer](const HttpResponse& got) { answer = got; });
  (void)FramesUntil(30.0, [&] {
    if (answer) return true;
    // Waits for the network at most a millisecond per round and then lets Poll deliver what has
    // arrived. A longer wait would hold up the frames, which the app needs to answer a redirect to
    // its own listener.
    client.Wait(std::chrono::milliseconds(1));
    client.Poll();
    return false;
  });
  if (!answer) return Fail("did not answer within 30 s");
  return *std::move(answer);
}

// What another device of the reader does meanwhile (a sign-out everywhere, say): a JSON
// POST to the site the app is set up for.
Status TourRunner::SitePost(const TourStep& step) {
  // The step names a place on the site, and SiteUrl makes the full address of it or fails before
  // anything is sent.
  Result<std::string> url = WordpressSite::SiteUrl(step.target);
  if (!url) return Fail(url.error());
  Result<HttpResponse> answer =
      FetchWhileRunning({.url = *url,
                         .method = HttpMethod::Post,
                         .headers = {{"Content-Type", "application/json"}},
                         .body = HttpBody::Raw(std::string_view(step.body))});
  if (!answer) return Fail("the site " + answer.error());
  if (!answer->Succeeded()) {
    return Fail("the site answered " +
                (answer->status ? "status " + std::to_string(answer->status) : answer->error));
  }
  // Gives the app a frame after the site has answered, before the next step looks at the screen.
  Frame();
  return Ok();
}

}  // namespace pelko
