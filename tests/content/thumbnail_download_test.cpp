/*
 * Checks that a ThumbnailDownload keeps at most one transfer going and leaves none behind when its
 * owner is destroyed. A local server answers one picture at once and holds the other, so a test
 * can act while a transfer is surely in flight. RunUntil moves both the engine and the download
 * client forward until a condition holds.
 */
#include "content/thumbnail_download.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/net/downloads.h"
#include "platform/widgets/image.h"
#include "support/album_files.h"
#include "support/http_test_server.h"

namespace pelko {
namespace {

struct Item : Behaviour {
  ThumbnailDownload thumbnail;
};

struct ThumbnailDownloadTest : ::testing::Test {
  // Declared before the engine and so destroyed after it: the server outlives the downloads that
  // use it.
  testing::HttpTestServer server{[this](httplib::Server& s) {
    const std::vector<std::uint8_t> jpeg = testing::JpegOf(6, 4);
    s.Get("/a.jpg", [jpeg](const auto&, httplib::Response& r) {
      r.set_content(std::string(jpeg.begin(), jpeg.end()), "image/jpeg");
    });
    s.Get("/slow.jpg", server.Hold());
  }};
  Engine engine;
  GameObject& row = GameObject::Create("Row");
  Item& item = row.AddComponent<Item>();
  RawImage& image = GameObject::Create("Thumb", &row).AddComponent<RawImage>();

  std::size_t Pending() { return Downloads::Of(engine).client().PendingCount(); }
  bool RunUntil(const std::function<bool()>& done) {
    return engine.RunUntil(
        [&] {
          // Gives the client a moment to move its transfers before each check of the condition.
          Downloads::Of(engine).client().Wait(std::chrono::milliseconds(1));
          return done();
        },
        10);
  }
};

TEST_F(ThumbnailDownloadTest, ANewThumbnailReplacesTheOneInFlightAndTheOldRoutineEnds) {
  const RoutineHandle slow =
      item.StartRoutine(item.thumbnail.DownloadThumbImage(server.Url("/slow.jpg"), &image));
  ASSERT_TRUE(RunUntil([&] { return server.holding(); }));
  const RoutineHandle quick =
      item.StartRoutine(item.thumbnail.DownloadThumbImage(server.Url("/a.jpg"), &image));
  // No frame has run since the second start, so the old transfer is dropped as soon as the new
  // routine begins.
  EXPECT_EQ(Pending(), 1u) << "the slow one was dropped";
  ASSERT_TRUE(RunUntil([&] { return image.texture != nullptr; }));
  EXPECT_EQ(image.texture->width(), 6);
  engine.StepFrames(2);
  EXPECT_FALSE(item.IsRunning(slow));
  EXPECT_FALSE(item.IsRunning(quick));
}

TEST_F(ThumbnailDownloadTest, AnItemDestroyedWhileItsThumbnailLoadsLeavesNoTransferBehind) {
  (void)item.StartRoutine(item.thumbnail.DownloadThumbImage(server.Url("/slow.jpg"), &image));
  ASSERT_TRUE(RunUntil([&] { return server.holding(); }));
  EXPECT_EQ(Pending(), 1u);
  Destroy(row);
  // The destruction and the end of the transfer are checked after one frame, not straight after
  // Destroy.
  engine.StepFrames(1);
  EXPECT_EQ(Pending(), 0u);
}

}  // namespace
}  // namespace pelko
