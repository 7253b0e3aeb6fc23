/*
 * Checks text that types itself into a label and erases itself, by stepping frames and reading the
 * label afterwards. The timed test measures when the text changes, while others set both delays to
 * zero so that frames alone set the typing pace. The fixture puts the writer on the same object as
 * its label and runs one frame before each test body.
 */
#include "ui/auto_text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelko {
namespace {

struct AutoTextWriterTest : ::testing::Test {
  Engine engine;
  GameObject& object = GameObject::Create("Title");
  Label& label = object.AddComponent<Label>();
  AutoTextWriter& writer = object.AddComponent<AutoTextWriter>();

  AutoTextWriterTest() { engine.Step(1 / 60.f); }

  // The label's text after each of `frames` frames.
  std::vector<std::string> Record(int frames) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      engine.Step(1 / 60.f);
      seen.push_back(label.GetText());
    }
    return seen;
  }
};

TEST_F(AutoTextWriterTest, TypesAfterTheStartDelayOneCharacterEveryDelay) {
  writer.SetTextAndWrite("Hola!", false);
  EXPECT_EQ(label.GetText(), "");
  const double start = Time::time();
  std::vector<std::pair<double, std::string>> changes;
  std::string last;
  // The 120 frames cover 2 s. Five characters are due by 1.0 + 4 × 0.05 = 1.2 s, so exactly five
  // changes also shows that nothing happens afterwards.
  for (int i = 0; i < 120; ++i) {
    engine.Step(1 / 60.f);
    if (label.GetText() != last) {
      last = label.GetText();
      changes.emplace_back(Time::time() - start, last);
    }
  }
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_NEAR(changes[0].first, 1.0, 1.0 / 60 + 1e-6);
  EXPECT_EQ(changes[0].second, "H");
  for (std::size_t i = 1; i < changes.size(); ++i) {
    EXPECT_NEAR(changes[i].first - changes[i - 1].first, 0.05, 1.0 / 60 + 1e-6);
  }
  EXPECT_EQ(label.GetText(), "Hola!");
}

TEST_F(AutoTextWriterTest, ZeroDelayTypesOneCodePointPerFrameNeverHalfACharacter) {
  writer.writerTextStartDelay = 0;
  writer.writerTextDelay = 0;
  writer.SetTextAndWrite("¿Año?", false);
  // "¿" and "ñ" take two bytes each in UTF-8, so stepping by bytes would show broken text. The
  // sixth frame has nothing left to type and repeats the whole text.
  const std::vector<std::string> seen = Record(6);
  EXPECT_EQ(seen, (std::vector<std::string>{"¿", "¿A", "¿Añ", "¿Año", "¿Año?", "¿Año?"}));
}

TEST_F(AutoTextWriterTest, EraseAndRetypeRemovesEachCharacterThenTypesTheNewTitle) {
  writer.writerTextStartDelay = 0;
  writer.writerTextDelay = 0;
  writer.SetTextAndWrite("Noticias", false);
  Record(10);
  ASSERT_EQ(label.GetText(), "Noticias");
  writer.StartDeleteAndRewriteText("AR", true);
  EXPECT_EQ(label.GetText(), "Noticia");  // the first character goes at once
  // This allows 0.05 s for each of the eight letters, one of which is already gone. The new title
  // must still be absent at the end of it, even with both writer delays at zero.
  engine.RunFor(0.05 * 8);
  EXPECT_EQ(label.GetText(), "");
  engine.RunFor(0.2);
  EXPECT_EQ(label.GetText(), "AR");
}

TEST_F(AutoTextWriterTest, EmptyRetypeOnlyErasesAndCallsOnInactiveObjectsDoNothing) {
  writer.SetTextAndWrite("Cuenta", false);
  engine.RunFor(2);
  ASSERT_EQ(label.GetText(), "Cuenta");
  // With false the old text goes at once instead of letter by letter.
  writer.StartDeleteAndRewriteText("", false);
  EXPECT_EQ(label.GetText(), "");
  engine.RunFor(2);
  EXPECT_EQ(label.GetText(), "");

  object.SetActive(false);
  // A request made while inactive must be dropped, not kept for later, or "Nuevo" would appear
  // after the object is enabled.
  writer.StartDeleteAndRewriteText("Nuevo", false);
  writer.StartWriterText();
  object.SetActive(true);  // re-enable: startOnEnable was cleared by the last retype
  engine.RunFor(2);
  EXPECT_EQ(label.GetText(), "");
}

TEST_F(AutoTextWriterTest, EnableTakesTheLabelsTextAndTypesItWhenStartOnEnable) {
  GameObject& other = GameObject::Create("Other");
  // Text and delays are set before activation, because enabling copies the label's text into
  // initText and empties the label.
  other.SetActive(false);
  other.AddComponent<Label>().SetText("Inicio");
  auto& typing = other.AddComponent<AutoTextWriter>();
  typing.writerTextStartDelay = 0;
  typing.writerTextDelay = 0;
  other.SetActive(true);
  EXPECT_EQ(typing.initText, "Inicio");
  EXPECT_EQ(other.GetComponent<Label>()->GetText(), "");
  // "Inicio" needs six frames at one letter each; the seventh is spare.
  engine.StepFrames(7);
  EXPECT_EQ(other.GetComponent<Label>()->GetText(), "Inicio");
}

}  // namespace
}  // namespace pelko
