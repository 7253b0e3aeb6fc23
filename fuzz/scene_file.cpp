// Feeds arbitrary bytes to the scene loader: a scene either builds or fails with a
// message, and a failed load leaves no scene behind.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scene_loader.h"

namespace {

enum class FuzzMode { Unknown, On, Off };
BOOST_DESCRIBE_ENUM(FuzzMode, Unknown, On, Off)

struct FuzzStyle {
  // Nested one level inside the component, so a scene text also reaches a colour, a list and an
  // object reference through a record field.
  pelko::Color tint;
  std::vector<std::string> names;
  pelko::Ref<pelko::GameObject> mark;
};
BOOST_DESCRIBE_STRUCT(FuzzStyle, (), (tint, names, mark))

class FuzzTarget : public pelko::Behaviour {
 public:
  int count = 0;
  float speed = 0;
  FuzzMode mode = FuzzMode::Unknown;
  std::string text;
  FuzzStyle style;
  pelko::Ref<FuzzTarget> other;
  pelko::Ref<pelko::GameObject> object;
  std::vector<pelko::Ref<FuzzTarget>> others;
  pelko::EventList<> onEvent;
  pelko::EventList<float> onValue;
  // The four methods cover four parameter shapes: none, float, string and object pointer. Listing
  // them in the description below, beside the fields, makes them visible to reflection.
  void Bump() { ++count; }
  void SetSpeed(float value) { speed = value; }
  void SetText(const std::string& value) { text = value; }
  void Point(pelko::GameObject* target) { object = target; }
  BOOST_DESCRIBE_CLASS(FuzzTarget, (),
                       (count, speed, mode, text, style, other, object, others, onEvent, onValue,
                        Bump, SetSpeed, SetText, Point),
                       (), ())

 protected:
  // Fires both events, so that listeners the scene text bound to them are run and not just parsed.
  void Awake() override {
    onEvent.Invoke();
    onValue.Invoke(1.5f);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer calls this function many times in one process; the static initialiser registers the
  // component types on the first call only.
  static const bool registered = [] {
    pelko::RegisterEngineComponents();
    pelko::RegisterComponent<FuzzTarget>("FuzzTarget");
    return true;
  }();
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pelko::Engine engine;
  pelko::SceneLoader loader(engine, ".");
  const std::size_t before = engine.LoadedScenes().size();
  pelko::Result<pelko::Scene*> scene =
      loader.LoadSceneFromText(text, "fuzz.json", pelko::LoadSceneMode::Additive);
  if (!scene) {
    // A failure must carry a message and leave the count of loaded scenes as it was before the
    // load.
    if (scene.error().empty() || engine.LoadedScenes().size() != before) std::abort();
    return 0;
  }
  // A scene that loads must also survive one step and its own unloading.
  engine.Step(pelko::Engine::kDefaultStep);
  engine.UnloadScene(**scene);
  return 0;
}
