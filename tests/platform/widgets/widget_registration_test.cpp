/*
 * Checks that widgets work when they are built from data instead of code: once from a JSON scene
 * with click bindings, once by cloning a hierarchy. Component types must be registered before a
 * scene is built, because the text refers to them by name. Both tests then look at placement and
 * at whether references lead to the right objects.
 */
#include "platform/widgets/widget_registration.h"

#include <gtest/gtest.h>

#include "platform/engine/instantiate.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scene_builder.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::Pointer;
using testing::RectOf;

// Bindings and references name their targets by path from the scene root. The button points at
// Canvas/Check, which comes later in the text, so resolving references has to cope with targets
// that follow their users.
constexpr std::string_view kScene = R"({
  "objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas",
     "components": [{"type": "RectTransform"}, {"type": "UiCanvas"}],
     "children": [
       {"name": "Go",
        "components": [
          {"type": "RectTransform", "fields": {
             "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 0},
             "pivot": {"x": 0, "y": 0}, "sizeDelta": {"x": 200, "y": 100},
             "anchoredPosition": {"x": 50, "y": 60}}},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [
             {"target": "Canvas/Check", "component": "Toggle", "operation": "SetIsOn",
              "argument": true},
             {"target": "Canvas/Go/Caption", "component": "Label", "operation": "SetText",
              "argument": "Listo"}]}}],
        "children": [
          {"name": "Caption", "components": [
             {"type": "RectTransform"},
             {"type": "Label", "fields": {"text": "Ir", "fontSize": 40,
                                          "alignment": "MiddleCenter"}}]}]},
       {"name": "Check",
        "components": [
          {"type": "RectTransform"},
          {"type": "Toggle", "fields": {"graphic": {"ref": "Canvas/Check/Mark"}}}],
        "children": [{"name": "Mark", "components": [{"type": "RectTransform"},
                                                     {"type": "Image"}]}]}
     ]}
  ]
})";

class WidgetSceneTest : public ::testing::Test {
 protected:
  // Runs anew for each test, so both registration calls have to tolerate being repeated within one
  // process.
  WidgetSceneTest() {
    RegisterEngineComponents();
    RegisterWidgetComponents();
  }
  Engine engine;
  Pointer pointer{engine};
};

TEST_F(WidgetSceneTest, SceneConfiguredWidgetsAndBindingsWork) {
  auto parsed = ParseSceneText(kScene, "widgets.json");
  ASSERT_TRUE(parsed) << parsed.failure().message;
  auto scene = BuildScene(engine, *parsed, "widgets.json", "Widgets", LoadSceneMode::Additive);
  ASSERT_TRUE(scene) << scene.failure().message;
  GameObject& go = *(*scene)->Find("Canvas/Go");
  auto* caption = go.Find("Caption")->GetComponent<Label>();
  EXPECT_EQ(caption->text, "Ir");
  EXPECT_EQ(caption->alignment, TextAnchor::MiddleCenter);
  auto* toggle = (*scene)->Find("Canvas/Check")->GetComponent<Toggle>();
  // One frame lets the toggle, which starts off, hide its mark before the alpha is read.
  pointer.Step();
  // Anchors and pivot are at the lower-left corner, so the scene's position and size read directly
  // as screen values.
  EXPECT_EQ(RectOf(go).ScreenRect(), (Rect{50, 60, 200, 100}));
  EXPECT_FLOAT_EQ(toggle->graphic->EffectiveColor().a, 0);

  // The point lies inside the button, which covers 50..250 by 60..160. One click must run both
  // bindings: the toggle comes on and the caption changes.
  pointer.Click({100, 100});
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(caption->text, "Listo");
  EXPECT_FLOAT_EQ(toggle->graphic->EffectiveColor().a, 1);
}

TEST_F(WidgetSceneTest, TemplateCopiesKeepTheirPlacementAndPointAtTheirOwnParts) {
  GameObject& canvas = testing::MakeCanvas();
  GameObject& row = testing::MakeImageRect("Row", canvas, {10, 20, 300, 80});
  GameObject& mark = testing::MakeImageRect("Mark", row, {0, 0, 20, 20});
  auto& toggle = row.AddComponent<Toggle>();
  toggle.graphic = mark.GetComponent<Image>();
  // Stretching the anchors across the top moves the row away from where MakeImageRect put it, so a
  // copy that lost its anchors would give a different rectangle.
  RectOf(row).anchorMin = {0, 1};
  RectOf(row).anchorMax = {1, 1};

  GameObject& copy = Instantiate(row, &canvas);
  auto* copied = copy.GetComponent<Toggle>();
  ASSERT_NE(copied, nullptr);
  // The reference must follow the clone to its own Mark; a plain copy of the pointer would still
  // lead to the template's image.
  EXPECT_EQ(copied->graphic.Get(), copy.Find("Mark")->GetComponent<Image>());
  EXPECT_EQ(RectOf(copy).anchorMin, (Vec2{0, 1}));
  // Both rows have the same parent, so equal fields must give equal screen rectangles.
  EXPECT_EQ(RectOf(copy).ScreenRect(), RectOf(row).ScreenRect());
}

}  // namespace
}  // namespace pelko
