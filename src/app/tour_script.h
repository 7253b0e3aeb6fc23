#pragma once
// Scripted tours: a small text format, one step per line, that drives the app the way a
// person would (docs/tours.md has the full reference). `#` starts a comment; strings are in
// double quotes (\" and \\ inside); numbers are plain.
//
//   click "Canvas/Menu/Start"        # by object path, through real pointer input
//   click text "Empezar"             # by the text of a visible label
//   click link "la colección"        # on a link inside a label's text (its words or address)
//   type "hola"                      # into the focused input field
//   key Escape                       # press and release a key
//   drag "Canvas/List" 0 400         # pixels, x right, y up
//   swipe "Canvas/Post" -400 0       # one finger from the object's centre, then lifted
//   touch 540 960                    # a tap of one finger (two: touch x1 y1 x2 y2)
//   scroll "Canvas/List" 0 -3        # wheel steps
//   wait 1.5                         # seconds on the fixed-step clock
//   frames 10
//   capture "start.png"              # into the output folder (.png, .jpg)
//   expect text "¿Listo?"            # a visible label contains it
//   expect no text "Error"
//   expect contrast 4.5              # every text on the next frame against what is behind it
//   wait until text "Hecho" 10       # polls each frame, up to 10 s
//   wait until no text "Cargando" 10 # the same until it has gone
//   wait until video "Player" 10     # until that object's video plays its pictures
//   call "Canvas/Panel" Slider.SetValue 0.5      # operation by name; GameObject.SetActive
//   gate "Canvas/Gate/Prompt"        # picks the parental gate's numbers the prompt names
//   gate-wrong "Canvas/Gate/Prompt"  # the same numbers in another order
//   close                            # ends the app as the window's close button does
//   type mail-code "Canvas/Code"     # clicks the field, types the code of the newest mail
//   gyro 30 -10 0                    # the simulated gyroscope: yaw, pitch, roll in degrees
//   expect euler "World/Book" 0 350 0 0.5   # world Euler angles (0..360) within 0.5°
//   expect scale "World/Book" 1.2 1.2 1.2 0.01
//   target found "PaginaPelko"       # the simulated AR camera sees that page (also lost,
//                                    # limited)
//   site post "/wp-json/..." "{}"    # a JSON POST to the site (site.base_url) while frames
//                                    # run, as another device of the reader would send it
//
//   Result<std::vector<TourStep>> steps = ParseTour(text, "demo.tour");

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/operation.h"
#include "platform/engine/result.h"

namespace pelko {

enum class TourAction {
  Click,
  ClickText,
  ClickLink,  // target: the words of a rich-text link, or its address
  Type,
  Key,
  Drag,
  Scroll,
  Wait,
  Frames,
  Capture,
  ExpectText,
  ExpectNoText,
  WaitUntilText,
  Call,
  Gate,       // target: the path of the gate's prompt label
  GateWrong,  // the same picks in another order
  Close,
  TypeMailCode,
  WaitUntilNoText,
  Gyro,         // vector: yaw, pitch, roll
  ExpectEuler,  // target: object path; vector: the angles; tolerance
  ExpectScale,  // target: object path; vector: the local scale; tolerance
  TargetFound,  // target: the image target's name; the simulated tracker sees it
  TargetLost,
  TargetLimited,
  Swipe,           // target: object path; amount: pixels, moved by one finger from its centre
  Touch,           // points: one finger (or two at once) tapping those screen points
  BrowseOpened,    // follows the newest address the app opened, as a browser would
  WaitUntilVideo,  // target: the object whose VideoPlayer must be playing; seconds
  ExpectContrast,  // tolerance: the least contrast ratio every text on screen must reach
  SitePost,        // target: the path after site.base_url; body: the JSON sent
};

struct TourStep {
  int line = 0;
  std::string source;  // the line as written, trimmed
  TourAction action = TourAction::Frames;
  std::string target;        // object path (may be empty for TypeMailCode), text, key or file
  std::string component;     // Call: the component's registered name, or "GameObject"
  std::string operation;     // Call
  Argument argument;         // Call
  Vec2 amount;               // Drag and Swipe (pixels), Scroll (wheel steps)
  std::vector<Vec2> points;  // Touch: screen pixels, origin bottom-left
  double seconds = 0;        // Wait, WaitUntilText
  int frames = 0;            // Frames
  Vec3 vector;               // Gyro, ExpectEuler, ExpectScale
  float tolerance = 0;       // ExpectEuler, ExpectScale; ExpectContrast: the least ratio
  std::string body;          // SitePost
};

// The message of a failure names the file, the line and what is wrong with it.
[[nodiscard]] Result<std::vector<TourStep>> ParseTour(std::string_view text,
                                                      std::string_view fileName);

}  // namespace pelko
