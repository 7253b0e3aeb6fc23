/*
 * Loads model files, turns them into trees of game objects and checks the result, from node counts
 * up to rendered pixels. LoadModel gives either a shared model or an error text, and
 * InstantiateModel builds objects from that model. The ModelInstance component does the same
 * during an engine step, which is why its test steps before looking. Most tests read sample files
 * installed on the system; the last reads the application's own models.
 */
#include "platform/render3d/model_asset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/reflection.h"
#include "platform/render3d/model_instance.h"
#include "platform/render3d/render3d_components.h"
#include "platform/render3d/render_test_support.h"
#include "platform/screen/screen_display.h"

namespace pelko {
namespace {

using testing::MakeMainCamera;
using testing::PixelOf;
using testing::Rgb;

// The samples must be installed here; without them the loading assertions fail, and no test is
// skipped.
const std::filesystem::path kSamples = "/usr/share/assimp/models/glTF2";

// Counts the object itself and everything below it, so an object without children gives 1.
std::size_t CountObjects(const GameObject& object) {
  std::size_t count = 1;
  for (const auto& child : object.children()) count += CountObjects(*child);
  return count;
}

TEST(ModelAsset, TexturedBoxBecomesANodeTreeWithItsMeshMaterialAndTexture) {
  Engine engine;
  Result<ModelPtr> box = LoadModel(kSamples / "BoxTextured-glTF-Binary/BoxTextured.glb");
  ASSERT_TRUE(box) << box.error();
  EXPECT_EQ((*box)->triangleCount(), 12u);
  ASSERT_EQ((*box)->meshes.size(), 1u);
  // The checked lookup throws if the mesh names a material the model does not have.
  const Material& material = (*box)->materials.at((*box)->meshes[0].material);
  ASSERT_TRUE(material.mainTexture);  // the PNG inside the .glb
  EXPECT_GT(material.mainTexture->width(), 0);

  GameObject& root = InstantiateModel(**box, nullptr);
  const std::vector<MeshRenderer*> renderers = root.GetComponentsInChildren<MeshRenderer>();
  ASSERT_EQ(renderers.size(), 1u);
  EXPECT_EQ(renderers[0]->DrawnMesh()->triangleCount(), 12u);
  // Equal pointers show that the instance uses the model's own texture and no second copy.
  EXPECT_EQ(renderers[0]->materials[0].mainTexture, material.mainTexture);
  // The node that holds the mesh is a descendant of the root, with its transform.
  EXPECT_NE(&renderers[0]->gameObject(), &root);
}

TEST(ModelAsset, SkinnedMeshGetsASkinnedRendererWithItsBonesFound) {
  Engine engine;
  Result<ModelPtr> skin = LoadModel(kSamples / "simple_skin/simple_skin.gltf");
  ASSERT_TRUE(skin) << skin.error();
  GameObject& root = InstantiateModel(**skin, nullptr);
  auto* renderer = root.GetComponentInChildren<SkinnedMeshRenderer>();
  ASSERT_TRUE(renderer);
  // With no bones at all the loop below would pass without checking anything.
  ASSERT_FALSE(renderer->bones.empty());
  for (const Ref<Transform>& bone : renderer->bones) EXPECT_TRUE(bone) << "a bone was not found";
  EXPECT_GT(renderer->DrawnMesh()->triangleCount(), 0u);
}

TEST(ModelAsset, EngineSampleLoadsEveryNode) {
  Engine engine;
  Result<ModelPtr> model = LoadModel(kSamples / "2CylinderEngine-glTF-Binary/2CylinderEngine.glb");
  ASSERT_TRUE(model) << model.error();
  EXPECT_GT((*model)->triangleCount(), 50000u);
  GameObject& root = InstantiateModel(**model, nullptr);
  // The exact numbers depend on the sample, so these are only floors that a loader dropping nodes
  // or meshes would miss.
  EXPECT_GT(CountObjects(root), 50u);
  EXPECT_GT(root.GetComponentsInChildren<MeshRenderer>().size(), 20u);
}

TEST(ModelAsset, MissingOrBrokenFilesFailNamingTheFile) {
  // The process id keeps test runs going on at the same time from sharing the file.
  const std::filesystem::path broken = std::filesystem::temp_directory_path() /
                                       ("pelko-broken-" + std::to_string(::getpid()) + ".gltf");
  { std::ofstream(broken) << "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": ["; }
  // One file does not exist and the other ends inside an open array. The stream above closes at
  // the end of its own block, so the text is on disk before it is loaded.
  for (const std::filesystem::path& file : {kSamples / "no-such-model.glb", broken}) {
    Result<ModelPtr> model = LoadModel(file);
    ASSERT_FALSE(model) << file;
    EXPECT_NE(model.error().find(file.string()), std::string::npos) << model.error();
  }
  std::filesystem::remove(broken);
}

TEST(ModelAsset, ModelInstanceBuildsItsTreeOnceAndACopyKeepsTheCopiedOne) {
  RegisterEngineComponents();
  RegisterRender3dComponents();
  Engine engine;
  Result<ModelPtr> box = LoadModel(kSamples / "BoxTextured-glTF-Binary/BoxTextured.glb");
  ASSERT_TRUE(box);
  GameObject& holder = GameObject::Create("Holder");
  holder.AddComponent<ModelInstance>().model = *box;
  // The tree is not there when the model is assigned; the step builds it.
  engine.Step(Engine::kDefaultStep);
  auto* instance = holder.GetComponent<ModelInstance>();
  ASSERT_TRUE(instance->modelRoot());
  EXPECT_EQ(holder.ChildCount(), 1u);
  GameObject& copy = Instantiate(holder, nullptr, false);
  engine.Step(Engine::kDefaultStep);
  // The copy brings the child along with it. If its own component built again in this step, there
  // would be two.
  EXPECT_EQ(copy.ChildCount(), 1u);
  EXPECT_TRUE(copy.GetComponent<ModelInstance>()->modelRoot());
}

TEST(ModelAsset, SampleBoxSilhouetteCoversTheCentreAndLeavesTheEdges) {
  Engine engine;
  ScreenDisplay display(engine, 48, 48);
  // The background is black, so any pixel of another colour belongs to the box.
  MakeMainCamera({0, 0, 0, 1});
  Result<ModelPtr> box = LoadModel(kSamples / "BoxTextured-glTF-Binary/BoxTextured.glb");
  ASSERT_TRUE(box);
  GameObject& root = InstantiateModel(**box, nullptr);
  root.transform().localPosition = {0, 0, 4};
  root.transform().localRotation = Quat::Euler(20, 30, 0);
  TexturePtr shot;
  // Asked for before the step, because the picture is handed over while the frame runs. The
  // callback writes to a local variable, which outlives that step.
  display.RequestCapture([&](TexturePtr picture) { shot = std::move(picture); });
  engine.Step(Engine::kDefaultStep);
  ASSERT_TRUE(shot);
  int covered = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) covered += PixelOf(*shot, x, y) == Rgb{0, 0, 0} ? 0 : 1;
  }
  // A unit cube 4 away, turned, fills under a tenth of a 60° view.
  EXPECT_GT(covered, 48 * 48 / 20);
  // Of 2304 pixels, more than 115 and fewer than 460 must be covered. The wide margin allows for
  // differences in how edges are drawn.
  EXPECT_LT(covered, 48 * 48 / 5);
  EXPECT_NE(PixelOf(*shot, 24, 24), (Rgb{0, 0, 0}));
  // Two opposite corners must stay empty, which catches a box that is shifted or far too large.
  EXPECT_EQ(PixelOf(*shot, 1, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelOf(*shot, 46, 46), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

TEST(ModelAsset, AppModelsLoadAndTheCharacterHasAHeadNodeOverItsBody) {
  Engine engine;
  // The build supplies the source folder, so the test does not depend on the directory it is run
  // from.
  const std::filesystem::path models = std::filesystem::path(PELKO_SOURCE_DIR) / "resources/models";
  Result<ModelPtr> book = LoadModel(models / "book.gltf");
  ASSERT_TRUE(book) << book.error();
  EXPECT_EQ(InstantiateModel(**book, nullptr).GetComponentsInChildren<MeshRenderer>().size(), 4u);
  Result<ModelPtr> character = LoadModel(models / "character.gltf");
  ASSERT_TRUE(character) << character.error();
  GameObject& root = InstantiateModel(**character, nullptr);
  EXPECT_EQ(root.name(), "Character");
  GameObject* head = root.Find("Head");
  ASSERT_TRUE(head);
  // World positions are compared, so the result holds however deep each node lies in the tree.
  EXPECT_GT(head->transform().position().y, root.Find("Body")->transform().position().y);
  // The face is looked up from the head, not from the root, because it has to hang below the head
  // to move with it.
  EXPECT_TRUE(head->Find("Face")->GetComponent<MeshRenderer>());
}

}  // namespace
}  // namespace pelko
