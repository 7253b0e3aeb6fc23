/*
 * Runs downloads against a local server and checks who may end them: dropping a handle or stopping
 * the awaiting routine cancels that download and leaves its callback or result unheard. Both ways
 * go through the one client that Downloads keeps for an engine, whose pending count shows what is
 * still under way. Progress needs frames, so the tests wait through the fixture's RunUntil instead
 * of sleeping.
 */
#include "platform/net/downloads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "support/http_test_server.h"

namespace pelko {
namespace {

struct Owner : Behaviour {};

struct DownloadsTest : ::testing::Test {
  testing::HttpTestServer server{[this](httplib::Server& s) {
    s.Get("/a.jpg", [](const auto&, httplib::Response& r) { r.set_content("jpeg", "image/jpeg"); });
    s.Get("/slow.jpg", server.Hold());
  }};
  Engine engine;
  Owner& owner = GameObject::Create("Owner").AddComponent<Owner>();

  // Frames until `done`, letting the client sleep on its sockets between them.
  bool RunUntil(const std::function<bool()>& done) {
    // The condition is tested after a wait of at most 1 ms on the client's sockets, which keeps
    // the loop from spinning while an answer is on its way.
    return engine.RunUntil(
        [&] {
          Downloads::Of(engine).client().Wait(std::chrono::milliseconds(1));
          return done();
        },
        10);
  }
};

TEST_F(DownloadsTest, OwnersShareOneClientAndADroppedHandleCancelsOnlyItsOwnDownload) {
  std::optional<DownloadResult> kept;
  bool droppedHeard = false;
  DownloadHandle keep = Downloads::Of(engine).Start(
      server.Url("/a.jpg"), [&](const DownloadResult& result) { kept = result; });
  std::optional<DownloadHandle> drop = Downloads::Of(engine).Start(
      server.Url("/slow.jpg"), [&](const DownloadResult&) { droppedHeard = true; });
  EXPECT_EQ(&Downloads::Of(engine), &Downloads::Of(engine));
  EXPECT_EQ(Downloads::Of(engine).client().PendingCount(), 2u);
  // Waits until the slow request has reached the server, so the drop below hits a running transfer
  // and not one still to be sent.
  ASSERT_TRUE(RunUntil([&] { return server.holding(); }));
  drop.reset();  // its owner went away
  // The quick download may already have finished during the wait above. Then nothing is pending;
  // otherwise it alone is left.
  EXPECT_EQ(Downloads::Of(engine).client().PendingCount(), kept ? 0u : 1u);
  ASSERT_TRUE(RunUntil([&] { return kept.has_value(); }));
  EXPECT_TRUE(kept->ok()) << kept->error;
  EXPECT_EQ(std::string(kept->bytes.begin(), kept->bytes.end()), "jpeg");
  // A few more frames give a callback that wrongly survived the drop the chance to show itself.
  engine.StepFrames(5);
  EXPECT_FALSE(droppedHeard);
  EXPECT_FALSE(keep.pending());
}

TEST_F(DownloadsTest, StoppingTheRoutineThatAwaitsADownloadCancelsIt) {
  std::optional<DownloadResult> heard;
  auto fetch = [&]() -> Routine {
    // The task is a local of the coroutine, so it is destroyed together with the routine's frame,
    // and the download goes with it.
    Task<DownloadResult> fetching = Download(server.Url("/slow.jpg"));
    heard = co_await fetching;
  };
  RoutineHandle running = owner.StartRoutine(fetch());
  ASSERT_TRUE(RunUntil([&] { return server.holding(); }));
  EXPECT_EQ(Downloads::Of(engine).client().PendingCount(), 1u);
  owner.StopRoutine(running);
  EXPECT_EQ(Downloads::Of(engine).client().PendingCount(), 0u);
  EXPECT_FALSE(heard.has_value());

  // The same owner can still await a download after the stop, so cancelling leaves the shared
  // client usable.
  auto fetchQuick = [&]() -> Routine {
    Task<DownloadResult> fetching = Download(server.Url("/a.jpg"));
    heard = co_await fetching;
  };
  ASSERT_TRUE(owner.StartRoutine(fetchQuick()));
  ASSERT_TRUE(RunUntil([&] { return heard.has_value(); }));
  EXPECT_TRUE(heard->ok()) << heard->error;
}

}  // namespace
}  // namespace pelko
