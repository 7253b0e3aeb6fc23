/*
 * Checks what Instantiate copies from a live object tree and when. MakeTemplate builds a row with
 * references, a nested record and event bindings that point partly inside the copied tree and
 * partly outside it; the tests copy it and look at where each reference ends up, which values
 * carry over and when Awake runs. Copying and InvokeOperation work through reflection, so the
 * classes describe their members and are registered by name first.
 */
#include "platform/engine/instantiate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"

namespace pelko {
namespace {

class CopyLabel : public Behaviour {
 public:
  std::string text;
  int awakeCount = 0;    // undescribed: run-time state
  std::string seenText;  // what Awake saw
  void SetText(const std::string& value) { text = value; }
  BOOST_DESCRIBE_CLASS(CopyLabel, (), (text, SetText), (), ())

 protected:
  void Awake() override {
    ++awakeCount;
    seenText = text;
  }
};

// Puts references one level down, alone and in a vector, so that a copy which remaps only a
// component's direct fields would be caught.
struct CopySlot {
  Ref<CopyLabel> label;
  std::vector<Ref<GameObject>> marks;
};
BOOST_DESCRIBE_STRUCT(CopySlot, (), (label, marks))

class CopyRow : public Behaviour {
 public:
  Ref<CopyLabel> titleText;
  Ref<CopyLabel> outsideText;
  std::vector<Ref<GameObject>> parts;
  CopySlot slot;
  EventList<> onPressed;
  int index = 0;
  BOOST_DESCRIBE_CLASS(CopyRow, (), (titleText, outsideText, parts, slot, onPressed, index), (), ())
  std::string titleSeenInAwake;
  // Left out of the description above, so a copy starts again from 0 and doesn't take over the
  // template's 9.
  int privateCounter = 0;

 protected:
  void Awake() override {
    // The path runs up through the parents, so it shows both that the reference is filled and that
    // the copy already hangs in its final place.
    if (CopyLabel* label = titleText.Get()) titleSeenInAwake = label->gameObject().Path();
  }
};

class InstantiateTest : public ::testing::Test {
 protected:
  InstantiateTest() {
    RegisterEngineComponents();
    RegisterComponent<CopyLabel>("CopyLabel");
    RegisterComponent<CopyRow>("CopyRow");
  }
  Engine engine;
};

struct Template {
  GameObject* root;
  CopyRow* row;
  CopyLabel* title;
  CopyLabel* outside;
};

// Builds List/Row with the children Title and Icon, and Header beside List as the outside target.
// The components wake as they are added, while Row is still active, so the title's Awake has
// already run with an empty text before a copy is made.
Template MakeTemplate() {
  GameObject& container = GameObject::Create("List");
  GameObject& header = GameObject::Create("Header");
  auto& outside = header.AddComponent<CopyLabel>();
  outside.text = "fuera";
  GameObject& root = GameObject::Create("Row", &container);
  root.layer = 5;
  root.tag = "item";
  auto& row = root.AddComponent<CopyRow>();
  GameObject& titleObject = GameObject::Create("Title", &root);
  auto& title = titleObject.AddComponent<CopyLabel>();
  title.text = "título";
  GameObject& icon = GameObject::Create("Icon", &root);
  icon.SetActive(false);
  row.titleText = &title;
  row.outsideText = &outside;
  // Two entries inside the row and one outside, so the copy has to decide for each element and
  // keep their order.
  row.parts = {&titleObject, &icon, &header};
  row.slot.label = &title;
  row.slot.marks = {&icon};
  row.index = 3;
  row.privateCounter = 9;
  // The operation acts on the object it is handed and captures nothing; capturing the title would
  // make a copy's event write to the template.
  row.onPressed.AddPersistent({Ref<Object>(&title), "CopyLabel.SetText", [](Object& target) {
                                 dynamic_cast<CopyLabel&>(target).text = "pulsado";
                               }});
  row.onPressed.AddPersistent({Ref<Object>(&outside), "CopyLabel.SetText", [](Object& target) {
                                 dynamic_cast<CopyLabel&>(target).text = "pulsado";
                               }});
  root.SetActive(false);
  return {&root, &row, &title, &outside};
}

TEST_F(InstantiateTest, ReferencesIntoTheTemplatePointAtTheCopyWhileOutsideOnesStay) {
  Template t = MakeTemplate();
  GameObject& container = *t.root->parent();
  // Given a component, Instantiate copies its whole game object and returns the matching component
  // on the copy.
  CopyRow& copy = Instantiate(*t.row, &container);
  GameObject& copyRoot = copy.gameObject();
  ASSERT_NE(&copy, t.row);
  CopyLabel* copyTitle = copyRoot.Find("Title")->GetComponent<CopyLabel>();
  ASSERT_NE(copyTitle, nullptr);
  EXPECT_NE(copyTitle, t.title);
  EXPECT_EQ(copy.titleText.Get(), copyTitle);
  EXPECT_EQ(copy.outsideText.Get(), t.outside);
  ASSERT_EQ(copy.parts.size(), 3u);
  EXPECT_EQ(copy.parts[0].Get(), copyRoot.Find("Title"));
  EXPECT_EQ(copy.parts[1].Get(), copyRoot.Find("Icon"));
  EXPECT_EQ(copy.parts[2].Get(), &t.outside->gameObject());
  EXPECT_EQ(copy.slot.label.Get(), copyTitle);
  ASSERT_EQ(copy.slot.marks.size(), 1u);
  EXPECT_EQ(copy.slot.marks[0].Get(), copyRoot.Find("Icon"));
  // The template still points at its own objects.
  EXPECT_EQ(t.row->titleText.Get(), t.title);
}

TEST_F(InstantiateTest, EventBindingsAreCopiedAndRetargetedRunTimeListenersAreNot) {
  Template t = MakeTemplate();
  int listenerCalls = 0;
  t.row->onPressed.AddListener([&] { ++listenerCalls; });
  CopyRow& copy = Instantiate(*t.row, t.root->parent());
  ASSERT_EQ(copy.onPressed.GetPersistentEventCount(), 2u);
  CopyLabel* copyTitle = copy.gameObject().Find("Title")->GetComponent<CopyLabel>();
  EXPECT_EQ(copy.onPressed.persistent()[0].target.Get(), copyTitle);
  EXPECT_EQ(copy.onPressed.persistent()[1].target.Get(), t.outside);
  // The copy is inactive like its template, yet its event still runs: the first binding writes to
  // the copied title, the second to the shared outside label.
  copy.onPressed.Invoke();
  EXPECT_EQ(copyTitle->text, "pulsado");
  EXPECT_EQ(t.title->text, "título");
  EXPECT_EQ(t.outside->text, "pulsado");
  EXPECT_EQ(listenerCalls, 0);
}

TEST_F(InstantiateTest, CopiesDescribedValuesObjectFlagsAndPoseButNotRunTimeState) {
  Template t = MakeTemplate();
  t.root->transform().localPosition = {1, 2, 3};
  t.root->transform().localScale = {2, 2, 2};
  t.root->Find("Title")->GetComponent<CopyLabel>()->SetEnabled(false);
  CopyRow& copy = Instantiate(*t.row, t.root->parent());
  GameObject& root = copy.gameObject();
  // The suffix goes on the root of the copy. Children keep their names, which the Find calls in
  // these tests rely on.
  EXPECT_EQ(root.name(), "Row(Clone)");
  EXPECT_EQ(root.Child(0).name(), "Title");
  EXPECT_EQ(root.layer, 5);
  EXPECT_EQ(root.tag, "item");
  EXPECT_FALSE(root.activeSelf());
  EXPECT_FALSE(root.Find("Icon")->activeSelf());
  EXPECT_EQ(copy.index, 3);
  EXPECT_EQ(copy.privateCounter, 0);
  EXPECT_FALSE(root.Find("Title")->GetComponent<CopyLabel>()->enabled());
  EXPECT_EQ(root.transform().localPosition, (Vec3{1, 2, 3}));
  EXPECT_EQ(root.transform().localScale, (Vec3{2, 2, 2}));
}

TEST_F(InstantiateTest, TheCopyWakesBeforeInstantiateReturnsWithItsReferencesInPlace) {
  Template t = MakeTemplate();
  // MakeTemplate leaves the row inactive, and a copy of an inactive object wouldn't wake.
  t.root->SetActive(true);
  GameObject& holder = GameObject::Create("Holder");
  CopyRow& copy = Instantiate(*t.row, &holder);
  EXPECT_EQ(copy.titleSeenInAwake, "Holder/Row(Clone)/Title");
  CopyLabel* copyTitle = copy.gameObject().Find("Title")->GetComponent<CopyLabel>();
  // The template's own count is 1 by now, so carrying it over would give 2 here.
  EXPECT_EQ(copyTitle->awakeCount, 1);
  // In the template this is still empty, because the text was set after its Awake; the copy has
  // its fields filled first.
  EXPECT_EQ(copyTitle->seenText, "título");
}

TEST_F(InstantiateTest, KeepWorldPoseKeepsTheTemplatesWorldPositionUnderAMovedParent) {
  GameObject& source = GameObject::Create("Source");
  source.transform().localPosition = {10, 0, 0};
  GameObject& original = GameObject::Create("Thing", &source);
  original.transform().localPosition = {1, 0, 0};
  GameObject& target = GameObject::Create("Target");
  target.transform().localPosition = {0, 5, 0};
  // The original stands at 10 + 1 = 11 on x. Kept there under a parent at (0, 5, 0), the copy
  // needs the local position (11, -5, 0); without the flag it keeps (1, 0, 0) and lands at (1, 5,
  // 0).
  GameObject& kept = Instantiate(original, &target, true);
  GameObject& local = Instantiate(original, &target, false);
  EXPECT_EQ(kept.transform().position(), (Vec3{11, 0, 0}));
  EXPECT_EQ(local.transform().localPosition, (Vec3{1, 0, 0}));
  EXPECT_EQ(local.transform().position(), (Vec3{1, 5, 0}));
}

TEST_F(InstantiateTest, InvokeOperationCallsDescribedAndBuiltInOperationsByName) {
  GameObject& object = GameObject::Create("Label");
  auto& label = object.AddComponent<CopyLabel>();
  ASSERT_TRUE(InvokeOperation(label, "SetText", Argument{std::string("hola")}));
  EXPECT_EQ(label.text, "hola");
  // SetEnabled isn't in CopyLabel's description, nor is SetActive below; they come with the
  // engine's own component and object types.
  ASSERT_TRUE(InvokeOperation(label, "SetEnabled", Argument{false}));
  EXPECT_FALSE(label.enabled());
  ASSERT_TRUE(InvokeOperation(object, "SetActive", Argument{false}));
  EXPECT_FALSE(object.activeSelf());
  Status missing = InvokeOperation(label, "Explode");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("CopyLabel has no operation 'Explode'"), std::string::npos)
      << missing.error();
  // An int isn't turned into text: the argument's type has to fit the operation.
  Status wrongArgument = InvokeOperation(label, "SetText", Argument{3});
  EXPECT_FALSE(wrongArgument);
}

}  // namespace
}  // namespace pelko
