/*
 * Checks how JSON scenes become live objects, from text or disk, at once or in the background.
 * SceneLabel and SceneDoor describe fields and operations of several kinds, and a shared door
 * scene fills them; the tests then look at the objects, the event bindings and the moment Awake
 * runs. Background loads build their scene in an engine step, so those tests first wait for the
 * background work and then step. A failing load must report where the fault is and leave the
 * engine's scenes as they were.
 */
#include "platform/engine/scene_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

// A scene file may give a value by name or by number: "fallback": 1 reads as Closed, the second
// enumerator.
enum class DoorState { Unknown, Closed, Open };
BOOST_DESCRIBE_ENUM(DoorState, Unknown, Closed, Open)

struct DoorStyle {
  Color tint;
  std::vector<std::string> names;
  Ref<GameObject> mark;
};
BOOST_DESCRIBE_STRUCT(DoorStyle, (), (tint, names, mark))

int awakeCalls = 0;

// An asset type for the tests. The loader registered in the fixture makes one from the path in the
// file, without touching the disk.
struct DoorIcon {
  std::string path;
};

// Between them the operations take text, a number, nothing and an object, so that each of these
// kinds of binding argument can be tried.
class SceneLabel : public Behaviour {
 public:
  std::string text;
  float scale = 1;
  int cleared = 0;
  Ref<GameObject> followed;
  void SetText(const std::string& value) { text = value; }
  void SetScale(float value) { scale = value; }
  void Clear() { ++cleared; }
  void Follow(GameObject* target) { followed = target; }
  // Members listed here can be set or called by name from a scene file; a name that isn't
  // described is an error there, as the broken scenes show.
  BOOST_DESCRIBE_CLASS(SceneLabel, (), (text, scale, SetText, SetScale, Clear, Follow), (), ())

 protected:
  void Awake() override { ++awakeCalls; }
};

class SceneDoor : public Behaviour {
 public:
  float speed = 1;
  DoorState state = DoorState::Unknown;
  DoorState fallback = DoorState::Unknown;
  DoorStyle style;
  Ref<SceneLabel> label;
  Ref<GameObject> panel;
  std::vector<Ref<SceneLabel>> labels;
  EventList<> onOpened;
  EventList<bool> onToggled;
  // A shared pointer to an asset is written as a path string in the file and filled by the loader
  // registered for its type.
  std::shared_ptr<DoorIcon> icon;
  BOOST_DESCRIBE_CLASS(SceneDoor, (),
                       (speed, state, fallback, style, label, panel, labels, onOpened, onToggled,
                        icon),
                       (), ())
  std::string seenInAwake;

 protected:
  void Awake() override {
    ++awakeCalls;
    // A dash stands for an empty reference, so a door that woke before its references were filled
    // would read "-|-", and one that woke before the label's fields were filled would show no
    // text.
    seenInAwake = (label ? label->text : "-") + "|" + (panel ? panel->name() : "-");
  }
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() {
    // The counter is global and would otherwise carry over from the test before.
    awakeCalls = 0;
    RegisterEngineComponents();
    RegisterComponent<SceneLabel>("SceneLabel");
    RegisterComponent<SceneDoor>("SceneDoor");
    // Paths under missing/ fail and others succeed, so both outcomes can be had without real
    // files.
    RegisterAssetLoader<DoorIcon>([](std::string_view path) -> Result<std::shared_ptr<DoorIcon>> {
      if (path.starts_with("missing/")) return Fail("no resource " + std::string(path));
      return std::make_shared<DoorIcon>(DoorIcon{std::string(path)});
    });
  }
  // Members are destroyed in reverse order: the loader goes before the engine it was given, and
  // the folder goes last.
  testing::TempFolder folder;
  Engine engine;
  SceneLoader loader{engine, folder.path()};
};

// The door refers forwards to objects defined after it.
constexpr const char* kDoorScene = R"({
  "name": "Doors",
  "objects": [
    {"name": "Root", "layer": 5, "children": [
      {"name": "Door", "components": [
        {"type": "SceneDoor", "fields": {
          "speed": 2.5, "state": "Open", "fallback": 1,
          "style": {"tint": {"r": 0.5}, "names": ["a", "b"], "mark": {"ref": "Root/Panel"}},
          "label": {"ref": "Root/Title"},
          "panel": {"ref": "Root/Panel"},
          "labels": [{"ref": "Root/Title", "component": "SceneLabel"}, null],
          "onOpened": [
            {"target": "Root/Title", "component": "SceneLabel", "operation": "SetText",
             "argument": "abierta"},
            {"target": "Root/Title", "component": "SceneLabel", "operation": "SetScale",
             "argument": 2},
            {"target": "Root/Title", "component": "SceneLabel", "operation": "Clear"},
            {"target": "Root/Panel", "operation": "SetActive", "argument": false},
            {"target": "Root/Title", "component": "SceneLabel", "operation": "Follow",
             "argument": {"ref": "Root/Panel"}},
          ],
          "icon": "images/door.png",
          "onToggled": [{"target": "Root/Panel", "operation": "SetActive"}]
        }}
      ]},
      {"name": "Title", "components": [
        {"type": "Transform", "fields": {"localPosition": {"x": 1, "y": 2}, "localScale": [2, 3]}},
        {"type": "SceneLabel", "enabled": false, "fields": {"text": "Puerta"}}
      ]},
      {"name": "Panel", "active": false, "tag": "panel"}
    ]}
  ]
})";

TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesAndBindingsFromTheFile) {
  // The text also has a trailing comma after the last onOpened binding, which the parser accepts.
  Result<Scene*> scene = loader.LoadSceneFromText(kDoorScene, "doors.json", LoadSceneMode::Single);
  ASSERT_TRUE(scene) << scene.error();
  EXPECT_EQ((*scene)->name(), "Doors");
  EXPECT_EQ(&engine.ActiveScene(), *scene);
  GameObject* root = (*scene)->Find("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->layer, 5);
  GameObject* panel = root->Find("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(panel->tag, "panel");
  auto* door = root->Find("Door")->GetComponent<SceneDoor>();
  auto* title = root->Find("Title")->GetComponent<SceneLabel>();
  ASSERT_NE(door, nullptr);
  ASSERT_NE(title, nullptr);
  // The file gives x and y, and z keeps its default: 0 here and 1 for the scale below, which is
  // written as an array in x, y, z order.
  EXPECT_EQ(root->Find("Title")->transform().localPosition, (Vec3{1, 2, 0}));
  EXPECT_EQ(root->Find("Title")->transform().localScale, (Vec3{2, 3, 1}));
  EXPECT_FALSE(title->enabled());
  EXPECT_EQ(door->speed, 2.5f);
  EXPECT_EQ(door->state, DoorState::Open);
  EXPECT_EQ(door->fallback, DoorState::Closed);
  // Here too "tint" sets r alone, and the other channels stay at 1.
  EXPECT_EQ(door->style.tint, (Color{0.5f, 1, 1, 1}));
  EXPECT_EQ(door->style.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(door->style.mark.Get(), panel);
  EXPECT_EQ(door->label.Get(), title);
  EXPECT_EQ(door->panel.Get(), panel);
  // The null in the file keeps its place in the list as an empty reference.
  ASSERT_EQ(door->labels.size(), 2u);
  EXPECT_EQ(door->labels[0].Get(), title);
  EXPECT_FALSE(door->labels[1]);

  ASSERT_NE(door->icon, nullptr);
  EXPECT_EQ(door->icon->path, "images/door.png");

  ASSERT_EQ(door->onOpened.GetPersistentEventCount(), 5u);
  // The stored name joins the component type and the operation, which the file gives separately.
  EXPECT_EQ(door->onOpened.persistent()[0].operation, "SceneLabel.SetText");
  // The file has the panel inactive. Turning it on first makes the effect of the SetActive(false)
  // binding visible below.
  panel->SetActive(true);
  door->onOpened.Invoke();
  EXPECT_EQ(title->text, "abierta");
  EXPECT_EQ(title->scale, 2.0f);
  EXPECT_EQ(title->cleared, 1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(title->followed.Get(), panel);
  door->onToggled.Invoke(true);  // no fixed argument: the event's own is passed on
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(SceneLoaderTest, AwakeRunsAfterEveryFieldAndReferenceIsInPlace) {
  Result<Scene*> scene = loader.LoadSceneFromText(kDoorScene, "doors.json", LoadSceneMode::Single);
  ASSERT_TRUE(scene) << scene.error();
  auto* door = (*scene)->Find("Root/Door")->GetComponent<SceneDoor>();
  // Door comes before Title in the file, so "Puerta" can appear here only if Title's fields were
  // filled before Door woke.
  EXPECT_EQ(door->seenInAwake, "Puerta|Panel");
}

// One way to break a scene. Each expected part must occur somewhere in the error; between them the
// rows cover the file, the object's path and the field.
struct BrokenScene {
  const char* name;
  const char* objects;                // the "objects" array
  std::vector<const char*> expected;  // parts of the message
};

TEST_F(SceneLoaderTest, ABrokenSceneFailsNamingFileObjectAndFieldAndLeavesNothingBehind) {
  // Each row has a single fault. Objects are named by their full path, as in Root/Door, and fields
  // by the way to the bad element, as in style.names[1] or onOpened[0]. For a binding the
  // argument's type is part of the lookup: SetText exists, but not one taking a bool.
  const BrokenScene cases[] = {
      {"broken reference",
       R"([{"name": "Root", "children": [{"name": "Door", "components": [
            {"type": "SceneDoor", "fields": {"label": {"ref": "Root/Nowhere"}}}]}]}])",
       {"broken.json: object 'Root/Door'", "field 'label'", "no object at 'Root/Nowhere'"}},
      {"reference to an object without that component",
       R"([{"name": "A"}, {"name": "B", "components": [
            {"type": "SceneDoor", "fields": {"label": {"ref": "A"}}}]}])",
       {"object 'B'", "field 'label'", "'A' has no SceneLabel"}},
      {"unknown component type",
       R"([{"name": "Root", "components": [{"type": "Nope"}]}])",
       {"object 'Root'", "unknown component type 'Nope'"}},
      {"unknown field",
       R"([{"name": "Root", "components": [{"type": "SceneDoor", "fields": {"sped": 1}}]}])",
       {"object 'Root'", "SceneDoor", "unknown field 'sped'"}},
      {"bad value",
       R"([{"name": "Root", "components": [{"type": "SceneDoor", "fields": {"speed": "x"}}]}])",
       {"object 'Root'", "field 'speed'", "expected a number"}},
      {"bad enumerator",
       R"([{"name": "Root", "components": [{"type": "SceneDoor", "fields": {"state": "Ajar"}}]}])",
       {"field 'state'", "'Ajar' is not a value"}},
      {"bad nested value",
       R"([{"name": "Root", "components": [
            {"type": "SceneDoor", "fields": {"style": {"names": ["a", 3]}}}]}])",
       {"field 'style.names[1]'", "expected a string"}},
      {"unknown operation",
       R"([{"name": "Root", "components": [{"type": "SceneDoor", "fields": {"onOpened": [
            {"target": "Root", "component": "SceneDoor", "operation": "Fly"}]}}]}])",
       {"field 'onOpened[0]'", "SceneDoor has no operation 'Fly'"}},
      {"binding argument of the wrong kind",
       R"([{"name": "Root", "components": [{"type": "SceneLabel"}, {"type": "SceneDoor",
            "fields": {"onOpened": [{"target": "Root", "component": "SceneLabel",
            "operation": "SetText", "argument": true}]}}]}])",
       {"field 'onOpened[0]'", "no operation 'SetText' taking a bool"}},
      {"record as a too long array",
       R"([{"name": "Root", "components": [{"type": "Transform",
            "fields": {"localScale": [1, 2, 3, 4]}}]}])",
       {"field 'localScale'", "expected at most 3 elements"}},
      {"missing asset",
       R"([{"name": "Root", "components": [
            {"type": "SceneDoor", "fields": {"icon": "missing/door.png"}}]}])",
       {"object 'Root'", "field 'icon'", "no resource missing/door.png"}},
      {"typo in an object key",
       R"([{"name": "Root", "chidren": []}])",
       {"object 'Root'", "unknown key 'chidren'"}},
      {"invalid JSON", R"([{"name": "Root",, }])", {"broken.json: invalid JSON at line 1"}},
  };
  for (const BrokenScene& c : cases) {
    Scene& before = engine.ActiveScene();
    // Marks the scene that is active before the load. Finding it afterwards shows that Single mode
    // didn't clear the old scene before the new one was known to be good.
    GameObject::Create("Keeper");
    const std::string text = std::string(R"({"name": "Broken", "objects": )") + c.objects + "}";
    Result<Scene*> scene = loader.LoadSceneFromText(text, "broken.json", LoadSceneMode::Single);
    ASSERT_FALSE(scene) << c.name;
    for (const char* part : c.expected) {
      EXPECT_NE(scene.error().find(part), std::string::npos)
          << c.name << ": " << part << " not in: " << scene.error();
    }
    EXPECT_EQ(engine.FindScene("Broken"), nullptr) << c.name;
    EXPECT_EQ(&engine.ActiveScene(), &before) << c.name;
    EXPECT_NE(before.Find("Keeper"), nullptr) << c.name << ": the previous scene was unloaded";
    // No component may wake in a scene that fails, not even one read before the fault.
    EXPECT_EQ(awakeCalls, 0) << c.name;
  }
}

TEST_F(SceneLoaderTest, SingleLoadDestroysThePreviousSceneButKeepsDontDestroyOnLoadRoots) {
  Ref<GameObject> old = &GameObject::Create("Old");
  GameObject& kept = GameObject::Create("Kept");
  engine.DontDestroyOnLoad(kept);
  // Copied as text, because the load destroys the scene that holds it.
  const std::string previous = engine.ActiveScene().name();
  Result<Scene*> scene = loader.LoadSceneFromText(kDoorScene, "doors.json", LoadSceneMode::Single);
  ASSERT_TRUE(scene) << scene.error();
  // There is no step in between: a direct single load has cleared the old objects by the time it
  // returns.
  EXPECT_FALSE(old);
  EXPECT_EQ(engine.FindScene(previous), nullptr);
  EXPECT_NE(engine.SurvivorScene().Find("Kept"), nullptr);
  // The scene holding the survivors isn't counted among the loaded ones.
  EXPECT_EQ(engine.LoadedScenes(), (std::vector<Scene*>{*scene}));
}

TEST_F(SceneLoaderTest, AdditiveLoadKeepsTheLoadedScenesAndTheActiveOne) {
  Ref<GameObject> old = &GameObject::Create("Old");
  Scene* previous = &engine.ActiveScene();
  Result<Scene*> scene =
      loader.LoadSceneFromText(kDoorScene, "doors.json", LoadSceneMode::Additive);
  ASSERT_TRUE(scene) << scene.error();
  EXPECT_TRUE(old);
  EXPECT_EQ(&engine.ActiveScene(), previous);
  EXPECT_EQ(engine.LoadedScenes().size(), 2u);
}

TEST_F(SceneLoaderTest, BackgroundLoadReachesFullProgressAndBuildsOnlyInTheSceneLoadsPhase) {
  std::vector<std::string> seen;
  // Notes whether the door can be found at this point of the frame. Both the scene and the object
  // must be there, so a scene without its objects would read as "no".
  const auto look = [&](const char* phase) {
    Scene* doors = engine.FindScene("Doors");
    seen.push_back(std::string(phase) + (doors && doors->Find("Root/Door") ? ":yes" : ":no"));
  };
  (void)engine.AddHook(FrameHook::Input, [&] { look("input"); });
  (void)engine.AddHook(FrameHook::Layout, [&] { look("layout"); });
  int completions = 0;
  std::shared_ptr<AsyncOperation> load =
      loader.LoadSceneAsyncFromText(kDoorScene, "doors.json", LoadSceneMode::Additive);
  // Added before the first step, because the load completes inside a step and the handler would
  // otherwise miss it.
  load->completed.Add([&] { ++completions; });
  // The background part ends here without a step. Building waits for the frame, hence a progress
  // of 0.9 and no Awake yet.
  ASSERT_TRUE(load->WaitForBackgroundWork(std::chrono::seconds(10)));
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(awakeCalls, 0);
  engine.Step(Engine::kDefaultStep);
  // Input hooks run before the scene loads of a frame and layout hooks after them, so a single
  // step shows both answers.
  EXPECT_EQ(seen, (std::vector<std::string>{"input:no", "layout:yes"}));
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_TRUE(load->error().empty()) << load->error();
  ASSERT_NE(load->scene(), nullptr);
  EXPECT_EQ(load->scene()->name(), "Doors");
  EXPECT_EQ(completions, 1);
  // One for the door and one for the label: a disabled component on an active object still wakes.
  EXPECT_EQ(awakeCalls, 2);
}

TEST_F(SceneLoaderTest, HeldActivationWaitsAtNinetyPercentUntilAllowed) {
  std::shared_ptr<AsyncOperation> load =
      loader.LoadSceneAsyncFromText(kDoorScene, "doors.json", LoadSceneMode::Additive);
  // Can be set after the call, since activation happens in a step and none has run yet.
  load->allowSceneActivation = false;
  ASSERT_TRUE(load->WaitForBackgroundWork(std::chrono::seconds(10)));
  // The background work is done, so it is the flag alone that holds the load back over these
  // frames.
  engine.StepFrames(10);
  EXPECT_FALSE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(engine.FindScene("Doors"), nullptr);
  load->allowSceneActivation = true;
  engine.Step(Engine::kDefaultStep);
  EXPECT_TRUE(load->isDone());
  EXPECT_NE(engine.FindScene("Doors"), nullptr);
}

TEST_F(SceneLoaderTest, LoadsByBuildNumberFromTheScenesFolderAndRefusesNamesOutsideIt) {
  // Each temporary stream closes at the end of its statement, so the files are complete before a
  // loader reads them. A scene's place in the list is its build number, counted from 0, which
  // makes Doors number 1.
  std::ofstream(folder.path() / "build.json") << R"({"scenes": ["Start", "Doors"]})";
  std::ofstream(folder.path() / "Doors.json") << kDoorScene;
  // Made once build.json is there; the fixture's loader was created before it was written.
  SceneLoader fresh(engine, folder.path());
  EXPECT_EQ(fresh.SceneNameAt(1), "Doors");
  std::shared_ptr<AsyncOperation> load = fresh.LoadSceneAsync(1, LoadSceneMode::Single);
  ASSERT_TRUE(load->WaitForBackgroundWork(std::chrono::seconds(10)));
  engine.Step(Engine::kDefaultStep);
  ASSERT_TRUE(load->isDone());
  EXPECT_TRUE(load->error().empty()) << load->error();
  EXPECT_NE(engine.ActiveScene().Find("Root/Door"), nullptr);

  // The three loads start as this array is built, and they report through their operation, not at
  // the call. A name that leads out of the folder is refused, 7 lies past the two names listed,
  // and Start is listed in build.json but has no file.
  const struct {
    std::shared_ptr<AsyncOperation> load;
    const char* message;
  } failures[] = {
      {fresh.LoadSceneAsync("../Doors", LoadSceneMode::Additive), "bad scene name"},
      {fresh.LoadSceneAsync(7, LoadSceneMode::Additive), "no scene with build number 7"},
      {fresh.LoadSceneAsync("Start", LoadSceneMode::Additive), "can't open scene file"},
  };
  for (const auto& failure : failures) {
    ASSERT_TRUE(failure.load->WaitForBackgroundWork(std::chrono::seconds(10)));
  }
  // One step completes the failed loads as well, each with its message and without a scene.
  engine.Step(Engine::kDefaultStep);
  for (const auto& failure : failures) {
    EXPECT_TRUE(failure.load->isDone());
    EXPECT_NE(failure.load->error().find(failure.message), std::string::npos)
        << failure.load->error();
    EXPECT_EQ(failure.load->scene(), nullptr);
  }
  // This is the Doors scene from the first load; the failures added nothing, although they asked
  // for an additive load.
  EXPECT_EQ(engine.LoadedScenes().size(), 1u);
}

TEST_F(SceneLoaderTest, UnloadDestroysTheScenesObjectsOnTheNextFrame) {
  Result<Scene*> scene =
      loader.LoadSceneFromText(kDoorScene, "doors.json", LoadSceneMode::Additive);
  ASSERT_TRUE(scene) << scene.error();
  Ref<GameObject> door = (*scene)->Find("Root/Door");
  // Takes effect in the next step, and until then the objects live on. After that step the Scene
  // pointer held above must not be used.
  std::shared_ptr<AsyncOperation> unload = loader.UnloadSceneAsync(**scene);
  EXPECT_TRUE(door);
  engine.Step(Engine::kDefaultStep);
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(door);
  EXPECT_EQ(engine.FindScene("Doors"), nullptr);
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

// Creates the parent folders first, since opening a stream doesn't. The temporary stream has
// written and closed the file by the time this returns.
void WriteSceneFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST_F(SceneLoaderTest, IncludedFilesArePlacedWithOverridesAndReferencesReachIntoThem) {
  // The section includes a panel relative to its own folder; the main scene refers into both.
  WriteSceneFile(folder.path() / "sections/album.json", R"({"objects": [
    {"name": "AlbumRoot", "active": true, "children": [
      {"include": "parts/title.json", "name": "Heading"}
    ]}]})");
  // Lies in parts/ beside album.json, which names it as parts/title.json: an include is resolved
  // from the folder of the file that contains it.
  WriteSceneFile(folder.path() / "sections/parts/title.json", R"({"objects": [
    {"name": "Title", "components": [{"type": "SceneLabel", "fields": {"text": "Álbum"}}]}]})");
  // An include entry's own name, active and tag replace those of the included root, so references
  // use the new names: Root/Album/Heading, not Root/AlbumRoot/Title.
  WriteSceneFile(folder.path() / "main.json", R"({"objects": [
    {"name": "Root", "children": [
      {"include": "sections/album.json", "name": "Album", "active": false, "tag": "section"},
      {"name": "Door", "components": [{"type": "SceneDoor", "fields": {
        "label": {"ref": "Root/Album/Heading"}, "panel": {"ref": "Root/Album"}}}]}
    ]}]})");
  // Loaded by name from the scenes folder, without the .json ending.
  Result<Scene*> scene = loader.LoadScene("main", LoadSceneMode::Single);
  ASSERT_TRUE(scene) << scene.error();
  GameObject* album = (*scene)->Find("Root")->Find("Album");
  ASSERT_NE(album, nullptr);
  // The file album.json says active, but the entry that includes it wins.
  EXPECT_FALSE(album->activeSelf());
  EXPECT_EQ(album->tag, "section");
  auto* door = (*scene)->Find("Root")->Find("Door")->GetComponent<SceneDoor>();
  ASSERT_TRUE(door->label);
  EXPECT_EQ(door->label->text, "Álbum");
  EXPECT_EQ(door->panel.Get(), album);
}

TEST_F(SceneLoaderTest, IncludesThatAreMissingEscapeCycleOrHoldManyRootsFailNamingTheFile) {
  WriteSceneFile(folder.path() / "two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  // Includes itself without end. The load stops because the nesting gets too deep, and that is
  // what the message says.
  WriteSceneFile(folder.path() / "loop.json", R"({"objects": [{"include": "loop.json"}]})");
  // An include stands for one object, so a file with two roots is refused, and the entry may not
  // bring components of its own.
  const struct {
    const char* entry;
    const char* expected;
  } cases[] = {
      {R"({"include": "nowhere.json"})", "nowhere.json"},
      {R"({"include": "../outside.json"})", "outside.json"},
      {R"({"include": "two.json"})", "exactly one root object"},
      {R"({"include": "loop.json"})", "too deep"},
      {R"({"include": "two.json", "components": []})", "unknown key \"components\""},
      {R"({"include": 3})", "is a file name"},
  };
  for (const auto& each : cases) {
    const std::string text = std::string(R"({"objects": [)") + each.entry + "]}";
    Result<Scene*> scene = loader.LoadSceneFromText(text, "main.json", LoadSceneMode::Single);
    ASSERT_FALSE(scene) << each.entry;
    EXPECT_NE(scene.error().find(each.expected), std::string::npos) << scene.error();
    // The main file is named as well, even when the fault lies in a file it includes.
    EXPECT_NE(scene.error().find("main.json"), std::string::npos) << scene.error();
  }
}

TEST_F(SceneLoaderTest, IncludeFanOutAndObjectFloodsStopWithAnErrorNamingTheFile) {
  // Ten includes per file over four levels: 10,000 includes from four small files.
  for (int level = 0; level < 4; ++level) {
    std::string children;
    // File fan0 includes fan1 ten times, fan1 includes fan2 ten times and so on down to fan4, so
    // the number of includes grows tenfold with each level.
    for (int i = 0; i < 10; ++i) {
      children += std::string(i ? "," : "") + R"({"include": "fan)" + std::to_string(level + 1) +
                  R"(.json"})";
    }
    WriteSceneFile(folder.path() / ("fan" + std::to_string(level) + ".json"),
                   R"({"objects": [{"name": "F", "children": [)" + children + "]}]}");
  }
  // Ends the chain with a plain object.
  WriteSceneFile(folder.path() / "fan4.json", R"({"objects": [{"name": "Leaf"}]})");
  // A hundred includes of one file of a thousand objects: few includes, many objects.
  std::string many;
  for (int i = 0; i < 1000; ++i) many += std::string(i ? "," : "") + R"({"name": "O"})";
  WriteSceneFile(folder.path() / "crowd.json",
                 R"({"objects": [{"name": "C", "children": [)" + many + "]}]}");
  std::string crowds;
  // With its root each crowd.json holds 1,001 objects, so a hundred of them come to 100,100.
  for (int i = 0; i < 100; ++i)
    crowds += std::string(i ? "," : "") + R"({"include": "crowd.json"})";
  WriteSceneFile(folder.path() / "crowds.json",
                 R"({"objects": [{"name": "R", "children": [)" + crowds + "]}]}");

  // Each row runs into one limit and would stay under the other: the whole fan makes 11,111
  // objects, below 50000, and the crowds need 101 includes, below 1000.
  const struct {
    const char* entry;
    const char* expected;
  } cases[] = {
      {R"({"include": "fan0.json"})", "more than 1000 includes"},
      {R"({"include": "crowds.json"})", "past 50000 objects"},
  };
  for (const auto& each : cases) {
    const std::string text = std::string(R"({"objects": [)") + each.entry + "]}";
    Result<Scene*> scene = loader.LoadSceneFromText(text, "main.json", LoadSceneMode::Single);
    ASSERT_FALSE(scene) << each.entry;
    EXPECT_NE(scene.error().find(each.expected), std::string::npos) << scene.error();
    EXPECT_NE(scene.error().find(".json"), std::string::npos) << scene.error();
    EXPECT_NE(scene.error().find("main.json"), std::string::npos) << scene.error();
  }
  // Within the bounds the same files load.
  Result<Scene*> fine = loader.LoadSceneFromText(R"({"objects": [{"include": "fan2.json"}]})",
                                                 "main.json", LoadSceneMode::Single);
  // Starting at fan2 gives 1 + 10 + 100 = 111 includes and as many objects. It also shows that the
  // counts start afresh for each load, as the same loader has just hit both limits.
  ASSERT_TRUE(fine) << fine.error();
}

TEST_F(SceneLoaderTest, BackgroundLoadPlacesIncludesToo) {
  WriteSceneFile(folder.path() / "sections/feed.json", R"({"objects": [{"name": "Feed"}]})");
  WriteSceneFile(folder.path() / "main.json",
                 R"({"objects": [{"include": "sections/feed.json", "name": "News"}]})");
  std::shared_ptr<AsyncOperation> load = loader.LoadSceneAsync("main", LoadSceneMode::Single);
  ASSERT_TRUE(load->WaitForBackgroundWork(std::chrono::seconds(10)));
  engine.Step(Engine::kDefaultStep);
  ASSERT_TRUE(load->isDone());
  ASSERT_TRUE(load->error().empty()) << load->error();
  // Found under the name the entry gives and not as Feed, so the override applies on the
  // background route too.
  EXPECT_NE(load->scene()->Find("News"), nullptr);
}

}  // namespace
}  // namespace pelko
