/*
 * Checks two small components: one invokes an event list chosen by its position, the other logs a
 * button's sprite state on each frame. The first is observed through listeners that record their
 * index, the second by capturing the log and counting identical lines.
 */
#include "ui/callback_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "ui/text_button_state.h"

namespace pelko {
namespace {

TEST(CallbackEvents, InvokesTheListAtThePositionAndNothingOutsideTheList) {
  Engine engine;
  auto& events = GameObject::Create("Events").AddComponent<CallbackEvents>();
  std::vector<int> heard;
  events.eventList.resize(3);
  for (int i = 0; i < 3; ++i) {
    events.eventList[static_cast<std::size_t>(i)].AddListener([&heard, i] { heard.push_back(i); });
  }
  events.EventCallback(2);
  events.EventCallback(0);
  // With three lists the valid positions are 0 to 2, so 3 and -1 sit just outside either end and
  // must be ignored.
  events.EventCallback(3);
  events.EventCallback(-1);
  EXPECT_EQ(heard, (std::vector<int>{2, 0}));
}

TEST(TextButtonState, LogsTheSpriteStateEveryFrameOnlyWhileALabelIsSet) {
  Engine engine;
  GameObject& object = GameObject::Create("Boton");
  Button& button = object.AddComponent<Button>();
  auto pressed = std::make_shared<Sprite>();
  pressed->name = "Boton_Pulsado";
  button.spriteState.pressedSprite = pressed;
  // The label is a child made before the component is added. The test never assigns thisText, so
  // the component has to find it.
  GameObject::Create("Text", &object).AddComponent<RichLabel>();
  auto& state = object.AddComponent<TextButtonState>();
  Log::Capture log;
  engine.StepFrames(2);
  const std::string line =
      "Button state: highlighted: none, pressed: Boton_Pulsado, selected: none, disabled: none";
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), line), 2);
  // The count must stay at 2 after two more frames, which shows that logging stopped.
  state.thisText = nullptr;
  engine.StepFrames(2);
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), line), 2);
}

}  // namespace
}  // namespace pelko
