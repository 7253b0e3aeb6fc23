#pragma once
// The process's one audio device. Mixers attach their bus; the device's callback mixes every
// attached bus into its buffer. The window build calls Open() once; headless runs and tests
// never do, so nothing is heard and no device is needed (buses still work, mixed by hand).
// A missing or failing device is logged once and the app goes on silent.
//
//   AudioOutput::Open();                 // window build, after start-up
//   AudioOutput::Attach(mixer.bus());    // AudioMixer does this itself
//
// Attach/Detach and the callback share one short lock over the list of buses.

#include <memory>

#include "platform/audio/mix_bus.h"

namespace pelko {

class AudioOutput {
 public:
  // Opens the default device (SDL's driver choice; SDL_AUDIODRIVER=dummy works too). True
  // when a device plays; a failure is logged once, later calls return false at once.
  static bool Open();
  static void Close();
  [[nodiscard]] static bool IsOpen();

  static void Attach(const std::shared_ptr<MixBus>& bus);
  static void Detach(const MixBus* bus);
};

}  // namespace pelko
