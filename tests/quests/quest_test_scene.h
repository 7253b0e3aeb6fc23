/*
 * Builds the objects the quest views need, in code and without a scene file, and offers ready
 * quest data to fill them with. Constructing the scene registers the components, points the
 * resources folder at a temporary one, writes the pictures there, wires up the widgets and runs
 * one frame. Tests then drive the manager or the detail page and look at the resulting objects
 * through LiveChildren and ChildNames.
 */
#pragma once
// A small quest interface built in code for the quest tests: the manager, a list with its
// row template (QuestInList), a detail page (QuestDetail) with its step row template
// (QuestStepInList), a message box, and pictures in a resources folder of the test's own.
//
//   QuestTestScene scene;
//   scene.manager->ShowQuestsInList(scene.list, scene.rowTemplate, scene.Quests());

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/component_registration.h"
#include "platform/engine/engine.h"
#include "platform/media/texture_io.h"
#include "platform/store/platform_info.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "quests/quest_views.h"
#include "quests/quests_manager.h"
#include "shell/message_box_manager.h"
#include "support/temp_folder.h"

namespace pelko::testing {

// Leaves out children that are still in the parent's list but no longer alive, so that counts and
// indexes match what a rebuild left. The pointers are borrowed from the parent and must not be
// kept past a rebuild.
inline std::vector<GameObject*> LiveChildren(const GameObject& parent) {
  std::vector<GameObject*> live;
  for (const auto& child : parent.children()) {
    if (child->IsAlive()) live.push_back(child.get());
  }
  return live;
}

inline std::vector<std::string> ChildNames(const GameObject& parent) {
  std::vector<std::string> names;
  for (GameObject* child : LiveChildren(parent)) names.push_back(child->name());
  return names;
}

// Members are destroyed in reverse order, so the engine goes before the temporary folder whose
// pictures it may have loaded. The raw pointers own nothing.
struct QuestTestScene {
  TempFolder temp;
  Engine engine;
  QuestsManager* manager = nullptr;
  MessageBoxManager* box = nullptr;
  GameObject* list = nullptr;
  GameObject* rowTemplate = nullptr;
  QuestDetail* detail = nullptr;

  static constexpr Color kDefault{0.5f, 0.5f, 0.5f, 1};
  static constexpr Color kComplete{0, 1, 0, 1};

  QuestTestScene() {
    RegisterAllComponents();
    // The current info is copied and put back with one folder changed, so the other settings stay
    // as they were.
    PlatformInfo info = PlatformInfo::Current();
    info.folders.resources = temp.path() / "resources";
    PlatformInfo::SetCurrent(info);
    // The three pictures differ in width, so a test can tell from a sprite's width which one was
    // loaded: 6 for the star, 8 for start and 9 for done.
    WritePicture("images/star", 6, 4);
    WritePicture("images/start", 8, 8);
    WritePicture("images/done", 9, 9);

    manager = &GameObject::Create("Quests").AddComponent<QuestsManager>();
    GameObject& boxRoot = GameObject::Create("MessageBox");
    box = &boxRoot.AddComponent<MessageBoxManager>();
    box->messageBox = &GameObject::Create("Panel", &boxRoot);
    box->title = &GameObject::Create("Title", &boxRoot).AddComponent<Label>();
    box->alertContent = &GameObject::Create("Text", &boxRoot).AddComponent<Label>();
    box->yesButton = &GameObject::Create("Yes", &boxRoot);
    box->noButton = &GameObject::Create("No", &boxRoot);

    list = &GameObject::Create("List");
    rowTemplate = &MakeRowTemplate();
    detail = &MakeDetail();
    engine.Step(1 / 60.f);
  }

  // Takes the name as the quest data spells it, without the extension, and adds ".png" for the
  // file. It returns void because ASSERT_TRUE needs that; a failed write leaves this function and
  // not the constructor that called it.
  void WritePicture(const std::string& name, int width, int height) {
    Texture picture(width, height, PixelFormat::RGBA32);
    const auto file = temp.path() / "resources" / (name + ".png");
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(SaveTexture(picture, file, ImageFormat::Png));
  }

  static Label& AddLabel(const std::string& name, GameObject& parent) {
    return GameObject::Create(name, &parent).AddComponent<Label>();
  }

  // The template is inactive and has no parent, so it is never counted among the rows of the list.
  GameObject& MakeRowTemplate() {
    GameObject& row = GameObject::Create("QuestRow");
    row.SetActive(false);
    auto& view = row.AddComponent<QuestInList>();
    view.icon = &GameObject::Create("Icon", &row).AddComponent<Image>();
    view.name = &AddLabel("Name", row);
    view.description = &AddLabel("Description", row);
    view.stepsReference = &GameObject::Create("Steps", &row);
    view.showQuestDetail = &GameObject::Create("Detail", &row).AddComponent<Button>();
    view.questComplete = &GameObject::Create("Complete", &row);
    view.buttonReceiveReward = &GameObject::Create("Reward", &row).AddComponent<Button>();
    view.requestReceiveRewardTitle = "Premio";
    view.requestReceiveRewardContent = "¿Quieres tu premio?";
    view.receivedReward = &GameObject::Create("Received", &row);
    return row;
  }

  QuestDetail& MakeDetail() {
    GameObject& page = GameObject::Create("Detail");
    auto& view = page.AddComponent<QuestDetail>();
    view.icon = &GameObject::Create("Icon", &page).AddComponent<Image>();
    view.headerImage = &GameObject::Create("Header", &page).AddComponent<Image>();
    view.stepsCount = &AddLabel("Count", page);
    view.stepsReference = &GameObject::Create("Steps", &page);
    view.name = &AddLabel("Name", page);
    view.description = &AddLabel("Description", page);
    view.stepsListContainer = &GameObject::Create("StepRows", &page);
    view.completeMessage = &GameObject::Create("CompleteMessage", &page);

    // The template hangs from the page and not from stepsListContainer, so the children of the
    // container are the rows that Setup built.
    GameObject& stepRow = GameObject::Create("StepRow", &page);
    stepRow.SetActive(false);
    auto& step = stepRow.AddComponent<QuestStepInList>();
    step.icon = &GameObject::Create("Icon", &stepRow).AddComponent<Image>();
    step.name = &AddLabel("Name", stepRow);
    step.description = &AddLabel("Description", stepRow);
    GameObject& button = GameObject::Create("Button", &stepRow);
    // This image shows the start or the complete picture of the step; the tests read its sprite
    // through the button's object.
    button.AddComponent<Image>();
    step.stepButton = &button.AddComponent<Button>();
    view.stepTemplate = &stepRow;
    return view;
  }

  static QuestStep Step(QuestState state, std::vector<QuestItemNeeded> items = {}) {
    QuestStep step;
    step.name = "Paso";
    step.startIcon = "images/start";
    step.completeIcon = "images/done";
    step.questState = state;
    step.itemsNeeded = std::move(items);
    return step;
  }

  // Quest 0: five steps, two complete, with an icon; quest 1: no steps, no icon, reward
  // already claimed.
  static QuestsList Quests() {
    // The first quest mixes complete and other states on purpose: with steps 0 and 2 complete the
    // detail counts "2/5", and steps 1, 3 and 4 can still be started.
    QuestsList quests;
    QuestStructure first;
    first.name = "Cazadores de páginas";
    first.description = "Encuentra las páginas mágicas";
    first.icon = "images/star";
    first.stepsIcon = "images/star";
    first.stepsIconDefault = kDefault;
    first.stepsIconComplete = kComplete;
    first.questSteps = {Step(QuestState::Complete), Step(QuestState::InProgress),
                        Step(QuestState::Complete), Step(QuestState::Unknown),
                        Step(QuestState::WaitingForStep, {{7, 2, 0, false}})};
    QuestStructure second;
    second.name = "Sin pasos";
    second.rewardReceived = true;
    quests.quests = {first, second};
    return quests;
  }
};

}  // namespace pelko::testing
