#pragma once
// Reads a label aloud: Speak() synthesises the label's text
// with espeak-ng and plays it through the AudioSource on the same object. The parental
// gate's speaker button binds it, so a child who cannot read yet hears why the app asks for
// an adult. The last clip is kept while the text stays the same, so pressing again does not
// synthesise again.
//
//   {"type": "LabelSpeaker", "fields": {"label": {"ref": "Canvas/Gate/Panel/Card/Prompt",
//                                                 "component": "Label"}}}

#include <boost/describe.hpp>
#include <string>

#include "platform/audio/sound_clip.h"
#include "platform/engine/engine.h"

namespace pelko {

class Label;

class LabelSpeaker : public Behaviour {
 public:
  Ref<Label> label;
  std::string voice = "es";

  void Speak();
  // The clip of the last Speak (empty before one).
  [[nodiscard]] const SoundClipPtr& lastClip() const { return clip_; }

 private:
  SoundClipPtr clip_;
  std::string spokenText_;

 public:
  BOOST_DESCRIBE_CLASS(LabelSpeaker, (), (label, voice, Speak), (), ())
};

}  // namespace pelko
