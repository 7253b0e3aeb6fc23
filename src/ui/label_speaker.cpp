/*
 * Speaks a label's text through a cache of one clip, so synthesis runs only for the first press or
 * after the text has changed.
 */
#include "ui/label_speaker.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/speech_synthesizer.h"
#include "platform/engine/log.h"
#include "platform/widgets/label.h"

namespace pelko {

void LabelSpeaker::Speak() {
  const Label* shown = label.Get();
  if (shown == nullptr) return;
  const std::string text = shown->GetText();
  if (!clip_ || text != spokenText_) {
    Result<SoundClipPtr> spoken = SynthesizeSpeech(text, voice);
    if (!spoken) {
      Log::Warning("{}: cannot speak the text: {}", gameObject().name(), spoken.error());
      return;
    }
    // Clip and text are replaced together and only on success, so after a failure the old pair
    // still matches and the next press tries again.
    clip_ = *spoken;
    spokenText_ = text;
  }
  if (auto* source = gameObject().GetComponent<AudioSource>()) {
    source->PlayOneShot(clip_);
  } else {
    Log::Warning("{}: no AudioSource to speak through", gameObject().name());
  }
}

}  // namespace pelko
