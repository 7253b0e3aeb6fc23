/*
 * Feeds short tour texts to ParseTour and checks the steps that come back, with no scene and no
 * running program. A line gives one step, while blank lines and comments give none but still count
 * in the line numbers. The result holds either the steps in script order or an error text, so it
 * has to be tested before it is read. The second argument is the name used in error messages; the
 * script itself is the first.
 */
#include "app/tour_script.h"

#include <gtest/gtest.h>

namespace pelko {
namespace {

TEST(TourScript, EveryStepKindReadsItsArgumentsAndKeepsItsLine) {
  const auto steps = ParseTour(
      "# a comment line\n"
      "click \"Canvas/Menu/Start\"   # trailing comment\n"
      "click text \"¿Empezar \\\"ya\\\"?\"\n"
      "type \"hola # no comment\"\n"
      "key Escape\n"
      "\n"
      "drag \"Canvas/List\" 0 -400\n"
      "scroll \"Canvas/List\" 0 3\n"
      "wait 1.5\n"
      "frames 10\n"
      "capture \"start.png\"\n"
      "expect text \"¿Listo?\"\n"
      "expect no text \"Error\"\n"
      "wait until text \"Hecho\" 10\n"
      "call \"Canvas/Volume\" Slider.SetValue 0.5\n"
      "call \"Canvas/Panel\" GameObject.SetActive false\n"
      "call \"Canvas/Title\" Label.SetText \"12\"\n"
      "call \"Canvas/Choice\" Dropdown.SetValue 2\n"
      "close\n",
      "t.tour");
  ASSERT_TRUE(steps) << steps.error();
  ASSERT_EQ(steps->size(), 17u);
  const auto& s = *steps;
  EXPECT_EQ(s[0].action, TourAction::Click);
  EXPECT_EQ(s[0].target, "Canvas/Menu/Start");
  EXPECT_EQ(s[0].line, 2);
  // The source is the line as written, trailing comment and spacing included, although the target
  // was read without them.
  EXPECT_EQ(s[0].source, "click \"Canvas/Menu/Start\"   # trailing comment");
  EXPECT_EQ(s[1].action, TourAction::ClickText);
  // In the script the inner quotes are written with a backslash, and the target holds them without
  // it. The doubled backslashes are only C++ spelling.
  EXPECT_EQ(s[1].target, "¿Empezar \"ya\"?");
  // A # starts a comment only outside quotes.
  EXPECT_EQ(s[2].target, "hola # no comment");
  EXPECT_EQ(s[3].action, TourAction::Key);
  EXPECT_EQ(s[4].action, TourAction::Drag);
  EXPECT_EQ(s[4].line, 7);
  // The parentheses around Vec2 are needed: braces do not shield a comma from the preprocessor,
  // which would see three macro arguments.
  EXPECT_EQ(s[4].amount, (Vec2{0, -400}));
  EXPECT_EQ(s[5].action, TourAction::Scroll);
  EXPECT_DOUBLE_EQ(s[6].seconds, 1.5);
  EXPECT_EQ(s[7].frames, 10);
  EXPECT_EQ(s[8].action, TourAction::Capture);
  EXPECT_EQ(s[9].action, TourAction::ExpectText);
  EXPECT_EQ(s[10].action, TourAction::ExpectNoText);
  EXPECT_EQ(s[11].action, TourAction::WaitUntilText);
  EXPECT_DOUBLE_EQ(s[11].seconds, 10);
  EXPECT_EQ(s[12].component, "Slider");
  EXPECT_EQ(s[12].operation, "SetValue");
  // The spelling of the last word decides the argument's kind: 0.5 is compared with a float, false
  // with a bool, a bare 2 with an int. Quotes make even digits a string, which is what a label's
  // text needs.
  EXPECT_EQ(s[12].argument, Argument(0.5f));
  EXPECT_EQ(s[13].argument, Argument(false));
  EXPECT_EQ(s[14].argument, Argument(std::string("12")));  // quoted: a string
  EXPECT_EQ(s[15].argument, Argument(2));
  EXPECT_EQ(s[16].action, TourAction::Close);
}

TEST(TourScript, MailCodeAndTextGoneStepsReadTheirArguments) {
  const auto steps = ParseTour("type mail-code\ntype mail-code \"Canvas/Code\"\n", "t.tour");
  ASSERT_TRUE(steps) << steps.error();
  ASSERT_EQ(steps->size(), 2u);
  EXPECT_EQ((*steps)[0].action, TourAction::TypeMailCode);
  // With no path the target stays empty, which tells this form from the one that names a field.
  EXPECT_EQ((*steps)[0].target, "");
  EXPECT_EQ((*steps)[1].action, TourAction::TypeMailCode);
  EXPECT_EQ((*steps)[1].target, "Canvas/Code");
  // Quoted, it is only text to type.
  const auto typed = ParseTour("type \"mail-code\"\n", "t.tour");
  ASSERT_TRUE(typed) << typed.error();
  EXPECT_EQ((*typed)[0].action, TourAction::Type);
  // Anything after mail-code has to be a quoted path, so a bare one is a fault and is not ignored.
  EXPECT_FALSE(ParseTour("type mail-code Canvas/Code\n", "t.tour"));
  const auto gone = ParseTour("wait until no text \"Cargando\" 12\n", "t.tour");
  ASSERT_TRUE(gone) << gone.error();
  EXPECT_EQ((*gone)[0].action, TourAction::WaitUntilNoText);
  EXPECT_EQ((*gone)[0].target, "Cargando");
  // The number after the text is the time-out in seconds, kept in the same field that a plain wait
  // uses.
  EXPECT_DOUBLE_EQ((*gone)[0].seconds, 12);
  const auto video = ParseTour("wait until video \"ARServices\" 8\n", "t.tour");
  ASSERT_TRUE(video) << video.error();
  EXPECT_EQ((*video)[0].action, TourAction::WaitUntilVideo);
  EXPECT_EQ((*video)[0].target, "ARServices");
  EXPECT_DOUBLE_EQ((*video)[0].seconds, 8);
}

TEST(TourScript, FaultsNameTheFileLineAndText) {
  // The numeric cases sit just outside the limits. At 60 frames a second, 71582789 seconds are
  // 4,294,967,340 frames, 44 more than 32 bits can count. Contrast runs from 1:1 to 21:1, black on
  // white being 1.05 / 0.05 = 21, so 0.5 and 22 are both out of reach.
  const char* cases[] = {
      "click Canvas/Start",            // path not quoted
      "type \"open string",            // unclosed
      "wait soon",                     // not a number
      "wait -1",                       // negative
      "wait 71582789",                 // would overflow the frame count and pass at once
      "wait until text \"Hola\" 1e9",  // time-outs are bounded alike
      "wait until no text \"Hola\" 3601",
      "wait until video ARServices 10",  // path not quoted
      "frames 2.5",                      // not whole
      "drag \"Canvas/List\" 0",          // one number short
      "call \"Canvas\" SetActive 1",     // no component
      "dance \"now\"",                   // unknown
      "gate Canvas/Gate/Prompt",         // prompt path not quoted
      "target seen \"Pelko\"",           // not a tracker status
      "target found Pelko",              // name not quoted
      "swipe Canvas/Post -400 0",        // path not quoted
      "touch 540",                       // one number short
      "touch 1 2 3",                     // neither one finger nor two
      "touch 1 2 3 4 5 6",               // three fingers
      "expect contrast 0.5",             // below 1:1, which every pair reaches
      "expect contrast 22",              // above black on white
      "expect contrast high",            // not a number
      "site post \"/wp-json/x\"",        // no body
      "site post \"wp-json/x\" \"{}\"",  // not a path on the site
      "site get \"/wp-json/x\" \"{}\"",  // only posts
  };
  for (const char* line : cases) {
    const auto steps = ParseTour(std::string("frames 1\n") + line + "\n", "bad.tour");
    ASSERT_FALSE(steps) << line;
    EXPECT_NE(steps.error().find("bad.tour:2:"), std::string::npos) << steps.error();
    EXPECT_NE(steps.error().find(line), std::string::npos) << steps.error();
  }
}

TEST(TourScript, GateStepsNameThePromptToReadAndWhetherToPickInItsOrder) {
  const auto steps = ParseTour(
      "gate \"Canvas/Gate/Prompt\"\n"
      "gate-wrong \"Canvas/Gate/Prompt\"\n",
      "t.tour");
  ASSERT_TRUE(steps) << steps.error();
  ASSERT_EQ(steps->size(), 2u);
  // Both words leave the same path in the target; the action alone tells a right pick from a wrong
  // one. The longer word must therefore not be read as gate with something after it.
  EXPECT_EQ((*steps)[0].action, TourAction::Gate);
  EXPECT_EQ((*steps)[0].target, "Canvas/Gate/Prompt");
  EXPECT_EQ((*steps)[1].action, TourAction::GateWrong);
  EXPECT_EQ((*steps)[1].target, "Canvas/Gate/Prompt");
}

TEST(TourScript, ContrastStepReadsTheLeastRatio) {
  const auto steps = ParseTour("expect contrast 4.5\nexpect contrast 7\n", "t.tour");
  ASSERT_TRUE(steps) << steps.error();
  ASSERT_EQ(steps->size(), 2u);
  EXPECT_EQ((*steps)[0].action, TourAction::ExpectContrast);
  // The least ratio is kept in the tolerance field, and a whole number such as 7 is as good as a
  // decimal.
  EXPECT_FLOAT_EQ((*steps)[0].tolerance, 4.5f);
  EXPECT_FLOAT_EQ((*steps)[1].tolerance, 7);
}

TEST(TourScript, SitePostNamesThePathAndTheJsonItSends) {
  // The JSON is quoted twice over: C++ turns each \\\" into \" in the script, and the parser turns
  // that into a plain quote, giving the body checked below.
  const auto steps = ParseTour(
      "site post \"/wp-json/PelkoRestApi/v1/token/revoke\" \"{\\\"username\\\":\\\"ana\\\"}\"\n",
      "t.tour");
  ASSERT_TRUE(steps) << steps.error();
  ASSERT_EQ(steps->size(), 1u);
  EXPECT_EQ((*steps)[0].action, TourAction::SitePost);
  EXPECT_EQ((*steps)[0].target, "/wp-json/PelkoRestApi/v1/token/revoke");
  EXPECT_EQ((*steps)[0].body, R"({"username":"ana"})");
}

TEST(TourScript, TargetStepsNameThePageAndWhatTheCameraSeesOfIt) {
  const auto steps = ParseTour(
      "target found \"Pelko\"\ntarget limited \"Pelko\"\ntarget lost \"Luna\"\n", "t.tour");
  ASSERT_TRUE(steps) << steps.error();
  ASSERT_EQ(steps->size(), 3u);
  // Found, limited and lost each become an action of their own, so the step needs no separate
  // status field, and the quoted name goes into the target.
  EXPECT_EQ((*steps)[0].action, TourAction::TargetFound);
  EXPECT_EQ((*steps)[1].action, TourAction::TargetLimited);
  EXPECT_EQ((*steps)[2].action, TourAction::TargetLost);
  EXPECT_EQ((*steps)[2].target, "Luna");
}

TEST(TourScript, SwipeAndTouchStepsReadTheFingersMovesAndPoints) {
  const auto steps = ParseTour(
      "swipe \"Canvas/Post\" -400 12.5\ntouch 540 960\ntouch 300 900 700 900\n", "t.tour");
  ASSERT_TRUE(steps) << steps.error();
  ASSERT_EQ(steps->size(), 3u);
  EXPECT_EQ((*steps)[0].action, TourAction::Swipe);
  EXPECT_EQ((*steps)[0].target, "Canvas/Post");
  // Distances may be negative and fractional, as both are here.
  EXPECT_EQ((*steps)[0].amount, (Vec2{-400, 12.5f}));
  EXPECT_EQ((*steps)[1].action, TourAction::Touch);
  EXPECT_EQ((*steps)[1].points, std::vector<Vec2>{(Vec2{540, 960})});
  // The numbers are taken in pairs, one finger each: 300 900 700 900 gives (300, 900) and then
  // (700, 900). Two numbers give one finger, and other counts are among the faults above.
  EXPECT_EQ((*steps)[2].points, (std::vector<Vec2>{{300, 900}, {700, 900}}));
}

}  // namespace
}  // namespace pelko
