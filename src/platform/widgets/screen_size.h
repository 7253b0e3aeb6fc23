#pragma once
// The size of the screen the user interface is laid out for and drawn into, in pixels.
// Screen coordinates everywhere in the widgets and the input state: origin at the
// bottom-left corner, x to the right, y up. The host (desktop window, tour runner, test)
// sets the size; it is process-wide, like the real device's screen.
//
//   Screen::SetResolution(720, 1280);
//   float aspect = float(Screen::width()) / float(Screen::height());

namespace pelko {

struct Screen {
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  [[nodiscard]] static int width();
  [[nodiscard]] static int height();
  // Sizes below one pixel are raised to one.
  static void SetResolution(int width, int height);
};

}  // namespace pelko
