#include "app/tour_runner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/reflection.h"
#include "platform/input/input.h"
#include "platform/media/texture_io.h"
#include "platform/store/path_guard.h"
#include "platform/widgets/rect_transform.h"

namespace pelko {

namespace {

// Frames a press, a move or a release is held, so the event system sees each of them.
constexpr int kDragFrames = 12;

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
};

GameObject* FindByPath(Engine& engine, std::string_view path) {
  for (Scene* scene : engine.LoadedScenes()) {
    if (GameObject* found = scene->Find(path)) return found;
  }
  return nullptr;
}

}  // namespace

TourRunner::TourRunner(Engine& engine, ScreenDisplay& display, std::filesystem::path outDir,
                       Host host)
    : engine_(engine), display_(display), outDir_(std::move(outDir)), host_(std::move(host)) {}

Status TourRunner::Run(const std::vector<TourStep>& steps, std::string_view fileName) {
  // The scene's first frame: Start runs and the screen has something to read.
  Frame();
  for (const TourStep& step : steps) {
    if (closed_ || (host_.ending && host_.ending())) break;
    if (Status done = RunStep(step); !done) {
      return Fail(std::string(fileName) + ":" + std::to_string(step.line) + ": step `" +
                  step.source + "` failed: " + done.error() + "\n  on screen: " + DescribeScreen());
    }
  }
  return Ok();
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
    case TourAction::Type:
      InputFeed::AddText(step.target);
      Frame();
      return Ok();
    case TourAction::Key:
      return PressKey(step.target);
    case TourAction::Drag: {
      Result<Vec2> at = CentreOf(step.target);
      if (!at) return at.failure();
      DragFrom(*at, step.amount);
      return Ok();
    }
    case TourAction::Scroll: {
      Result<Vec2> at = CentreOf(step.target);
      if (!at) return at.failure();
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
    case TourAction::ExpectText:
      if (TextVisible(step.target)) return Ok();
      return Fail("\"" + step.target + "\" is not on screen");
    case TourAction::ExpectNoText:
      if (!TextVisible(step.target)) return Ok();
      return Fail("\"" + step.target + "\" is on screen");
    case TourAction::WaitUntilText: {
      const int limit = FramesFor(step.seconds);
      for (int i = 0; i <= limit; ++i) {
        if (TextVisible(step.target)) return Ok();
        if (i < limit) Frame();
      }
      return Fail("\"" + step.target + "\" did not show within " + std::to_string(step.seconds) +
                  " s");
    }
    case TourAction::Call:
      return Call(step);
    case TourAction::Close:
      closed_ = true;
      if (host_.close) host_.close();
      return Ok();
  }
  return Fail("unknown step");
}

void TourRunner::Frame() {
  host_.step();
}

void TourRunner::Frames(int count) {
  for (int i = 0; i < count && !(host_.ending && host_.ending()); ++i) Frame();
}

int TourRunner::FramesFor(double seconds) const {
  return static_cast<int>(std::ceil(seconds / Engine::kDefaultStep - 1e-6));
}

Result<Vec2> TourRunner::CentreOf(std::string_view path) {
  GameObject* object = FindByPath(engine_, path);
  if (!object) return Fail("no object \"" + std::string(path) + "\"");
  if (!object->activeInHierarchy()) return Fail("\"" + std::string(path) + "\" is hidden");
  auto* rect = dynamic_cast<RectTransform*>(&object->transform());
  if (!rect) return Fail("\"" + std::string(path) + "\" is not a user-interface object");
  const Rect area = rect->ScreenRect();
  const Vec2 centre{area.x + area.width / 2, area.y + area.height / 2};
  const Rect screen{0, 0, static_cast<float>(display_.canvas().width()),
                    static_cast<float>(display_.canvas().height())};
  if (!screen.Contains(centre)) return Fail("\"" + std::string(path) + "\" is off screen");
  return centre;
}

Result<Vec2> TourRunner::CentreOfText(std::string_view text) const {
  const std::vector<VisibleText>& shown = display_.renderer().visibleTexts();
  auto found = std::find_if(shown.begin(), shown.end(),
                            [&](const VisibleText& t) { return t.text == text; });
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

bool TourRunner::TextVisible(std::string_view text) const {
  const std::vector<VisibleText>& shown = display_.renderer().visibleTexts();
  return std::any_of(shown.begin(), shown.end(), [&](const VisibleText& t) {
    return t.object.Get() && t.text.find(text) != std::string::npos;
  });
}

void TourRunner::ClickAt(Vec2 at) {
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
    InputFeed::SetMousePosition(from + delta * (static_cast<float>(i) / kDragFrames));
    Frame();
  }
  InputFeed::SetMouseButton(0, false);
  Frame();
}

Status TourRunner::PressKey(std::string_view name) {
  const auto* key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                 [&](const auto& entry) { return entry.first == name; });
  if (key == std::end(kKeys)) return Fail("no key \"" + std::string(name) + "\"");
  InputFeed::SetKey(key->second, true);
  Frame();
  InputFeed::SetKey(key->second, false);
  Frame();
  return Ok();
}

Status TourRunner::Capture(std::string_view name) {
  Result<std::filesystem::path> file = PathInside(outDir_, name);
  if (!file) return file.failure();
  const std::string extension = file->extension().string();
  ImageFormat format = ImageFormat::Png;
  if (extension == ".jpg" || extension == ".jpeg") {
    format = ImageFormat::Jpeg;
  } else if (extension != ".png") {
    return Fail("a capture is a .png or .jpg file");
  }
  TexturePtr shot;
  display_.RequestCapture([&shot](TexturePtr picture) { shot = std::move(picture); });
  Frame();
  if (!shot) return Fail("the frame was not captured");
  std::error_code error;
  std::filesystem::create_directories(file->parent_path(), error);
  return SaveTexture(*shot, *file, format);
}

Status TourRunner::Call(const TourStep& step) {
  GameObject* object = FindByPath(engine_, step.target);
  if (!object) return Fail("no object \"" + step.target + "\"");
  Object* target = object;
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
  if (Status called = InvokeOperation(*target, step.operation, step.argument); !called) {
    return called;
  }
  Frame();
  return Ok();
}

std::string TourRunner::DescribeScreen() const {
  std::string described;
  for (const VisibleText& t : display_.renderer().visibleTexts()) {
    if (!described.empty()) described += ", ";
    described += "\"" + t.text + "\"";
  }
  return described.empty() ? "(no text)" : described;
}

}  // namespace pelko
