#pragma once
// Runs a tour (tour_script.h) against the running app. Clicks, drags, wheel turns, keys,
// finger touches and swipes, and typed text are real input written through InputFeed and delivered
// over the frames that follow, so they go through hit testing and the event system like a person's.
// Texts are what the screen drew in the last frame (UiRenderer::visibleTexts). Every step that
// gives input ends with a frame, so the next step sees its effect on screen.
//
// The host owns the frame: `step` runs one frame (headless: Engine::Step at the fixed step
// and InputFeed::EndFrame; the window host also pumps its events and presents), `close`
// asks the host to end as the window's close button does.
//
//   TourRunner tour(engine, display, outDir, {.step = [&] { StepHeadless(engine); }});
//   if (Status done = tour.Run(*steps, "demo.tour"); !done) std::fputs(done.error().c_str(),
//   stderr);
//
// A failed step ends the run; its message names the file, line and step, what went wrong,
// and the texts that were on screen.
//
// Captures are encoded and written on a thread of their own while the tour goes on; each
// file appears whole. Run waits for them before it returns (a write that failed fails the
// run); a caller that drives RunStep itself calls FinishCaptures before it reads one.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/tour_script.h"
#include "platform/engine/engine.h"
#include "platform/engine/result.h"
#include "platform/input/touch_tracker.h"
#include "platform/media/background_image_writer.h"
#include "platform/net/http_types.h"
#include "platform/screen/screen_display.h"

namespace pelko {

class TourRunner {
 public:
  struct Host {
    std::function<void()> step;
    std::function<void()> close;  // may be empty: close then only ends the tour
    // True when the host is ending (its window was closed): the tour stops there.
    std::function<bool()> ending;
  };

  TourRunner(Engine& engine, ScreenDisplay& display, std::filesystem::path outDir, Host host);

  [[nodiscard]] Status Run(const std::vector<TourStep>& steps, std::string_view fileName);
  // One step; the message names what failed, without the step itself.
  [[nodiscard]] Status RunStep(const TourStep& step);
  // Waits until every capture so far is written; answers the first write that failed.
  [[nodiscard]] Status FinishCaptures();
  // The texts on screen in the last frame, quoted and comma-separated.
  [[nodiscard]] std::string DescribeScreen() const;
  [[nodiscard]] bool closed() const { return closed_; }

 private:
  void Frame();
  void Frames(int count);
  [[nodiscard]] int FramesFor(double seconds) const;
  // Frames until `done` holds, for `seconds` on the tour's clock and on the wall clock both:
  // a mail, a video's worker or a web page moves in real time while the tour's clock may run
  // far faster. False when both have passed without it.
  [[nodiscard]] bool FramesUntil(double seconds, const std::function<bool()>& done);
  [[nodiscard]] Result<Vec2> CentreOf(std::string_view path);
  // `name` only goes into the message.
  [[nodiscard]] Result<Vec2> CentreOf(GameObject& object, std::string_view name) const;
  // Clicks the parental gate's number controls that the prompt at `promptPath` names, in
  // the prompt's order or (a wrong answer) in another.
  [[nodiscard]] Status ExpectVector(const TourStep& step) const;
  [[nodiscard]] Status PickGateNumbers(std::string_view promptPath, bool inPromptOrder);
  [[nodiscard]] Result<Vec2> CentreOfText(std::string_view text) const;
  [[nodiscard]] Result<Vec2> CentreOfLink(std::string_view text) const;
  // Some label shows all of the text, on lines wholly in view.
  [[nodiscard]] bool TextReadable(std::string_view text) const;
  // Some label that holds the text shows at least part of itself.
  [[nodiscard]] bool TextShowsAtAll(std::string_view text) const;
  void ClickAt(Vec2 at);
  void DragFrom(Vec2 from, Vec2 delta);
  // One finger down at `from`, moved by `delta` over the drag's frames, lifted.
  void SwipeFrom(Vec2 from, Vec2 delta);
  // Fingers down at each point in one frame, held a frame, lifted together.
  void TapFingers(const std::vector<Vec2>& points);
  // A frame with the fingers as they are now.
  void FingerFrame();
  [[nodiscard]] Status PressKey(std::string_view name);
  // Clicks `path` (when given) and types the code of the newest mail in the folder of the
  // setting tour.mail_folder, waiting up to 10 s (of game and of real time) for one.
  [[nodiscard]] Status TypeMailCode(std::string_view path);
  [[nodiscard]] Status WaitUntilVideo(const TourStep& step);
  [[nodiscard]] Status BrowseOpened();
  [[nodiscard]] Status SitePost(const TourStep& step);
  // Sends `request` with its own client while the frames go on; fails after 30 s.
  [[nodiscard]] Result<HttpResponse> FetchWhileRunning(HttpRequest request);
  [[nodiscard]] Status Capture(std::string_view name);
  [[nodiscard]] Status ExpectContrast(double least);
  [[nodiscard]] Status Call(const TourStep& step);

  Engine& engine_;
  ScreenDisplay& display_;
  std::filesystem::path outDir_;
  Host host_;
  bool closed_ = false;
  BackgroundImageWriter captures_;
  TouchTracker fingers_;
};

}  // namespace pelko
