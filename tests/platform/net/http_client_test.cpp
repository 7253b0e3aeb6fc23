/*
 * Drives HttpClient over real sockets against servers in the same process, first plain and then
 * TLS. A request is started, the client is polled until its handler has run, and the response
 * tells the outcome apart from the status: an error page is a finished request, while refusals,
 * time-outs and aborts are outcomes of their own. Fetch covers that whole path for one request;
 * tests that care about when a handler runs call Start and poll themselves. Routes that echo what
 * they received let the tests judge the request as it arrived, not as it was built.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "support/http_test_server.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

using namespace std::chrono_literals;
using testing::ClosedPort;
using testing::Fetch;
using testing::HttpTestServer;
using testing::PollUntil;
using testing::SilentListener;

// One server with every route the cases below need.
class HttpClientTest : public ::testing::Test {
 protected:
  // Declared before the client, so the client is destroyed first, while the server it may still be
  // connected to exists.
  HttpTestServer server{[this](httplib::Server& s) { Routes(s); }};
  HttpClient client;

  void Routes(httplib::Server& s) {
    s.Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"id":7,"name":"Ana"})", "application/json");
    });
    // The number in the path becomes the status: /status/403 answers 403 with "body of 403".
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("body of " + std::string(req.matches[1]), "text/plain");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
      res.set_header("X-Seen-Method", req.method);
      res.set_content(req.body, "application/octet-stream");
    });
    s.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Method", req.method);
      res.set_content(req.body, "application/octet-stream");
    });
    // Writes down what the server parsed. A multipart part becomes name|file name|size|content;
    // and a URL-encoded field becomes name=value; so the answer also shows which of the two
    // encodings arrived.
    s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      std::string seen;
      if (req.is_multipart_form_data()) {
        for (const auto& [name, file] : req.files) {
          seen += name + "|" + file.filename + "|" + std::to_string(file.content.size()) + "|" +
                  file.content + ";";
        }
      } else {
        for (const auto& [name, value] : req.params) seen += name + "=" + value + ";";
      }
      res.set_content(seen, "text/plain");
    });
    // The remote port identifies the client's end of the connection: two answers with the same
    // port came over the same connection.
    s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Book") + "/" + std::to_string(req.remote_port),
                      "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(10'000, 'x'), "text/plain");
    });
    // As many bytes as /big, 10 pieces of 1000, but chunked, so no Content-Length tells the client
    // the size beforehand.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        const std::string piece(1000, 'y');
        for (int i = 0; i < 10; ++i) sink.write(piece.data(), piece.size());
        sink.done();
        return true;
      });
    });
    // The pattern takes the rest of the path as the target, slashes included, so a target can
    // itself be a /redirect-to/ address.
    s.Get(R"(/redirect-to/(.+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.matches[1]);
    });
    // One handler for five methods; the method comes back in a header as well as in the text,
    // because an answer to HEAD has no body to read it from.
    const auto method = [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Method", req.method);
      res.set_content(req.method + ":" + req.body, "text/plain");
    };
    s.Get("/method", method);
    s.Post("/method", method);
    s.Put("/method", method);
    s.Patch("/method", method);
    s.Delete("/method", method);
    s.Get("/error-page", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(std::string(200'000, 'e'), "text/html");
    });
    // Sends one byte about every 50 ms and never calls done(), so the answer goes on for as long
    // as the client listens.
    s.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return sink.write("x", 1);
      });
    });
    s.Get("/hold", server.Hold());
    s.Post("/hold", server.Hold());
  }
};

TEST_F(HttpClientTest, JsonAnswerArrivesWithStatusHeadersAndBody) {
  HttpResponse answer = Fetch(client, {.url = server.Url("/json")});
  EXPECT_EQ(answer.outcome, HttpOutcome::Finished);
  EXPECT_EQ(answer.status, 200);
  EXPECT_TRUE(answer.Succeeded());
  EXPECT_EQ(answer.Text(), R"({"id":7,"name":"Ana"})");
  // Asked for in lower case on purpose: header names are matched without regard to case.
  EXPECT_EQ(answer.Header("content-type").value_or(""), "application/json");
  EXPECT_TRUE(answer.error.empty());
}

// An error status is still a finished exchange. The outcome stays Finished, Succeeded() turns
// false, and reason and body remain readable.
TEST_F(HttpClientTest, ErrorStatusesFinishWithTheirCodeReasonAndBody) {
  struct Case {
    long status;
    std::string reason;
  };
  for (const Case& c :
       {Case{401, "Unauthorized"}, Case{403, "Forbidden"}, Case{500, "Internal Server Error"}}) {
    SCOPED_TRACE(c.status);
    HttpResponse answer = Fetch(client, {.url = server.Url("/status/" + std::to_string(c.status))});
    EXPECT_EQ(answer.outcome, HttpOutcome::Finished);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.statusMessage, c.reason);
    EXPECT_FALSE(answer.Succeeded());
    EXPECT_EQ(answer.Text(), "body of " + std::to_string(c.status));
  }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersEndsInProcessingTimeOut) {
  HttpResponse answer = Fetch(client, {.url = server.Url("/hold"), .processingTimeout = 300ms});
  EXPECT_EQ(answer.outcome, HttpOutcome::ProcessingTimedOut);
  // The request did reach the server, so the time went into waiting for the answer and not into
  // connecting.
  EXPECT_TRUE(server.holding());
  EXPECT_NE(answer.error.find("/hold"), std::string::npos) << answer.error;
}

// The TLS handshake counts as part of connecting: the peer's port can be reached, but with no
// handshake the connect limit of 300 ms ends the request, not the processing limit.
TEST_F(HttpClientTest, TlsHandshakeThatNeverCompletesEndsInConnectionTimeOut) {
  SilentListener silent;
  HttpResponse answer = Fetch(
      client,
      {.url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/", .connectTimeout = 300ms});
  EXPECT_EQ(answer.outcome, HttpOutcome::ConnectionTimedOut) << answer.error;
}

TEST_F(HttpClientTest, RefusedConnectionIsAnErrorCarryingCurlsMessage) {
  HttpResponse answer =
      Fetch(client, {.url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"});
  EXPECT_EQ(answer.outcome, HttpOutcome::Error);
  EXPECT_NE(answer.error.find("127.0.0.1/x"), std::string::npos) << answer.error;
  // Leaves out the first letter so that both "Connect" and "connect" match.
  EXPECT_NE(answer.error.find("onnect"), std::string::npos) << answer.error;
}

// The limit has to hold in both cases: when a Content-Length announces 10,000 bytes, and when
// chunks add up to them with no announcement. Nothing of the partial body is handed out.
TEST_F(HttpClientTest, AnswerOverTheLimitIsAnErrorWithOrWithoutLength) {
  for (const char* path : {"/big", "/big-chunked"}) {
    SCOPED_TRACE(path);
    HttpResponse answer = Fetch(client, {.url = server.Url(path), .maxResponseBytes = 1024});
    EXPECT_EQ(answer.outcome, HttpOutcome::Error);
    EXPECT_NE(answer.error.find("larger than 1024 bytes"), std::string::npos) << answer.error;
    EXPECT_TRUE(answer.body.empty());
  }
  // The limit is inclusive: a body of exactly 10,000 bytes passes a limit of 10,000.
  HttpResponse fits = Fetch(client, {.url = server.Url("/big"), .maxResponseBytes = 10'000});
  EXPECT_EQ(fits.body.size(), 10'000u);
}

// Error pages have a limit of their own that cuts instead of failing. Of the 200,000 bytes sent,
// the first 4096 are kept and the request still finishes with status 500; without a setting the
// default limit applies in the same way.
TEST_F(HttpClientTest, ErrorPageKeepsOnlyItsFirstBytesAndStillFinishes) {
  HttpResponse answer =
      Fetch(client, {.url = server.Url("/error-page"), .maxErrorBodyBytes = 4096});
  EXPECT_EQ(answer.outcome, HttpOutcome::Finished);
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.body, std::string(4096, 'e'));
  EXPECT_EQ(Fetch(client, {.url = server.Url("/error-page")}).body.size(),
            kDefaultMaxErrorBodyBytes);
}

// Bytes keep arriving, so a limit on silence alone would not end this request; the limit on the
// total time has to. In 400 ms roughly eight bytes come through.
TEST_F(HttpClientTest, ServerThatTricklesForEverEndsAtTheTotalTimeOut) {
  EXPECT_EQ(kDefaultTotalTimeout, std::chrono::seconds(120));
  const auto began = std::chrono::steady_clock::now();
  HttpResponse answer = Fetch(client, {.url = server.Url("/trickle"), .totalTimeout = 400ms});
  EXPECT_EQ(answer.outcome, HttpOutcome::ProcessingTimedOut) << answer.error;
  // Far above the 400 ms limit to allow for slow machines, yet far below the default of 120 s, so
  // the request's own setting must have been used.
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
}

TEST_F(HttpClientTest, RedirectsLeavingHttpsOrLoopbackAreRefused) {
  struct Case {
    std::string target;
    std::string named;  // what the message must name
  };
  for (const Case& c : {Case{"ftp://127.0.0.1/file", "ftp"}, Case{"file:///etc/passwd", "file"},
                        Case{"http://192.0.2.1:9/remote-plain-http", "loopback"}}) {
    SCOPED_TRACE(c.target);
    HttpResponse answer =
        Fetch(client, {.url = server.Url("/redirect-to/" + c.target), .connectTimeout = 2s});
    EXPECT_EQ(answer.outcome, HttpOutcome::Error) << answer.error;
    EXPECT_NE(answer.error.find(c.named), std::string::npos) << answer.error;
  }
  // The counterpart: plain HTTP from loopback to loopback is followed to its end.
  HttpResponse followed = Fetch(client, {.url = server.Url("/redirect-to/" + server.Url("/json"))});
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.Text(), R"({"id":7,"name":"Ana"})");
}

TEST_F(HttpClientTest, RedirectChainLongerThanTheLimitIsAnError) {
  std::string url = server.Url("/json");
  // Wraps the address three times, so the client has to follow three redirects before it reaches
  // /json. A limit of 2 fails and a limit of 3 is just enough.
  for (int i = 0; i < 3; ++i) url = server.Url("/redirect-to/" + url);
  HttpResponse answer = Fetch(client, {.url = url, .maxRedirects = 2});
  EXPECT_EQ(answer.outcome, HttpOutcome::Error);
  EXPECT_EQ(Fetch(client, {.url = url, .maxRedirects = 3}).status, 200);
}

// Adding a file field turns the form into multipart. The server must see the field name, the file
// name and all five bytes, including the two that are not valid text.
TEST_F(HttpClientTest, UploadArrivesAsFileFieldImageWithItsFileName) {
  HttpRequest request{.url = server.Url("/form"), .method = HttpMethod::Post};
  request.fileFields.push_back({.name = "image",
                                .fileName = "imageForShare.jpg",
                                .bytes = {0xFF, 0xD8, 'j', 'p', 'g'},
                                .contentType = "image/jpeg"});
  request.formFields.push_back({"album", "Test"});
  HttpResponse answer = Fetch(client, std::move(request));
  EXPECT_EQ(answer.status, 200);
  // The hex escape ends at the j, which is no hex digit, so this is two bytes followed by "jpg".
  // The text is searched, not compared whole, because the album field may add an entry of its own.
  EXPECT_NE(answer.Text().find("image|imageForShare.jpg|5|\xFF\xD8jpg;"), std::string::npos)
      << answer.Text();
}

// With no file the form goes out URL-encoded. The & and = inside the second value would split it
// into further fields if they were not escaped, and the accented letter has to survive the same
// round trip.
TEST_F(HttpClientTest, FormFieldsWithoutFilesArriveUrlEncoded) {
  HttpRequest request{.url = server.Url("/form"), .method = HttpMethod::Post};
  request.formFields = {{"name", "Ana María"}, {"q", "a&b=c"}};
  EXPECT_EQ(Fetch(client, std::move(request)).Text(), "name=Ana María;q=a&b=c;");
}

TEST_F(HttpClientTest, RawAndStreamedBodiesArriveIntact) {
  const std::string json = R"({"username":"ana","password":"x"})";
  HttpRequest raw{.url = server.Url("/echo"),
                  .method = HttpMethod::Post,
                  .headers = {{"Content-Type", "application/json"}},
                  .body = HttpBody::Raw(json)};
  HttpResponse rawAnswer = Fetch(client, std::move(raw));
  EXPECT_EQ(rawAnswer.Text(), json);
  EXPECT_EQ(rawAnswer.Header("X-Seen-Type").value_or(""), "application/json");

  std::vector<std::uint8_t> bytes(100'000);
  // The cast wraps at 256, so index 37 gives 259 - 256 = 3. The values run through the whole byte
  // range, zeros included, which would expose code that treats the body as a C string.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  for (bool knownSize : {true, false}) {
    SCOPED_TRACE(knownSize);
    HttpBody body = HttpBody::StreamOf(bytes);
    // Without a size the client cannot announce the length in advance and has to send the stream
    // until it ends; the bytes must arrive the same either way.
    if (!knownSize) body.size.reset();
    HttpResponse answer =
        Fetch(client, {.url = server.Url("/echo"), .method = HttpMethod::Post, .body = body});
    // No Content-Type was set on this request, so the type seen here is the one a streamed body
    // gets by default.
    EXPECT_EQ(answer.Header("X-Seen-Type").value_or(""), "application/octet-stream");
    EXPECT_TRUE(
        std::equal(bytes.begin(), bytes.end(), answer.Bytes().begin(), answer.Bytes().end()));
  }

  HttpResponse put =
      Fetch(client,
            {.url = server.Url("/echo"), .method = HttpMethod::Put, .body = HttpBody::Raw("abc")});
  EXPECT_EQ(put.Header("X-Seen-Method").value_or(""), "PUT");
  EXPECT_EQ(put.Text(), "abc");
}

// Methods that usually carry a body are also sent without one, and DELETE is sent with one, since
// the presence of a body must not change the method that arrives. A PATCH with body "a" comes back
// as "PATCH:a".
TEST_F(HttpClientTest, EveryMethodArrivesAsAskedWithOrWithoutABody) {
  struct Case {
    HttpMethod method;
    std::string body;  // empty: none
  };
  for (const Case& c :
       {Case{HttpMethod::Get, ""}, Case{HttpMethod::Post, ""}, Case{HttpMethod::Post, "p"},
        Case{HttpMethod::Put, "u"}, Case{HttpMethod::Patch, "a"}, Case{HttpMethod::Delete, ""},
        Case{HttpMethod::Delete, "d"}, Case{HttpMethod::Head, ""}}) {
    const std::string name = std::string(ToString(c.method));
    SCOPED_TRACE(name + " " + c.body);
    HttpRequest request{.url = server.Url("/method"), .method = c.method};
    if (!c.body.empty()) request.body = HttpBody::Raw(c.body);
    HttpResponse answer = Fetch(client, std::move(request));
    EXPECT_EQ(answer.status, 200) << answer.error;
    EXPECT_EQ(answer.Header("X-Seen-Method").value_or(""), name);
    // HEAD is answered by the GET route, but only the headers travel, so the text must be empty.
    EXPECT_EQ(answer.Text(), c.method == HttpMethod::Head ? "" : name + ":" + c.body);
  }
  // GET with a body is refused as an error instead of being sent as another method or without its
  // body.
  HttpResponse refused =
      Fetch(client,
            {.url = server.Url("/method"), .method = HttpMethod::Get, .body = HttpBody::Raw("x")});
  EXPECT_EQ(refused.outcome, HttpOutcome::Error);
}

// A line break in a header, field or address could start a new header line in the request. Such
// requests end as errors through the usual handler, and the server must not see a request at all.
TEST_F(HttpClientTest, LineBreaksInHeadersOrFieldsAreRefusedBeforeSending) {
  struct Case {
    const char* what;
    HttpRequest request;
  };
  const std::string url = server.Url("/form");
  std::vector<Case> cases = {
      {"header value",
       {.url = url, .method = HttpMethod::Post, .headers = {{"X-Book", "1\r\nX-Evil: yes"}}}},
      {"header name", {.url = url, .method = HttpMethod::Post, .headers = {{"X-Bo\nok", "1"}}}},
      {"form field", {.url = url, .method = HttpMethod::Post, .formFields = {{"name", "a\nb"}}}},
      {"file name",
       {.url = url,
        .method = HttpMethod::Post,
        .fileFields = {{.name = "image", .fileName = "a\r.jpg", .bytes = {1}}}}},
      {"url", {.url = url + "\r\nX-Evil: yes", .method = HttpMethod::Post}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool calledInsideStart = false;
    std::optional<HttpResponse> answer;
    // True just while Start is running, so the handler can note whether it was called from inside
    // it. Callers may rely on Start returning first, even when the request is refused at once.
    bool starting = true;
    (void)client.Start(std::move(c.request), [&](const HttpResponse& a) {
      calledInsideStart = starting;
      answer = a;
    });
    starting = false;
    ASSERT_TRUE(PollUntil(client, [&] { return answer.has_value(); }));
    EXPECT_FALSE(calledInsideStart);
    EXPECT_EQ(answer->outcome, HttpOutcome::Error);
    EXPECT_FALSE(answer->error.empty());
  }
  // The fixture builds a new server for this test, so zero covers all five cases together.
  EXPECT_EQ(server.requestsSeen(), 0);
}

TEST_F(HttpClientTest, PlainHttpToARemoteHostIsRefusedBeforeConnecting) {
  // The message must name the loopback rule; a mere connection failure would be an error as well
  // and would prove nothing.
  HttpResponse answer = Fetch(client, {.url = "http://192.0.2.1/x"});
  EXPECT_EQ(answer.outcome, HttpOutcome::Error);
  EXPECT_NE(answer.error.find("loopback"), std::string::npos) << answer.error;
}

// Two ways to stop: Abort still reports to the handler, with the outcome Aborted, but not before
// the next Poll. Cancel drops the request and its handler stays silent.
TEST_F(HttpClientTest, AbortEndsARunningRequestAsAbortedAndCancelCallsNothing) {
  std::optional<HttpResponse> aborted;
  const HttpRequestId id =
      client.Start({.url = server.Url("/hold")}, [&](const HttpResponse& a) { aborted = a; });
  ASSERT_TRUE(PollUntil(client, [&] { return server.holding(); }));
  client.Abort(id);
  EXPECT_FALSE(aborted.has_value());  // handlers run inside Poll only
  client.Poll();
  ASSERT_TRUE(aborted.has_value());
  EXPECT_EQ(aborted->outcome, HttpOutcome::Aborted);
  EXPECT_FALSE(client.IsPending(id));

  bool called = false;
  const HttpRequestId cancelled =
      client.Start({.url = server.Url("/json")}, [&](const HttpResponse&) { called = true; });
  client.Cancel(cancelled);
  // Fetching something else polls the client long enough for the cancelled handler to run if it
  // were still registered.
  HttpResponse after = Fetch(client, {.url = server.Url("/json")});
  EXPECT_EQ(after.status, 200);
  EXPECT_FALSE(called);
  EXPECT_EQ(client.PendingCount(), 0u);
}

// The route answers "7/" followed by the client's port. Three requests in a row that leave one
// port in the set used one connection; a new connection would normally bring another port.
TEST_F(HttpClientTest, ConsecutiveRequestsReuseOneConnection) {
  std::set<std::string> ports;
  for (int i = 0; i < 3; ++i) {
    HttpResponse answer =
        Fetch(client, {.url = server.Url("/headers"), .headers = {{"X-Book", "7"}}});
    ASSERT_EQ(answer.Text().substr(0, 2), "7/");
    ports.insert(answer.Text().substr(2));
  }
  EXPECT_EQ(ports.size(), 1u);
}

// Once attached, the client needs no Poll of its own: stepping the engine delivers the answer, and
// the handler can read the frame it runs in.
TEST_F(HttpClientTest, AttachedClientDeliversCompletionsInsideTheFrameLoop) {
  Engine engine;
  client.AttachTo(engine);
  std::optional<std::int64_t> frameOfAnswer;
  (void)client.Start({.url = server.Url("/json")},
                     [&](const HttpResponse&) { frameOfAnswer = engine.clock().frameCount; });
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!frameOfAnswer && std::chrono::steady_clock::now() < end) {
    client.Wait(100ms);  // the sockets' news, not a fixed sleep
    engine.Step(Engine::kDefaultStep);
  }
  ASSERT_TRUE(frameOfAnswer.has_value());
  // The handler read the counter before the last step had advanced it, so its number is lower than
  // the one seen after the loop.
  EXPECT_LT(*frameOfAnswer, engine.clock().frameCount);
  // The engine is a local and goes away before the client, which belongs to the fixture, so the
  // tie between them is cut here.
  client.Detach();
}

// The same marker stands in the query and in the header, so one search covers both. The check for
// captured lines comes first, because an empty log would pass the search without proving anything.
TEST_F(HttpClientTest, LogLinesCarryNeitherQueryNorCredentialHeaders) {
  Log::Capture capture;
  HttpResponse answer = Fetch(client, {.url = server.Url("/json?token=s3cr3t-query"),
                                       .headers = {{"Authorization", "Bearer s3cr3t-header"}}});
  EXPECT_EQ(answer.status, 200);
  ASSERT_FALSE(capture.Lines().empty());
  EXPECT_TRUE(capture.Contains("127.0.0.1/json"));
  EXPECT_FALSE(capture.Contains("s3cr3t"));
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

// The same client policy over TLS, against a server whose CA only the test knows.
class HttpsClientTest : public ::testing::Test {
 protected:
  // The order of these members matters: the certificates are written into the folder, and the TLS
  // server needs them and redirects to the plain one. Destruction runs the other way round, so the
  // TLS server goes first.
  testing::TempFolder folder;
  testing::TestCertificates tls = testing::MakeTestCertificates(folder.path());
  testing::HttpTestServer plain{[](httplib::Server& s) {
    s.Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{}", "application/json");
    });
  }};
  testing::HttpTestServer secure{
      [this](httplib::Server& s) {
        s.Get("/json", [](const httplib::Request&, httplib::Response& res) {
          res.set_content(R"({"secure":true})", "application/json");
        });
        s.Get("/to-plain", [this](const httplib::Request&, httplib::Response& res) {
          res.set_redirect(plain.Url("/json"));
        });
      },
      tls};
};

// The same server is asked twice. The client that was given the test's CA accepts the certificate,
// and one with default settings refuses it, so verification is on without being asked for.
TEST_F(HttpsClientTest, CertificateIsVerifiedAgainstTheSystemStorePlusTheConfiguredCa) {
  HttpClient trusting({.caFile = tls.caFile});
  HttpResponse answer = Fetch(trusting, {.url = secure.Url("/json")});
  EXPECT_EQ(answer.status, 200) << answer.error;
  EXPECT_EQ(answer.Text(), R"({"secure":true})");

  HttpClient standard;
  HttpResponse refused = Fetch(standard, {.url = secure.Url("/json")});
  EXPECT_EQ(refused.outcome, HttpOutcome::Error);
  EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;
}

// Loopback may be reached over plain HTTP directly, but not by stepping down from HTTPS. The plain
// server's count of zero shows that the redirect was refused before a request went out.
TEST_F(HttpsClientTest, RedirectFromHttpsToPlainHttpIsRefusedEvenOnLoopback) {
  HttpClient trusting({.caFile = tls.caFile});
  HttpResponse answer = Fetch(trusting, {.url = secure.Url("/to-plain")});
  EXPECT_EQ(answer.outcome, HttpOutcome::Error) << answer.status;
  EXPECT_EQ(plain.requestsSeen(), 0);
}

}  // namespace
}  // namespace pelko
