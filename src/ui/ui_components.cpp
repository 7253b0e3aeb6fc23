/*
 * Ties each interface behaviour to the name that scenes write as its "type". A scene entry such as
 * GrowWithTextSize finds its class through these strings, so changing one breaks the scenes that
 * use it. Registration has to happen before a scene that names one of these types is loaded.
 */
#include "ui/ui_components.h"

#include "platform/engine/reflection.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "ui/active_childs.h"
#include "ui/animator_button_switch.h"
#include "ui/auto_text_writer.h"
#include "ui/callback_events.h"
#include "ui/grow_with_text_size.h"
#include "ui/height_from_aspect.h"
#include "ui/label_links.h"
#include "ui/label_speaker.h"
#include "ui/reading_style.h"
#include "ui/swipe_event_detection.h"
#include "ui/text_button_state.h"
#include "ui/toggle_rating.h"
#include "ui/ui_toggle_plus.h"

namespace pelko {

void RegisterUiComponents() {
  // No call here builds on another, so their order is free; a new behaviour needs its header
  // included above and one line here.
  RegisterComponent<AutoTextWriter>("AutoTextWriter");
  RegisterComponent<ToggleRating>("ToggleRating");
  RegisterComponent<SwipeEventDetection>("SwipeEventDetection");
  RegisterComponent<AnimatorButtonSwitch>("AnimatorButtonSwitch");
  RegisterComponent<AnimatorParameterSumRest>("AnimatorParameterSumRest");
  RegisterComponent<UITogglePlus>("UITogglePlus");
  RegisterComponent<ActiveChilds>("ActiveChilds");
  RegisterComponent<CallbackEvents>("CallbackEvents");
  RegisterComponent<TextButtonState>("TextButtonState");
  RegisterComponent<LabelSpeaker>("LabelSpeaker");
  RegisterComponent<LabelLinks>("LabelLinks");
  RegisterComponent<HeightFromAspect>("HeightFromAspect");
  RegisterComponent<ReadingSettingToggle>("ReadingSettingToggle");
  RegisterComponent<GrowWithTextSize>("GrowWithTextSize");
}

}  // namespace pelko
