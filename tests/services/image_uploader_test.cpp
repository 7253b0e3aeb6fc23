/*
 * Takes a screenshot through ImageUploader, posts it to an HTTP server started by the fixture and
 * compares what arrives. The picture must be finished before StartUpload, which sends the bytes as
 * one form field with the reader's token, shows the loader box and ends with a success or failure
 * line in the log. Failures found before sending must leave the server without a request. The last
 * test runs the uploader with no ServiceManager at all.
 */
#include "services/image_uploader.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/screen/screen_display.h"
#include "service_test_scene.h"
#include "services/take_screenshot_manager.h"
#include "support/http_test_server.h"

namespace pelko {
namespace {

using testing::HttpTestServer;
using testing::ServiceScene;

struct Received {
  std::string field;
  std::string fileName;
  std::string bytes;
  std::string authorization;
};

struct ImageUploaderTest : ::testing::Test {
  Engine engine;
  ScreenDisplay display{engine, 32, 24};
  ServiceScene scene{engine};
  ServiceManager& service = scene.Add<ServiceManager>("Service");
  TakeScreenshotManager& camera = scene.Add<TakeScreenshotManager>("Camera");
  // Declared before the server because the handler writes into it: members are destroyed in
  // reverse order, so the server goes first.
  std::vector<Received> received;
  HttpTestServer server{[this](httplib::Server& s) {
    s.Post("/imageUpload", [this](const httplib::Request& req, httplib::Response& res) {
      for (const auto& [name, file] : req.files)
        received.push_back(
            {name, file.filename, file.content, req.get_header_value("Authorization")});
      res.set_content("ok", "text/plain");
    });
  }};
  ImageUploader* uploader = nullptr;
  int completions = 0;

  ImageUploaderTest() {
    camera.useFlash = false;
    GameObject& object = GameObject::Create("Uploader");
    // The object stays inactive while the fields are set, so the uploader becomes active with its
    // final url and screenshot flag.
    object.SetActive(false);
    uploader = &object.AddComponent<ImageUploader>();
    uploader->useTakeScreenshot = true;
    uploader->url = server.Url("/imageUpload");
    object.SetActive(true);
    uploader->OnImageUploadComplete.Add([this] { ++completions; });
    ServiceManager::readerToken = [this] { return readerToken; };
    engine.Step(Engine::kDefaultStep);
  }
  ~ImageUploaderTest() override {
    // The token source is static and its lambda holds this fixture; left in place, it would
    // outlive the object it reads from.
    ServiceManager::readerToken = nullptr;
    engine.DestroyImmediate(service.gameObject());
  }
  std::string readerToken = "token-de-la-lectora";

  // Waits for either outcome, so a failed upload ends the wait too and the caller must check which
  // line came. The log capture has to exist before StartUpload.
  bool RunUntilUploadEnds(Log::Capture& log) {
    return scene.RunUntil(
        service, [&] { return log.Contains("Upload Success") || log.Contains("Upload Fail"); });
  }
};

TEST_F(ImageUploaderTest, ScreenshotArrivesAsTheImageFieldAndCompletionIsAnnounced) {
  uploader->TakeScreenshot();
  // The screenshot takes frames to finish, and the upload needs its bytes, so the test waits for
  // Complete, for at most 5 seconds.
  ASSERT_TRUE(engine.RunUntil(
      [&] { return camera.currentScreenshotState == ScreenshotState::Complete; }, 5));
  Log::Capture log;
  uploader->StartUpload();
  EXPECT_EQ(scene.loader->currentLoaderBoxState, CurrentLoaderBoxState::Loading);
  EXPECT_EQ(scene.loader->title->GetText(), "Image Upload");
  ASSERT_TRUE(RunUntilUploadEnds(log));
  EXPECT_TRUE(log.Contains("Upload Success"));
  EXPECT_EQ(completions, 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].field, "image");
  EXPECT_EQ(received[0].fileName, "imageForShare.jpg");
  EXPECT_EQ(received[0].authorization, "Bearer token-de-la-lectora");
  EXPECT_EQ(received[0].bytes.size(), uploader->currentImageBytes.size());
  Result<TexturePtr> picture = DecodeJpeg(uploader->currentImageBytes, "upload");
  ASSERT_TRUE(picture) << picture.error();
  EXPECT_EQ((*picture)->width(), 32);
  engine.RunFor(1.1);
  EXPECT_EQ(scene.loader->currentLoaderBoxState, CurrentLoaderBoxState::Complete);
}

TEST_F(ImageUploaderTest, WithNobodySignedInTheUploadCarriesNoAuthorization) {
  // Clearing the member is enough, because the token lambda reads it at the time of each call.
  readerToken.clear();
  uploader->TakeScreenshot();
  ASSERT_TRUE(engine.RunUntil(
      [&] { return camera.currentScreenshotState == ScreenshotState::Complete; }, 5));
  Log::Capture log;
  uploader->StartUpload();
  ASSERT_TRUE(RunUntilUploadEnds(log));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].authorization, "");
}

TEST_F(ImageUploaderTest, NothingToSendOrNowhereToSendItFailsWithoutContactingTheServer) {
  struct Case {
    const char* what;
    bool takeScreenshot;
    std::string url;
    const char* named;
  };
  // The order matters: the first case needs an uploader that has taken no picture, the second
  // takes one so that only the endpoint is missing.
  const Case cases[] = {{"no screenshot yet", false, server.Url("/imageUpload"), "screenshot"},
                        {"no endpoint", true, "", "upload.url"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.takeScreenshot) {
      uploader->TakeScreenshot();
      engine.RunFor(0.1);
    }
    uploader->url = c.url;
    // A new capture for each case, so the first case's "Upload Fail" cannot end the second wait
    // early.
    Log::Capture log;
    uploader->StartUpload();
    ASSERT_TRUE(RunUntilUploadEnds(log));
    EXPECT_TRUE(log.Contains("Upload Fail"));
    EXPECT_TRUE(log.Contains(c.named));
    EXPECT_EQ(completions, 0);
    // The count runs over both cases, so it must still be zero after the second.
    EXPECT_EQ(server.requestsSeen(), 0);
  }
}

TEST(ImageUploaderAlone, WithoutServiceRunnerTheUploaderHidesItselfAndSaysSo) {
  Engine engine;
  Log::Capture log;
  auto& uploader = GameObject::Create("Uploader").AddComponent<ImageUploader>();
  engine.StepFrames(1);
  EXPECT_TRUE(log.Contains("Need ServiceManager in the Scene"));
  EXPECT_FALSE(uploader.gameObject().activeSelf());
}

}  // namespace
}  // namespace pelko
