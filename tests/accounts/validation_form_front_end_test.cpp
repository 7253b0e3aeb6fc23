/*
 * Builds a five-input form in a bare engine and checks when it submits, what it marks and when it
 * stays quiet. The fixture wires the form once, puts the fifth input under an inactive parent and
 * counts submits through the success listener. The first test fills texts silently and presses the
 * button, so the press alone does the checking. The second types with notifying calls to separate
 * what happens before the first press from what happens after it.
 */
#include "accounts/validation_form_front_end.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"

namespace pelko {
namespace {

using ContentType = InputField::ContentType;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};

struct FormTest : ::testing::Test {
  Engine engine;
  GameObject& root = GameObject::Create("Form");
  ValidationFormFrontEnd& form = root.AddComponent<ValidationFormFrontEnd>();
  Button& submit = GameObject::Create("Submit", &root).AddComponent<Button>();
  GameObject& optional = GameObject::Create("Optional", &root);
  // The order of these calls fixes each input's index in formInputFields: name 0, mail 1, pass 2,
  // repass 3, phone 4. Icon and the index loop below rely on it.
  InputField& name = AddInput("Name", ContentType::Standard, 3, &root);
  InputField& mail = AddInput("Mail", ContentType::EmailAddress, 0, &root);
  InputField& pass = AddInput("Pass", ContentType::Password, 6, &root);
  InputField& repass = AddInput("RePass", ContentType::Password, 0, &root);
  InputField& phone = AddInput("Phone", ContentType::Standard, 0, &optional);
  int submits = 0;

  FormTest() {
    form.submitButton = &submit;
    form.validateOnValueChange = true;
    form.imageInputValidatorSuccess = std::make_shared<Sprite>();
    form.imageInputValidatorError = std::make_shared<Sprite>();
    form.onSubmitSuccess.AddListener([this] { ++submits; });
    optional.SetActive(false);  // a field the scene hides
    // Stepped last, so that the components' first frame finds the button, sprites and inputs in
    // place.
    engine.Step(Engine::kDefaultStep);
  }

  // The background image sits on the input's own object and the icon on a child, so Background and
  // Icon read two different images.
  InputField& AddInput(const char* label, ContentType type, int minLength, GameObject* parent) {
    GameObject& object = GameObject::Create(label, parent);
    object.AddComponent<Image>();
    InputField& input = object.AddComponent<InputField>();
    input.contentType = type;
    Image& icon = GameObject::Create("Icon", &object).AddComponent<Image>();
    form.formInputFields.push_back({&input, minLength, &icon});
    return input;
  }

  // Sets the texts without notifying, because validateOnValueChange is on and a half-filled form
  // would otherwise be re-checked after each line.
  void Fill(const std::string& n, const std::string& m, const std::string& p,
            const std::string& r) {
    name.SetTextWithoutNotify(n);
    mail.SetTextWithoutNotify(m);
    pass.SetTextWithoutNotify(p);
    repass.SetTextWithoutNotify(r);
  }
  static Color Background(InputField& input) {
    return input.gameObject().GetComponent<Image>()->color;
  }
  Image& Icon(int index) { return *form.formInputFields[index].imageInputValidator.Get(); }
};

TEST_F(FormTest, SubmitRunsOnlyWhenEveryVisibleInputPasses) {
  struct Case {
    const char* what;
    const char *name, *mail, *pass, *repass;
    bool passes;
    std::vector<InputField*> inError;
  };
  // In the "abc" pair only the first field is in error: 3 characters miss its minimum of 6, while
  // the second has a minimum of 0 and matches.
  const Case cases[] = {
      {"all good", "Ana", "ana@example.org", "secreto1", "secreto1", true, {}},
      {"empty name", "", "ana@example.org", "secreto1", "secreto1", false, {&name}},
      {"short name", "An", "ana@example.org", "secreto1", "secreto1", false, {&name}},
      {"name of three wide characters", "Añá", "ana@example.org", "secreto1", "secreto1", true, {}},
      {"mail without at sign", "Ana", "ana.example.org", "secreto1", "secreto1", false, {&mail}},
      {"short password", "Ana", "ana@example.org", "abc", "abc", false, {&pass}},
      {"passwords differ",
       "Ana",
       "ana@example.org",
       "secreto1",
       "secreto2",
       false,
       {&pass, &repass}},
      {"second password empty", "Ana", "ana@example.org", "secreto1", "", false, {&pass, &repass}},
  };
  // The cases share one form, so a press must also clear old marks: the name turns from error to
  // success between the third and fourth case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.name, c.mail, c.pass, c.repass);
    submits = 0;
    submit.Press();
    EXPECT_EQ(submits, c.passes ? 1 : 0);
    EXPECT_EQ(form.formFrontEndIsValid, c.passes);
    EXPECT_FALSE(form.validatingSubmit);
    int index = 0;
    for (InputField* input : {&name, &mail, &pass, &repass}) {
      const bool wrong = std::find(c.inError.begin(), c.inError.end(), input) != c.inError.end();
      Image& icon = *form.formInputFields[index++].imageInputValidator.Get();
      EXPECT_EQ(icon.sprite,
                wrong ? form.imageInputValidatorError : form.imageInputValidatorSuccess)
          << input->gameObject().name();
      // Two matching passwords get the normal background even when one is too short.
      const bool tinted = wrong && !(input->contentType == ContentType::Password &&
                                     pass.GetText() == repass.GetText() && !pass.GetText().empty());
      // The "abc" pair thus expects an error icon on a white background, while "secreto1" against
      // "secreto2" expects red on both.
      EXPECT_EQ(Background(*input), tinted ? kRed : kWhite) << input->gameObject().name();
    }
    EXPECT_EQ(Background(phone), kWhite);  // hidden: neither checked nor marked
    EXPECT_FALSE(Icon(4).gameObject().activeSelf());
  }
}

TEST_F(FormTest, TypingMarksNothingBeforeTheFirstSubmitAndNeverSubmitsAfterIt) {
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Icon(i).gameObject().activeSelf());
  // SetText notifies, unlike Fill, and one character misses the minimum of 3, so a check at this
  // point would leave a mark.
  name.SetText("A");
  EXPECT_EQ(Background(name), kWhite);
  EXPECT_FALSE(Icon(0).gameObject().activeSelf());

  Fill("", "ana@example.org", "secreto1", "secreto1");
  submit.Press();
  EXPECT_EQ(Background(name), kRed);
  EXPECT_EQ(Icon(0).sprite, form.imageInputValidatorError);
  EXPECT_EQ(Icon(1).sprite, form.imageInputValidatorSuccess);
  name.SetText("Ana");  // each keystroke re-checks the whole form
  EXPECT_EQ(Background(name), kWhite);
  EXPECT_EQ(Icon(0).sprite, form.imageInputValidatorSuccess);
  EXPECT_TRUE(form.formFrontEndIsValid);
  // The form is valid again, yet the count stays at 0: the press failed and typing only re-checks.
  EXPECT_EQ(submits, 0);

  root.SetActive(false);  // shown again: a fresh form
  root.SetActive(true);
  EXPECT_FALSE(form.submitted);
  // An empty name would turn red if the earlier submit still counted, so white shows that typing
  // is quiet again.
  name.SetText("");
  EXPECT_EQ(Background(name), kWhite);
}

}  // namespace
}  // namespace pelko
