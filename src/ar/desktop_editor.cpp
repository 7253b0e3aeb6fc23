/*
 * Answers two nested questions from the current platform: wherever IsDesktopEditor holds,
 * UsesMouseLook holds too, and the two Linux platforms satisfy only the latter.
 */
#include "ar/desktop_editor.h"

#include "platform/store/platform_info.h"

namespace pelko {

bool IsDesktopEditor() {
  const RuntimePlatform platform = PlatformInfo::Current().platform;
  return platform == RuntimePlatform::OSXEditor || platform == RuntimePlatform::WindowsEditor;
}

bool UsesMouseLook() {
  const RuntimePlatform platform = PlatformInfo::Current().platform;
  return IsDesktopEditor() || platform == RuntimePlatform::LinuxPlayer ||
         platform == RuntimePlatform::LinuxEditor;
}

}  // namespace pelko
