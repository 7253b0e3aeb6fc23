#pragma once
// Which platforms count as desk work for the AR cameras. The gyroscope camera stands down
// on the desktop editors (macOS and Windows editors) only; the mouse-look camera also runs
// on the Linux desktop, which has a mouse but whose gyroscope is simulated.

namespace pelko {

[[nodiscard]] bool IsDesktopEditor();
[[nodiscard]] bool UsesMouseLook();

}  // namespace pelko
