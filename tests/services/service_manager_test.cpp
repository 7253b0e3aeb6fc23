/*
 * Drives ServiceManager through whole requests against a test HTTP server and checks what a caller
 * can see: the state, the result text, the pop-up, the loader and the log. The fixture's routes
 * give fixed answers, stall, trickle or fail a set number of times. A typical test starts a
 * request, runs the engine until a state or a box appears, and presses a button if asked. The
 * state goes from Consulting to Success or Fail and then usually to FreeForUse, with ReTrying in
 * between after a yes. Some tests await Send from a routine instead of polling, and the last group
 * works without the fixture.
 */
#include "services/service_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "platform/net/fake_reachability.h"
#include "platform/store/settings.h"
#include "service_test_scene.h"
#include "services/network_manager.h"
#include "services/server_error_text.h"
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "support/test_certificates.h"

namespace pelko {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::HttpTestServer;
using testing::ServiceScene;
using ::testing::StartsWith;

// Ends the pop-up text only when a retry is offered; alerts without a retry are compared whole and
// must not contain it.
constexpr std::string_view kRetryQuestion = "\n\n ¿Desea re intentar?";

// Labels every body as JSON, even plain ones such as "Boom", so the runner also meets bodies that
// do not match their content type.
void Answer(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "application/json");
}

// The server is declared last because its handlers use the members above it. Members are destroyed
// in reverse order, so the server goes first and no handler can touch a counter or string that is
// already gone.
struct ServiceManagerTest : ::testing::Test {
  Engine engine;
  ServiceScene scene{engine};
  ServiceManager& service = scene.Add<ServiceManager>("Service");
  // Atomic because the handler runs on a server thread while the test sets the value on its own.
  std::atomic<int> failuresLeft{0};  // /flaky answers 500 this many times, then 200
  // Written by the /token handler before it answers, so a test may read these two once the request
  // has reached Success.
  std::string lastBody;
  std::string lastContentType;
  HttpTestServer server{[this](httplib::Server& s) {
    s.Get("/empty", [](const auto&, auto& res) { Answer(res, 200, "[]"); });
    s.Get("/pair", [](const auto&, auto& res) { Answer(res, 200, "[1,2]"); });
    s.Get("/false", [](const auto&, auto& res) { Answer(res, 200, "false"); });
    s.Get("/401", [](const auto&, auto& res) { Answer(res, 401, "Denied"); });
    s.Get("/403", [](const auto&, auto& res) { Answer(res, 403, "Forbidden!"); });
    s.Get("/429", [](const auto&, auto& res) { Answer(res, 429, R"({"code":"too_many"})"); });
    s.Get("/500", [](const auto&, auto& res) { Answer(res, 500, "Boom"); });
    s.Get("/wp-error", [](const auto&, auto& res) {
      Answer(res, 500,
             R"({"code":"existing_user_login","message":"Lo sentimos, ese nombre de usuario )"
             R"(ya existe.","data":{"status":500}})");
    });
    s.Get("/html-error", [](const auto&, auto& res) {
      res.status = 500;
      // The filler makes a body of over 1 MiB that is still read as a normal 500 answer, unlike
      // /huge, which goes over the limit.
      res.set_content("<html><script>alert(1)</script>" + std::string(1 << 20, 'x') + "</html>",
                      "text/html");
    });
    // One byte every 50 ms, for ever: never idle, never done.
    s.Get("/trickle", [](const auto&, auto& res) {
      // The provider never reports that it is done, so the response goes on until the client
      // leaves and the write fails. With a byte every 50 ms, only the limit on the total time can
      // end it.
      res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return sink.write("x", 1);
      });
    });
    s.Get("/flaky", [this](const auto&, auto& res) {
      // The comparison uses the value before the decrement. With failuresLeft at 1, the first
      // request gets 500 and leaves 0, the second gets 200 and leaves -1; later ones keep counting
      // down and still get 200.
      if (failuresLeft-- > 0) {
        Answer(res, 500, "Boom");
      } else {
        Answer(res, 200, "{\"ok\":true}");
      }
    });
    s.Get("/huge", [](const auto&, auto& res) {
      // Just 1024 bytes over the default limit, enough for the runner to give the response up.
      res.set_content(std::string(kDefaultMaxResponseBytes + 1024, 'x'), "text/plain");
    });
    s.Get("/hold", server.Hold());
    s.Post("/token", [this](const httplib::Request& req, auto& res) {
      lastBody = req.body;
      lastContentType = req.get_header_value("Content-Type");
      Answer(res, 200, R"({"token":"eyJ.secret.token","user_email":"ana@example.org"})");
    });
  }};

  // The runner lets go of its connections before the server stops, which would otherwise
  // wait for them to time out.
  ~ServiceManagerTest() override { engine.DestroyImmediate(service.gameObject()); }

  // Gives false when the state has not come up within the given seconds, so callers wrap it in an
  // assertion.
  bool RunUntilState(ConsultServiceState state, double seconds = 30) {
    return scene.RunUntil(
        service, [&] { return service.currentServiceState == state; }, seconds);
  }
  // Failures that offer a retry are awaited through the box, because the state stays at Consulting
  // until the reader answers.
  bool RunUntilBox() {
    return scene.RunUntil(service, [&] { return scene.BoxOpen(); });
  }
};

TEST_F(ServiceManagerTest, SuccessKeepsTheTextWrappedWhenAskedAndFreesTheRunnerAfterwards) {
  struct Case {
    const char* path;
    bool wrap;
    std::string expected;
  };
  // Wrapping puts the body, as it is, under a rootObject key: [1,2] becomes {"rootObject":[1,2]},
  // and a bare false becomes an object too. All rows share one service, so each must end with the
  // runner free or the next request would not be sent.
  for (const Case& c :
       {Case{"/pair", true, R"({"rootObject":[1,2]})"}, Case{"/pair", false, "[1,2]"},
        Case{"/false", true, R"({"rootObject":false})"}}) {
    SCOPED_TRACE(c.path);
    service.StartService(server.Url(c.path), c.wrap);
    EXPECT_EQ(service.currentServiceState, ConsultServiceState::Consulting);
    ASSERT_TRUE(RunUntilState(ConsultServiceState::Success));
    EXPECT_EQ(service.serviceResult, c.expected);
    engine.StepFrames(1);  // the outcome stays up through one whole frame for every poller
    EXPECT_EQ(service.currentServiceState, ConsultServiceState::Success);
    engine.StepFrames(1);
    EXPECT_EQ(service.currentServiceState, ConsultServiceState::FreeForUse);
    EXPECT_FALSE(scene.BoxOpen());
  }
}

TEST_F(ServiceManagerTest, EmptyArrayAlertsDataEmptyFailsAndKeepsTheLastResult) {
  // A value from before the request, to show that a failure leaves the last result alone.
  service.serviceResult = "earlier";
  service.StartService(server.Url("/empty"), true);
  // The status is 200, yet an empty array counts as a failure.
  ASSERT_TRUE(RunUntilState(ConsultServiceState::Fail));
  EXPECT_TRUE(scene.BoxOpen());
  EXPECT_FALSE(scene.BoxAsks());
  EXPECT_EQ(scene.BoxTitle(), "Alert");
  EXPECT_EQ(scene.BoxText(), "Data Empty");
  EXPECT_EQ(service.serviceResult, "earlier");
  // The release does not wait for the reader: nothing here closes the alert, and the runner is
  // still free within 0.05 s.
  EXPECT_TRUE(RunUntilState(ConsultServiceState::FreeForUse, 0.05));
}

TEST_F(ServiceManagerTest, AccessDeniedAndWrongCredentialsAlertWithoutRetry) {
  struct Case {
    const char* path;
    bool accountManager;
    std::string text;
  };
  for (const Case& c :
       {Case{"/401", false, "El sitio respondió con un error (401). Inténtalo más tarde."},
        Case{"/403", true, "The user or password are incorrect!"},
        Case{"/429", false, "Demasiados intentos, prueba en unos minutos."}}) {
    SCOPED_TRACE(c.path);
    // This hook decides how a 403 is read. With an account manager it means wrong credentials and
    // offers no retry; without one it is an ordinary error that does, as the next test shows.
    ServiceManager::accountManagerPresent = [&c] { return c.accountManager; };
    service.StartService(server.Url(c.path), false);
    ASSERT_TRUE(RunUntilState(ConsultServiceState::Fail));
    EXPECT_FALSE(scene.BoxAsks());
    EXPECT_EQ(scene.BoxText(), c.text);
    ASSERT_TRUE(RunUntilState(ConsultServiceState::FreeForUse));
  }
  // The hook is static and its lambda refers to the loop's row, so it must not outlive this test.
  // Left in place, it would also change how later tests see a 403.
  ServiceManager::accountManagerPresent = nullptr;
}

TEST_F(ServiceManagerTest, OtherFailuresAskToRetryWithTheirOwnTextAndNoEndsInFail) {
  testing::DeafListener deaf;  // connection attempts get no answer
  struct Case {
    std::string url;
    std::string text;  // the start of the pop-up text
    // Rows that name no limits run with the defaults, so only the timeout cases shorten them.
    std::chrono::milliseconds timeout = kDefaultProcessingTimeout;
    std::chrono::milliseconds total = kDefaultTotalTimeout;
  };
  // The text tells which limit ran out. /hold accepts the request but sends nothing, so 300 ms of
  // processing ends it; /trickle is never idle, so its total of 1 s does; the deaf port never
  // completes a connection. A refused connection and an oversized response both count as no
  // answer.
  const Case cases[] = {
      {server.Url("/500"), "El sitio respondió con un error (500). Inténtalo más tarde."},
      {server.Url("/403"),  // no account manager: like any other status
       "El sitio respondió con un error (403). Inténtalo más tarde."},
      {server.Url("/wp-error"), "Lo sentimos, ese nombre de usuario ya existe."},
      {server.Url("/trickle"), "Processing the request Timed Out!", kDefaultProcessingTimeout, 1s},
      {"http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/x",
       std::string(kNoAnswerText)},
      {server.Url("/huge"), std::string(kNoAnswerText)},
      {server.Url("/hold"), "Processing the request Timed Out!", 300ms},
      {"http://127.0.0.1:" + std::to_string(deaf.port()) + "/x", "Connection Timed Out!", 300ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    service.processingTimeout = c.timeout;
    service.totalTimeout = c.total;
    // The connection gets the shorter of the row's limit and the default, so the deaf port is
    // given up after 300 ms at most, while rows on the defaults never wait longer than usual to
    // connect.
    service.connectTimeout = std::min(c.timeout, kDefaultConnectTimeout);
    service.StartService(c.url, false);
    ASSERT_TRUE(RunUntilBox());
    EXPECT_TRUE(scene.BoxAsks());
    // Only the start and the end of the text are fixed here, so more detail may stand between
    // them.
    EXPECT_THAT(scene.BoxText(), StartsWith(c.text));
    EXPECT_THAT(scene.BoxText(), ::testing::EndsWith(kRetryQuestion));
    EXPECT_EQ(service.currentServiceState, ConsultServiceState::Consulting);
    scene.box->NoButton();
    engine.StepFrames(1);
    EXPECT_EQ(service.currentServiceState, ConsultServiceState::Fail);
    // The next row needs a free runner, since a request started while another is under way is not
    // sent.
    ASSERT_TRUE(RunUntilState(ConsultServiceState::FreeForUse));
  }
}

TEST_F(ServiceManagerTest, ThreeRetriesThenTheNextYesFailsSilentlyWithoutSending) {
  // The loader starts out closed, so a later Loading state can only come from the retry.
  scene.loader->loaderBox->SetActive(false);
  service.StartService(server.Url("/500"), false);
  // Each request's answer is awaited with the clock held, so the steps below fall on the
  // same frames however long the answer takes to come back.
  for (int retry = 1; retry <= 3; ++retry) {
    SCOPED_TRACE(retry);
    ASSERT_TRUE(scene.AnswerArrives(service));
    // The count includes the first request: at the question before retry n, n requests have been
    // sent, one original and n - 1 resends.
    EXPECT_EQ(server.requestsSeen(), retry);
    ASSERT_TRUE(RunUntilBox());
    if (retry == 2) {  // the resend's answer closed the retry's loader
      EXPECT_NE(scene.loader->currentLoaderBoxState, CurrentLoaderBoxState::Loading);
    }
    scene.box->YesButton();
    engine.StepFrames(1);
    EXPECT_EQ(service.currentServiceState, ConsultServiceState::ReTrying);
    // The counter goes up as soon as the yes is taken, about 3 s before the resend.
    EXPECT_EQ(service.currentReTryingServiceCount, retry);
    // Stops just short of the 3 s mark, so nothing may be pending or sent yet.
    engine.RunFor(2.9);
    EXPECT_EQ(service.httpClient().PendingCount(), 0u);  // waiting 3 s before sending again
    EXPECT_EQ(server.requestsSeen(), retry);
    // The loader opens at the 3 s mark, just before the resend.
    if (retry == 1) {
      ASSERT_TRUE(engine.RunUntil(
          [&] { return scene.loader->currentLoaderBoxState == CurrentLoaderBoxState::Loading; },
          0.5));
      EXPECT_EQ(scene.loader->title->GetText(), "ReTrying...");
    }
  }
  ASSERT_TRUE(scene.AnswerArrives(service));
  // One original request and three retries.
  EXPECT_EQ(server.requestsSeen(), 4);
  ASSERT_TRUE(RunUntilBox());
  scene.box->YesButton();
  engine.StepFrames(1);
  // The counter stands at 3 when this yes arrives, so the retry is turned down: the state goes
  // straight to Fail and the counter returns to 0, which gives later requests their retries back.
  EXPECT_EQ(service.currentServiceState, ConsultServiceState::Fail);
  EXPECT_EQ(service.currentReTryingServiceCount, 0);
  // Longer than the 3 s wait, so a resend that was still scheduled would show up in the checks
  // below.
  engine.RunFor(5);
  EXPECT_EQ(service.httpClient().PendingCount(), 0u);
  EXPECT_EQ(server.requestsSeen(), 4);
  EXPECT_FALSE(scene.BoxOpen());
  EXPECT_EQ(service.currentServiceState, ConsultServiceState::Fail);  // no release step
}

TEST_F(ServiceManagerTest, RetriesAreSharedByConsecutiveRequests) {
  // The first request to /flaky fails and its resend succeeds, which uses up exactly one retry.
  failuresLeft = 1;
  service.StartService(server.Url("/flaky"), false);
  ASSERT_TRUE(RunUntilBox());
  scene.box->YesButton();
  ASSERT_TRUE(RunUntilState(ConsultServiceState::Success));
  EXPECT_EQ(service.serviceResult, "{\"ok\":true}");
  ASSERT_TRUE(RunUntilState(ConsultServiceState::FreeForUse));
  // The count belongs to the runner and not to the request: after this success, the next request
  // has two retries left instead of three.
  EXPECT_EQ(service.currentReTryingServiceCount, 1);  // a success does not reset it
  service.StartService(server.Url("/pair"), false);
  ASSERT_TRUE(RunUntilState(ConsultServiceState::Success));
  EXPECT_EQ(service.currentReTryingServiceCount, 1);
}

TEST_F(ServiceManagerTest, ReleaseOfAnOutcomeNeverFreesTheRequestThatFollowsIt) {
  service.StartService(server.Url("/pair"), false);
  ASSERT_TRUE(RunUntilState(ConsultServiceState::Success));
  // Starts while Success is still up, before the release that would follow it two frames later.
  service.StartService(server.Url("/hold"), false);  // the caller goes on at once
  // Long enough for the earlier release to come round. If it still acted, it would mark the runner
  // free while /hold is unanswered, and a third request could then be started over it.
  engine.RunFor(0.1);
  EXPECT_EQ(service.currentServiceState, ConsultServiceState::Consulting);
}

TEST_F(ServiceManagerTest, StartWhileConsultingOverwritesTheDescriptorButSendsNothing) {
  service.StartService(server.Url("/hold"), false);
  // Waits until the server has the first request in hand, so that the count of 1 below is settled
  // and a second request would raise it.
  ASSERT_TRUE(scene.RunUntil(service, [&] { return server.holding(); }));
  service.StartService(server.Url("/pair"), true);
  // The fields describe the latest call even when it was not sent, so servicePath need not be the
  // address of the request under way.
  EXPECT_EQ(service.servicePath, server.Url("/pair"));
  engine.RunFor(0.5);
  EXPECT_EQ(server.requestsSeen(), 1);
  EXPECT_EQ(service.currentServiceState, ConsultServiceState::Consulting);
}

TEST_F(ServiceManagerTest, JsonPostIsSentAndNeitherTokensNorBodiesReachTheLog) {
  Log::Capture log;
  // The word searched for at the end stands in the header value, in the posted password and in the
  // token the server sends back, so one search covers all three ways into the log.
  service.StartService(server.Url("/token"), HttpMethod::Post, false, true, "application/json",
                       {{"Authorization", "Bearer site-secret"}, {"X-App", "pelko"}}, {}, false, {},
                       false, {}, true, BytesOf(R"({"username":"ana","password":"pw-secret"})"));
  ASSERT_TRUE(RunUntilState(ConsultServiceState::Success));
  EXPECT_EQ(lastBody, R"({"username":"ana","password":"pw-secret"})");
  EXPECT_EQ(lastContentType, "application/json");
  EXPECT_THAT(service.serviceResult, HasSubstr("eyJ.secret.token"));
  // The header's name is logged but its value is masked; an ordinary header such as X-App keeps
  // its value.
  EXPECT_TRUE(log.Contains("serviceHeaders: KeyAuthorization, Value: ***"));
  EXPECT_TRUE(log.Contains("serviceHeaders: KeyX-App, Value: pelko"));
  // The body is logged by size only: the JSON text above is 41 bytes long.
  EXPECT_TRUE(log.Contains("rawData Length: 41"));
  EXPECT_TRUE(log.Contains("Request Finished Successfully! Data length: "));
  for (const std::string& line : log.Lines()) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr("secret"))) << line;
  }
}

TEST_F(ServiceManagerTest, DisconnectedNetworkWaitsASecondAndRetriesWithoutARunnerPopup) {
  FakeReachability fake;
  ScopedReachability use(fake);
  auto& network = scene.Add<NetworkManager>("Network");
  network.hostForCheckPing = "192.0.2.7";
  // Set before the request starts, because the runner checks the network before it sends anything.
  fake.networkUp = false;
  service.StartService(server.Url("/pair"), false);
  ASSERT_TRUE(RunUntilBox());
  // The box comes from the network manager and not from the runner, so its title differs from the
  // runner's "Alert".
  EXPECT_EQ(scene.BoxTitle(), "Network");
  scene.box->YesButton();
  // Gives the pressed button time to reach the network manager, which must still report
  // Disconnected afterwards.
  engine.StepFrames(2);
  EXPECT_EQ(network.currentNetworkState, NetworkState::Disconnected);
  // The next two runs bracket the wait of one second: still Consulting after 0.9 s, ReTrying by
  // 1.1 s.
  engine.RunFor(0.9);
  EXPECT_EQ(service.currentServiceState, ConsultServiceState::Consulting);
  engine.RunFor(0.2);
  EXPECT_EQ(service.currentServiceState, ConsultServiceState::ReTrying);
  EXPECT_FALSE(scene.BoxOpen());
  fake.networkUp = true;
  ASSERT_TRUE(RunUntilState(ConsultServiceState::Success));
  // Nothing went out while the network was down; the only request is the one sent after it came
  // back.
  EXPECT_EQ(server.requestsSeen(), 1);
}

// Adds nothing to Behaviour: a routine needs a behaviour to run on, and the tests use this one as
// the requesting side.
class Caller : public Behaviour {};

TEST_F(ServiceManagerTest, AwaitedRequestsQueueAndEachHandsBackItsOwnAnswer) {
  auto& caller = GameObject::Create("Caller").AddComponent<Caller>();
  // Sized up front because the routines hold references to the elements; growing the vector later
  // would leave them dangling.
  std::vector<ServiceAnswer> answers(2);
  std::vector<ConsultServiceState> seenWhileWaiting;
  // The path is taken by value so that it lives in the coroutine's own frame across the wait. The
  // captures stay in the lambda object instead, so ask has to outlive both routines.
  auto ask = [&](std::string path, bool wrap, ServiceAnswer& into) -> Routine {
    into = co_await service.Send(ServiceRequest::Get(server.Url(path), wrap));
  };
  (void)caller.StartRoutine(ask("/pair", true, answers[0]));
  (void)caller.StartRoutine(ask("/false", false, answers[1]));  // waits for the first
  EXPECT_EQ(service.currentServiceState, ConsultServiceState::Consulting);
  ASSERT_TRUE(scene.RunUntil(service, [&] {
    seenWhileWaiting.push_back(service.currentServiceState);
    // A status other than 0 marks the second answer as arrived. As the second request waits for
    // the first, both answers are then in.
    return answers[1].status != 0;
  }));
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_EQ(answers[0].body, R"({"rootObject":[1,2]})");
  EXPECT_TRUE(answers[1].ok);
  EXPECT_EQ(answers[1].body, "false");
  // serviceResult is shared and holds the later body, so a caller that needs its own answer must
  // use the one Send returns.
  EXPECT_EQ(service.serviceResult, "false");  // pollers still see the last success
  EXPECT_EQ(server.requestsSeen(), 2);
  // Awaiting a request does not hide its outcome from code that polls the state.
  EXPECT_NE(
      std::find(seenWhileWaiting.begin(), seenWhileWaiting.end(), ConsultServiceState::Success),
      seenWhileWaiting.end());
}

TEST_F(ServiceManagerTest, AwaitedFailureEndsWithTheReaderTextNeverTheBody) {
  auto& caller = GameObject::Create("Caller").AddComponent<Caller>();
  struct Case {
    const char* path;
    std::string message;
  };
  for (const Case& c :
       {Case{"/wp-error", "Lo sentimos, ese nombre de usuario ya existe."},
        Case{"/html-error", "El sitio respondió con un error (500). Inténtalo más tarde."}}) {
    SCOPED_TRACE(c.path);
    std::optional<ServiceAnswer> answer;
    auto ask = [&]() -> Routine {
      answer = co_await service.Send(ServiceRequest::Get(server.Url(c.path), false));
    };
    (void)caller.StartRoutine(ask());
    ASSERT_TRUE(RunUntilBox());
    EXPECT_EQ(scene.BoxText(), c.message + std::string(kRetryQuestion));
    scene.box->NoButton();
    // The routine resumes only after the no, since a yes would have sent the request again; from
    // then on it gets its answer within 0.1 s.
    ASSERT_TRUE(scene.RunUntil(
        service, [&] { return answer.has_value(); }, 0.1));
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->status, 500);
    // The caller gets the message without the retry question, which belongs to the box alone.
    EXPECT_EQ(answer->message, c.message);
    // A failed answer carries no body, so the page sent by /html-error cannot reach the screen
    // through the caller.
    EXPECT_TRUE(answer->body.empty());
    ASSERT_TRUE(RunUntilState(ConsultServiceState::FreeForUse));
  }
}

TEST_F(ServiceManagerTest, QuietRequestsFailAtOnceWithoutAlertsRetriesOrTheReachabilityCheck) {
  FakeReachability fake;
  ScopedReachability use(fake);
  auto& network = scene.Add<NetworkManager>("Network");
  network.hostForCheckPing = "192.0.2.7";
  fake.networkUp = false;  // a check would alert and wait: a quiet request asks the site
  auto& caller = GameObject::Create("Caller").AddComponent<Caller>();
  struct Case {
    const char* path;
    long status;
    std::string message;
  };
  for (const Case& c :
       {Case{"/500", 500,
             "El sitio respondió con un error (500). Inténtalo "
             "más tarde."},
        Case{"/empty", 200, "Data Empty"}, Case{"/429", 429, std::string(kTooManyAttemptsText)}}) {
    SCOPED_TRACE(c.path);
    std::optional<ServiceAnswer> answer;
    bool boxSeen = false;
    auto ask = [&]() -> Routine {
      ServiceRequest request = ServiceRequest::Get(server.Url(c.path), false);
      // Must be set before Send, which takes the whole request over.
      request.quiet = true;
      answer = co_await service.Send(std::move(request));
    };
    (void)caller.StartRoutine(ask());
    ASSERT_TRUE(scene.RunUntil(service, [&] {
      // Remembers a box seen at any check, so one that opens and closes again before the answer
      // arrives still fails the test.
      boxSeen = boxSeen || scene.BoxOpen();
      return answer.has_value();
    }));
    EXPECT_FALSE(boxSeen);
    // Look at ok and not at the status to tell success: /empty answers with 200 and still fails.
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->message, c.message);
    EXPECT_EQ(service.currentReTryingServiceCount, 0);
    ASSERT_TRUE(RunUntilState(ConsultServiceState::FreeForUse));
  }
  EXPECT_EQ(server.requestsSeen(), 3) << "each sent once, at once";
  // The caller's own error is shown after a quiet request, as ever.
  service.StartShowHideOnErrorServicePopup("Sin espacio", false);
  ASSERT_TRUE(RunUntilBox());
  // The earlier quiet requests do not silence this call, and its text comes without the retry
  // question.
  EXPECT_EQ(scene.BoxText(), "Sin espacio");
}

TEST_F(ServiceManagerTest, EveryWayOutOfARetryClosesTheLoaderItOpened) {
  scene.loader->loaderBox->SetActive(false);  // the loader is closed when the retry begins
  // Takes one request from its first failure through a single retry. It returns with either
  // Success reached or the question open again, and the caller must deal with whichever it is.
  const auto retryOnce = [&] {
    ASSERT_TRUE(RunUntilBox());
    scene.box->YesButton();
    // The loader opens only after the 3 s wait, so this also waits for the moment of the resend.
    ASSERT_TRUE(scene.RunUntil(service, [&] {
      return scene.loader->currentLoaderBoxState == CurrentLoaderBoxState::Loading;
    }));
    EXPECT_EQ(scene.loader->title->GetText(), "ReTrying...");
    // The animation that hides a closed loader is scene content: hide it as it would.
    ASSERT_TRUE(scene.RunUntil(service, [&] {
      return service.currentServiceState == ConsultServiceState::Success || scene.BoxOpen();
    }));
    // Must hold on both outcomes: a loader left at Loading would cover the scene after the request
    // has ended.
    EXPECT_EQ(scene.loader->currentLoaderBoxState, CurrentLoaderBoxState::Complete);
    scene.loader->loaderBox->SetActive(false);
  };
  // The retried request fails again: the question comes back over a closed loader.
  service.StartService(server.Url("/500"), false);
  retryOnce();
  ASSERT_TRUE(scene.BoxOpen());
  // Ends the first request so that the runner is free for the second.
  scene.box->NoButton();
  ASSERT_TRUE(RunUntilState(ConsultServiceState::FreeForUse));
  // The retried request succeeds.
  failuresLeft = 1;
  // The retry count carries over, so this request uses the second of the three retries and can
  // still resend.
  service.StartService(server.Url("/flaky"), false);
  retryOnce();
  EXPECT_EQ(service.currentServiceState, ConsultServiceState::Success);
}

TEST(ServiceManagerAlone, HttpsSiteIsTrustedThroughTheCaFileSetting) {
  testing::TempFolder folder;
  const testing::TestCertificates tls = testing::MakeTestCertificates(folder.path());
  HttpTestServer site(
      [](httplib::Server& s) {
        s.Get("/ok", [](const auto&, auto& res) { Answer(res, 200, R"({"ok":true})"); });
      },
      tls);
  // Both rounds use the same server and certificate; only the setting differs, so it alone decides
  // the outcome.
  for (const bool trusted : {true, false}) {
    SCOPED_TRACE(trusted);
    Settings settings(Settings::FixedEnvironment({}));
    // The setting is in place before the engine and the service are built. Without it the
    // certificate is not accepted, and the reader sees the same text as when a site gives no
    // answer.
    if (trusted) settings.Set("http.ca_file", tls.caFile);
    Settings::SetCurrent(std::move(settings));
    Engine engine;
    ServiceScene scene{engine};
    auto& service = scene.Add<ServiceManager>("Service");
    auto& caller = scene.Add<Caller>("Caller");
    std::optional<ServiceAnswer> answer;
    auto ask = [&]() -> Routine {
      answer = co_await service.Send(ServiceRequest::Get(site.Url("/ok"), false));
    };
    (void)caller.StartRoutine(ask());
    // Stops at either outcome: in the untrusted round the box is waiting for a button, so the
    // routine has no answer yet.
    ASSERT_TRUE(scene.RunUntil(service, [&] { return answer || scene.BoxOpen(); }));
    if (trusted) {
      ASSERT_TRUE(answer.has_value());
      EXPECT_TRUE(answer->ok);
      EXPECT_EQ(answer->body, R"({"ok":true})");
    } else {
      EXPECT_THAT(scene.BoxText(), StartsWith(kNoAnswerText));
    }
    // Ends the service while the variables its waiting routine refers to still exist, and before
    // the site stops.
    engine.DestroyImmediate(service.gameObject());
  }
  // The current settings outlive the test, so they are put back to empty for the tests that
  // follow.
  Settings::SetCurrent(Settings(Settings::FixedEnvironment({})));
}

TEST(ServiceManagerAlone, WithoutMessageBoxTheRunnerHidesItselfAndSaysSo) {
  Engine engine;
  Log::Capture log;
  // Built without a ServiceScene, so there is no message box for the runner to find.
  auto& service = GameObject::Create("Service").AddComponent<ServiceManager>();
  engine.StepFrames(1);
  EXPECT_TRUE(log.Contains("Need MessageBoxManager in the Scene"));
  EXPECT_FALSE(service.gameObject().activeSelf());
}

TEST(ServiceManagerAlone, EscapeUrlEncodesFormStyleWithSpacesAsPercentTwenty) {
  // A space becomes %20 and not a plus sign, while a real plus becomes %2B, so the two stay apart.
  // Letters outside ASCII are escaped byte by byte in UTF-8: í turns into %C3%AD.
  EXPECT_EQ(ServiceManager::EscapeURLFunction("Ana María+1 &x"), "Ana%20Mar%C3%ADa%2B1%20%26x");
}

}  // namespace
}  // namespace pelko
