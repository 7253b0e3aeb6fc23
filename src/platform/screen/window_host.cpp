/*
 * Shows a canvas in a resizable SDL window and turns that window's events into engine input. Open
 * builds the window, the renderer and one texture of the canvas's size; Present copies the canvas
 * into that texture and draws it, scaled with its proportions kept, over a black background.
 * PumpEvents drains SDL's queue, notes a request to close, and passes keys, text, mouse and
 * touches to InputFeed. Drawing and pointer mapping share LetterboxIn, so a click lands on the
 * canvas point seen under it. Screen points have their origin at the bottom left, while SDL's
 * window points count down from the top.
 */
#include "platform/screen/window_host.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/input/simulated_gyro.h"
#include "platform/media/texture_io.h"
#include "platform/screen/sdl_handles.h"
#include "platform/store/platform_info.h"

namespace pelko {

namespace {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// Several SDL keys can share one engine key: the Android back button acts as Escape and the
// keypad's Enter as Return. Keys outside this list give None, which PumpEvents drops. The letters
// are here as keys only; typed characters come through SDL_TEXTINPUT.
KeyCode KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_a:
      return KeyCode::A;
    case SDLK_c:
      return KeyCode::C;
    case SDLK_v:
      return KeyCode::V;
    case SDLK_x:
      return KeyCode::X;
    default:
      return KeyCode::None;
  }
}

// Left, right, middle become 0, 1, 2, which is not SDL's own order (left, middle, right). Further
// buttons give -1, and PumpEvents then feeds nothing for them.
int ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

// A screen without a size has no proportions to keep, so it gets the whole window.
Rect LetterboxIn(Vec2 windowSize, Vec2 screenSize) {
  if (screenSize.x <= 0 || screenSize.y <= 0) return {0, 0, windowSize.x, windowSize.y};
  return FitPreservingAspect({0, 0, windowSize.x, windowSize.y}, screenSize.x, screenSize.y);
}

// Scales from the picture's box to screen pixels, then flips y. With a window of 800x600 and a
// screen of 1600x1200 the box fills the window, so the point (200, 150) becomes x = 400 and yDown
// = 300, giving (400, 900). The result is not clamped: a point outside the box gives coordinates
// below zero or beyond the screen's size.
Vec2 WindowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 screenSize) {
  const Rect box = LetterboxIn(windowSize, screenSize);
  // A window with no area leaves an empty box, which the divisions below could not take.
  if (box.width <= 0 || box.height <= 0) return {};
  const float x = (windowPoint.x - box.x) * screenSize.x / box.width;
  const float yDown = (windowPoint.y - box.y) * screenSize.y / box.height;
  return {x, screenSize.y - yDown};
}

// Shrinks the window to at most nine tenths of the usable display in both directions and never
// enlarges it. A 1080x1920 screen on a 1920x1080 display has the ratios 1.6 and 0.50625; the
// smallest wins, so the window is 546x972. An unknown display (zero size) keeps the scale at 1.
Vec2 FitWindowSize(Vec2 screenSize, Vec2 usableDisplay) {
  if (screenSize.x <= 0 || screenSize.y <= 0) return screenSize;
  float scale = 1;
  if (usableDisplay.x > 0 && usableDisplay.y > 0) {
    scale = std::min(
        {1.0f, usableDisplay.x * 0.9f / screenSize.x, usableDisplay.y * 0.9f / screenSize.y});
  }
  // Rounding down keeps the size within the limit, and the lower bound of 1 keeps a very thin
  // screen from ending with a zero side.
  return {std::max(1.0f, std::floor(screenSize.x * scale)),
          std::max(1.0f, std::floor(screenSize.y * scale))};
}

// Owns everything SDL made for one window. The handles are released explicitly, texture before
// renderer before window, because members are otherwise destroyed only after the destructor's
// body, when the video subsystem would already be shut down.
struct WindowHost::Sdl {
  bool videoStarted = false;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  SdlRenderer renderer;
  SdlTexture texture;
  ~Sdl() {
    texture.reset();
    renderer.reset();
    window.reset();
    // When starting video failed there is nothing to give back. Subsystems are counted by SDL, so
    // an unmatched quit would take away another user's start.
    if (!videoStarted) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last subsystem gone: SDL_Quit also closes SDL's D-Bus connection (screensaver,
    // input methods), which would otherwise outlive the window.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
};

namespace {

// The app's badge from the built-in resources as the window's icon; a window without it
// still works, so a missing or broken file is only logged.
void SetWindowIcon(SDL_Window* window) {
  const auto path = PlatformInfo::Current().folders.resources / "images" / "pelko_badge.png";
  Result<TexturePtr> badge = LoadTexture(path);
  // Loading can fail with an error or succeed with a null texture; both end here, and the log line
  // tells them apart.
  if (!badge || !*badge) {
    Log::Warning("window icon not set: {}", badge ? "empty image" : badge.error());
    return;
  }
  Texture& image = **badge;
  const bool alpha = image.format() == PixelFormat::RGBA32;
  // This surface borrows the texture's pixels instead of copying them, so `badge` has to outlive
  // `icon`. Declared earlier, it is destroyed later.
  SdlSurface icon(SDL_CreateRGBSurfaceWithFormatFrom(
      image.pixels().data(), image.width(), image.height(), alpha ? 32 : 24,
      static_cast<int>(image.stride()), alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
  if (!icon) {
    Log::Warning("window icon not set: {}", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon.get());  // SDL copies the pixels
}

}  // namespace

// Each step that fails returns SDL's error text, and `sdl` going out of scope releases whatever
// was made up to then. A missing icon or missing vsync does not stop the window from opening.
Result<std::unique_ptr<WindowHost>> WindowHost::Open(Canvas& canvas, std::string title) {
  auto sdl = std::make_unique<Sdl>();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Fail(std::string("cannot open the window's display: ") + SDL_GetError());
  }
  sdl->videoStarted = true;
  const Vec2 screen{static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
  SDL_Rect usable{};
  Vec2 display{};
  // If the query fails, `display` stays zero and FitWindowSize keeps the canvas's own size.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    display = {static_cast<float>(usable.w), static_cast<float>(usable.h)};
  }
  const Vec2 size = FitWindowSize(screen, display);
  sdl->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     static_cast<int>(size.x), static_cast<int>(size.y),
                                     SDL_WINDOW_RESIZABLE));
  if (!sdl->window) return Fail(std::string("cannot create the window: ") + SDL_GetError());
  SetWindowIcon(sdl->window.get());
  bool vsync = true;
  // A renderer synchronised to the display is tried first, with SDL's software renderer as the
  // fallback, which is asked for without vsync.
  sdl->renderer.reset(SDL_CreateRenderer(sdl->window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  if (!sdl->renderer) {
    vsync = false;
    sdl->renderer.reset(SDL_CreateRenderer(sdl->window.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!sdl->renderer) return Fail(std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl->renderer.get(), &info) == 0) {
    // Asking for vsync does not guarantee it, so the renderer's reported flags decide. If they
    // cannot be read, the value assumed above stands.
    vsync = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  // SDL reads this hint when a texture is created, so it has to be set before the next call to
  // smooth the scaled picture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The texture's size is fixed here from the canvas, and Present uploads the canvas's bytes
  // without converting them, so the surface must keep this size and pixel layout.
  sdl->texture.reset(SDL_CreateTexture(sdl->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, canvas.width(),
                                       canvas.height()));
  if (!sdl->texture)
    return Fail(std::string("cannot make the window's picture: ") + SDL_GetError());
  SDL_StartTextInput();
  auto host = std::unique_ptr<WindowHost>(new WindowHost(canvas, std::move(sdl)));
  host->vsync_ = vsync;
  return host;
}

WindowHost::WindowHost(Canvas& canvas, std::unique_ptr<Sdl> sdl)
    : canvas_(canvas), sdl_(std::move(sdl)) {}

// The body runs before the members are destroyed, so text input stops while SDL's video is still
// up. It pairs with the start at the end of Open.
WindowHost::~WindowHost() {
  SDL_StopTextInput();
}

// The picture's box within the window, moved by the window's position; y counts down from the top
// here, unlike ToScreen's result.
Rect WindowHost::ScreenAreaOnDesktop() const {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(sdl_->window.get(), &x, &y);
  SDL_GetWindowSize(sdl_->window.get(), &width, &height);
  Rect box =
      LetterboxIn({static_cast<float>(width), static_cast<float>(height)},
                  {static_cast<float>(canvas_.width()), static_cast<float>(canvas_.height())});
  box.x += static_cast<float>(x);
  box.y += static_cast<float>(y);
  return box;
}

// The window's size is read anew on each call, so a resize takes effect with the next event. Mouse
// events use window units, hence SDL_GetWindowSize and not the renderer's output size that Present
// needs.
Vec2 WindowHost::ToScreen(int x, int y) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(sdl_->window.get(), &width, &height);
  return WindowToScreen(
      {static_cast<float>(x), static_cast<float>(y)},
      {static_cast<float>(width), static_cast<float>(height)},
      {static_cast<float>(canvas_.width()), static_cast<float>(canvas_.height())});
}

namespace {
// Five degrees a press: yaw with left/right, pitch with up/down, roll with Page Up/Down.
bool TurnSimulatedGyro(SDL_Keycode key) {
  Vec3 turn;
  switch (key) {
    case SDLK_LEFT:
      turn = {-5, 0, 0};
      break;
    case SDLK_RIGHT:
      turn = {5, 0, 0};
      break;
    case SDLK_UP:
      turn = {0, 5, 0};
      break;
    case SDLK_DOWN:
      turn = {0, -5, 0};
      break;
    case SDLK_PAGEUP:
      turn = {0, 0, 5};
      break;
    case SDLK_PAGEDOWN:
      turn = {0, 0, -5};
      break;
    default:
      return false;
  }
  // Adds to the current angles, so presses accumulate: two presses of Right give 10 degrees of
  // yaw. SDL repeats the key-down event of a held key, which keeps turning.
  const Vec3 angles = SimulatedGyroAngles() + turn;
  SetSimulatedGyroAngles(angles.x, angles.y, angles.z);
  return true;
}
}  // namespace

// Each event passes two switches: the first handles closing and always runs, the second feeds
// input and runs only while readsUserInput_ is set. The queue is emptied either way, so ignored
// input does not pile up.
void WindowHost::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        break;
      default:
        break;
    }
    if (!readsUserInput_) continue;
    switch (event.type) {
      // A touch screen's fingers come as touches; SDL's mouse copies of them would press
      // twice (the first finger plays mouse button 0 in InputFeed already).
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        InputFeed::SetMousePosition(ToScreen(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        // The position goes in before the button, so a press counts at its own place even if no
        // motion event came first.
        if (const int button = ButtonOf(event.button.button); button >= 0) {
          InputFeed::SetMousePosition(ToScreen(event.button.x, event.button.y));
          InputFeed::SetMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      case SDL_MOUSEWHEEL: {
        // SDL marks a wheel whose direction the system has reversed; the sign is turned back on
        // both axes, so a reported y of 1 is fed as -1.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputFeed::AddScroll(
            {static_cast<float>(event.wheel.x) * flip, static_cast<float>(event.wheel.y) * flip});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        FeedFinger(event.tfinger);
        break;
      case SDL_TEXTINPUT:
        InputFeed::AddText(event.text.text);
        break;
      case SDL_KEYDOWN:
        // Alt + arrows (and Page Up/Down for roll) turn the desktop's simulated phone.
        if ((event.key.keysym.mod & KMOD_ALT) && TurnSimulatedGyro(event.key.keysym.sym)) break;
        // A key-down that did not turn the gyro goes on as an ordinary key, Alt held or not.
        [[fallthrough]];
      case SDL_KEYUP:
        if (const KeyCode key = KeyOf(event.key.keysym.sym); key != KeyCode::None) {
          InputFeed::SetKey(key, event.type == SDL_KEYDOWN);
        }
        break;
      default:
        break;
    }
  }
  // Runs once per call, after all events and even when there were none, so the finger changes
  // gathered above reach InputFeed as one touch list.
  if (readsUserInput_) InputFeed::SetTouches(touches_.Frame());
}

void WindowHost::FeedFinger(const SDL_TouchFingerEvent& finger) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(sdl_->window.get(), &width, &height);
  // Finger positions are 0..1 of the window.
  const Vec2 at = ToScreen(static_cast<int>(finger.x * static_cast<float>(width)),
                           static_cast<int>(finger.y * static_cast<float>(height)));
  // SDL's finger ids have 64 bits; keeping the low 31 gives an int that is never negative. For
  // example 0x180000005 becomes 5. Down, move and up of one finger get the same id.
  const int id = static_cast<int>(finger.fingerId & 0x7fffffff);
  if (finger.type == SDL_FINGERDOWN) {
    touches_.Down(id, at);
  } else if (finger.type == SDL_FINGERMOTION) {
    touches_.Move(id, at);
  } else {
    touches_.Up(id, at);
  }
}

void WindowHost::Present() {
  SDL_Surface* surface = canvas_.surface();
  SDL_Renderer* renderer = sdl_->renderer.get();
  SDL_UpdateTexture(sdl_->texture.get(), nullptr, surface->pixels, surface->pitch);
  int width = 0;
  int height = 0;
  // The drawing target is measured in the renderer's pixels, which can differ from the window
  // units used for the mouse.
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const Rect box =
      LetterboxIn({static_cast<float>(width), static_cast<float>(height)},
                  {static_cast<float>(canvas_.width()), static_cast<float>(canvas_.height())});
  const SDL_Rect target{static_cast<int>(box.x), static_cast<int>(box.y),
                        static_cast<int>(box.width), static_cast<int>(box.height)};
  // Clearing to black paints the area the picture leaves free. It is needed every time, since SDL
  // does not keep the back buffer's content after a present.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, sdl_->texture.get(), nullptr, &target);
  SDL_RenderPresent(renderer);
}

// Queues the same event as a user's quit, so closed_ changes only when PumpEvents next runs, and
// it does so even while user input is not read.
void WindowHost::RequestClose() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

}  // namespace pelko
