/*
 * Sends GET and POST requests through HttpManager to a real loopback server and checks when the
 * callback runs and what it carries. The server answers on its own thread, and the result reaches
 * the caller while frames run, so each test that expects an answer keeps frames going through
 * RunUntil. Answer counts the calls and keeps the last result, which lets a test tell one report
 * from none or several.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <optional>
#include <thread>

#include "services/HttpManager.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/HttpTestServer.h"

using servicestest::GameFixture;

namespace {

/// A real HTTP server on loopback.
class Server {
 public:
  Server() {
    http.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    // The delay keeps this request open long enough for another to overtake it or for the engine
    // to stop meanwhile.
    http.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      res.set_content("slow", "text/plain");
    });
    // Echoes the content type and the raw body, so the test sees the encoding as it was sent.
    http.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    http.set_keep_alive_max_count(1);  // no idle connection keeps stop() waiting
    port = http.bind_to_any_port("127.0.0.1");
    thread.emplace(http);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  httplib::Server http;
  int port = 0;
  std::optional<testsupport::ServerThread> thread;  // stops the server first, before the members above go
};

class Http : public GameFixture {
 public:
  /// Runs frames until done or about 5 s of real time have passed.
  void RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  Server server;
};

struct Answer {
  int calls = 0;
  bool success = false;
  std::string text;
  HttpAction Action() {
    // The callback holds a pointer to this object, so the Answer must stay in place until the
    // request has reported or can no longer do so.
    return [this](bool s, std::string t) {
      ++calls;
      success = s;
      text = std::move(t);
    };
  }
};

}  // namespace

TEST_F(Http, GetReportsTheBodyOrTheClientsError) {
  servicestest::ClosedPort closed;
  struct Case {
    const char* why;
    std::string url;
    bool success;
    std::string text;  // exact body, or the start of the error text
  };
  const Case cases[] = {
      {"a good answer gives the body", server.Url("/ok"), true, "hello"},
      {"status 404 is a failure", server.Url("/missing"), false, "HTTP 404"},
      {"an unreachable port is a failure with curl's text", closed.Url("/x"), false, "Failed to connect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Answer a;
    HttpManager::Instance()->DoGet(c.url, a.Action());
    EXPECT_EQ(HttpManager::Instance()->httpGetUrl, c.url);
    EXPECT_EQ(a.calls, 0);  // never inside the call
    // Waits for a call, not for success, because failures have to report too.
    RunUntil([&] { return a.calls > 0; });
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.success, c.success);
    EXPECT_EQ(a.text.rfind(c.text, 0), 0u) << a.text;
  }
}

TEST_F(Http, PostSendsTheFormFieldsInOrder) {
  Answer a;
  // The field z comes before a, so sorting would show. In the value, the space becomes %20 and the
  // ampersand %26; a bare ampersand would start a new field.
  HttpManager::Instance()->DoPost(server.Url("/form"), {{"z", "1"}, {"a", "x y&"}}, a.Action());
  RunUntil([&] { return a.calls > 0; });
  ASSERT_TRUE(a.success) << a.text;
  EXPECT_EQ(a.text, "application/x-www-form-urlencoded|z=1&a=x%20y%26");
  EXPECT_EQ(HttpManager::Instance()->ps.size(), 2u);
}

TEST_F(Http, OverlappingRequestsEachAnswerTheirOwnCaller) {
  Answer slow, fast;
  // The slow request goes first, so the second one is sent while it is still open. The two texts
  // prove that neither result went to the wrong callback.
  HttpManager::Instance()->DoGet(server.Url("/slow"), slow.Action());
  HttpManager::Instance()->DoGet(server.Url("/ok"), fast.Action());
  RunUntil([&] { return slow.calls > 0 && fast.calls > 0; });
  EXPECT_EQ(slow.calls, 1);
  EXPECT_EQ(fast.calls, 1);
  EXPECT_EQ(slow.text, "slow");
  EXPECT_EQ(fast.text, "hello");
}

TEST_F(Http, ARequestStillRunningWhenTheGameStopsReportsNothing) {
  Answer a;
  HttpManager::Instance()->DoGet(server.Url("/slow"), a.Action());
  EXPECT_EQ(HttpManager::Instance()->PendingCount(), 1u);
  // The engine stops while the server still sleeps its 200 ms. The wait of 300 ms lets that answer
  // come in, and the frames on the new engine would deliver it if the request had outlived the old
  // one.
  engine::Engine::Shutdown();
  engine::Engine::Create();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Frames(2);
  EXPECT_EQ(a.calls, 0);
}
