/*
 * Checks HttpClient against real servers on the loopback address: an ordinary one with fixed
 * routes, a TLS one with a self-signed certificate, and hostile ones that send too much or too
 * little. A test starts a request and then polls the client until the callback has stored an
 * outcome or a deadline passes. Outcomes are stored without a lock, so the tests rely on callbacks
 * running inside the poll calls on the test's thread. Server handlers run on other threads and
 * meet the test through mutexes and gates. The last part checks that size and time bounds end a
 * request with the matching error text.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "tests/support/HostileServer.h"
#include "tests/support/HttpTestServer.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// What a callback received: the body when success is true, otherwise the error text.
struct Outcome {
  bool success = false;
  std::string text;
};

// Holds a handler on the server until the test opens it (bounded, so a failing test cannot hang).
class Gate {
 public:
  // Called by a handler to show that its request has reached the server. The notify also wakes
  // handlers that wait for a certain number of arrivals.
  void Arrive() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
  }
  bool WaitOpen() {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so a gate that is already open lets the handler
    // through at once. After 10 s the wait gives up and returns false.
    return changed_.wait_for(lock, 10s, [this] { return open_; });
  }
  // Every arrival waits here until `count` requests are inside handlers at once.
  bool ArriveAndWaitForAll(int count) {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    // The count never goes down. With a count of 2 the first arrival sleeps, the second raises the
    // count to 2 and wakes it, and both return true. A lone arrival gets false after 10 s.
    return changed_.wait_for(lock, 10s, [&] { return arrived_ >= count; });
  }
  // There is no way to close the gate again, so handlers that arrive later pass straight through.
  void Open() {
    std::unique_lock lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int Arrived() {
    std::unique_lock lock(mutex_);
    return arrived_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
};

// Runs an HTTP server on its own thread for each test. The routes cover plain bodies, chosen
// status codes, a redirect, a form post and two kinds of handlers that wait on a gate.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"apps":[{"name":"a"}],"interval":30})", "application/json");
    });
    // Reads rawBody_ on the server thread without a lock, so a test must finish filling it before
    // it sends the request.
    server_.Get("/text", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(rawBody_, "text/plain");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      // A 204 answer may not carry a body.
      if (res.status != 204) res.set_content("status body", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/json"); });
    server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(formMutex_);
      formBody_ = req.body;
      formContentType_ = req.get_header_value("Content-Type");
      formLevel_ = req.get_param_value("level");
      formText_ = req.get_param_value("text");
      res.set_content("posted", "text/plain");
    });
    server_.Get("/both", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler reports whether a second request was inside at the same time, so the client's
      // concurrency can be read from the answer text.
      const bool together = bothGate_.ArriveAndWaitForAll(2);
      res.set_content(std::string(together ? "together:" : "alone:") + req.get_param_value("n"), "text/plain");
    });
    // GET and POST share this handler and one gate, so a test can count both kinds of request
    // together.
    const auto hold = [this](const httplib::Request&, httplib::Response& res) {
      holdGate_.Arrive();
      holdGate_.WaitOpen();
      res.set_content("late", "text/plain");
    };
    server_.Get("/hold", hold);
    server_.Post("/hold", hold);
    // The system picks a free port, so tests running side by side do not collide. The thread
    // starts only after the routes are registered and the port is known.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    serverThread_.emplace(server_);
  }

  void TearDown() override {
    // Open before Stop: a handler still waiting on the gate would otherwise keep the server busy
    // until its 10 s run out.
    holdGate_.Open();
    // SetUp may have failed before the thread was started, and TearDown runs even then.
    if (serverThread_) serverThread_->Stop();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The callback keeps a reference to the slot, so the slot must live until the callback has run
  // or the request is cancelled. A second call for the same request fails the test.
  static HttpCallback Record(std::optional<Outcome>& slot) {
    return [&slot](bool success, std::string text) {
      EXPECT_FALSE(slot.has_value()) << "callback ran twice";
      slot = Outcome{success, std::move(text)};
    };
  }

  // Polls the client until `done` holds; a bound keeps a broken client from hanging the suite.
  static bool PollUntil(HttpClient& client, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The condition is tested before the first poll, so nothing is polled if it already holds. The
    // steady clock keeps the deadline right when the system time is changed.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      client.Poll();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Runs one GET to its end. If no answer comes, the caller gets a failed outcome with a text of
  // its own instead of an empty optional.
  static Outcome Fetch(HttpClient& client, const std::string& url) {
    std::optional<Outcome> outcome;
    client.Get(url, Record(outcome));
    EXPECT_TRUE(PollUntil(client, [&] { return outcome.has_value(); })) << url;
    return outcome.value_or(Outcome{false, "timed out in test"});
  }

  httplib::Server server_;
  // Optional because the thread may start only at the end of SetUp. TearDown stops it while the
  // members used by the handlers still exist.
  std::optional<testsupport::ServerThread> serverThread_;
  int port_ = 0;
  std::string rawBody_;
  // Guards the form fields below, which a handler writes on the server thread and the test reads
  // on its own.
  std::mutex formMutex_;
  std::string formBody_, formContentType_, formLevel_, formText_;
  Gate bothGate_;
  Gate holdGate_;
};

TEST_F(HttpClientTest, GetDeliversJsonBodyAsText) {
  HttpClient client;
  const Outcome outcome = Fetch(client, Url("/json"));
  ASSERT_TRUE(outcome.success) << outcome.text;
  // Parsing with exceptions turned off gives a discarded value for bad JSON, so the next line can
  // print the text that was received.
  const auto parsed = nlohmann::json::parse(outcome.text, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << outcome.text;
  EXPECT_EQ(parsed["interval"], 30);
  EXPECT_EQ(parsed["apps"][0]["name"], "a");
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, BodyIsDeliveredByteForByteWhateverItHolds) {
  // Not JSON, NUL bytes, invalid UTF-8, and larger than one read so it arrives in pieces.
  rawBody_ = std::string("<html>not json\0\xff\xfe", 17);
  // Since 31 is odd, its multiples modulo 256 go through all 256 byte values before repeating, so
  // no value is left out of the 300 KB.
  for (int i = 0; rawBody_.size() < 300 * 1024; ++i) rawBody_ += static_cast<char>(i * 31);
  HttpClient client;
  const Outcome outcome = Fetch(client, Url("/text"));
  ASSERT_TRUE(outcome.success) << outcome.text;
  EXPECT_EQ(outcome.text.size(), rawBody_.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print 300 KB of binary data.
  EXPECT_TRUE(outcome.text == rawBody_);
}

// One path with the exact text expected: the body for a success, or HTTP and the code for a
// failure.
struct StatusCase {
  const char* name;
  const char* path;
  bool success;
  const char* text;
  const char* reason;
};

// Lets GoogleTest print the path in place of the struct's bytes.
void PrintTo(const StatusCase& row, std::ostream* out) { *out << row.path; }

class HttpClientStatusTest : public HttpClientTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpClientStatusTest, SuccessOnlyForTwoHundreds) {
  const StatusCase& row = GetParam();
  SCOPED_TRACE(row.reason);
  HttpClient client;
  const Outcome outcome = Fetch(client, Url(row.path));
  EXPECT_EQ(outcome.success, row.success);
  EXPECT_EQ(outcome.text, row.text);
}

// The failing rows have a body on the server too, except where the status forbids one, and expect
// only the code. The redirect row expects the body of /json, so the client must have made the
// second request by itself.
INSTANTIATE_TEST_SUITE_P(Statuses, HttpClientStatusTest,
    ::testing::Values(
        StatusCase{"Ok", "/status/200", true, "status body", "plain success"},
        StatusCase{"NoContent", "/status/204", true, "", "2xx without a body is still a success"},
        StatusCase{"NotFound", "/status/404", false, "HTTP 404", "missing resource: error text, body dropped"},
        StatusCase{"ServerError", "/status/500", false, "HTTP 500", "server error"},
        StatusCase{"NotModified", "/status/304", false, "HTTP 304", "a final 3xx is not a success"},
        StatusCase{"Redirect", "/redirect", true, R"({"apps":[{"name":"a"}],"interval":30})", "redirects are followed"}),
    [](const ::testing::TestParamInfo<StatusCase>& param) { return std::string(param.param.name); });

TEST_F(HttpClientTest, NetworkErrorsReportCurlsText) {
  // A socket bound but not listening refuses connections, and no other process can take the port.
  const int blocker = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(blocker, 0);
  // Zero initialisation leaves the port at 0, which asks the system to choose a free one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  // Reads back the port that was chosen. It arrives in network byte order, hence the ntohs below.
  ASSERT_EQ(::getsockname(blocker, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int closedPort = ntohs(address.sin_port);

  struct Row {
    std::string url;
    std::string expected;
    const char* reason;
  };
  // Each expected text is only searched for within the error, so the rest of the message may
  // differ between library builds.
  const Row rows[] = {
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/json", "Couldn't connect to server",
          "nobody listens on the port"},
      {"file:///etc/hostname", "file", "only http and https may be fetched"},
      {"", "URL", "an empty URL fails instead of crashing"},
  };
  // One client serves all rows, so a failed request must leave it fit for the next.
  HttpClient client;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    const Outcome outcome = Fetch(client, row.url);
    EXPECT_FALSE(outcome.success);
    EXPECT_NE(outcome.text.find(row.expected), std::string::npos) << outcome.text;
  }
  ::close(blocker);
}

TEST_F(HttpClientTest, PostSendsFormFieldsInOrderUrlencoded) {
  HttpClient client;
  std::optional<Outcome> outcome;
  client.PostForm(Url("/form"), {{"level", "12"}, {"text", "a&b=c d+\xe4\xb8\xad"}, {"empty", ""}}, Record(outcome));
  ASSERT_TRUE(PollUntil(client, [&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->success) << outcome->text;
  EXPECT_EQ(outcome->text, "posted");
  std::lock_guard lock(formMutex_);
  EXPECT_EQ(formContentType_, "application/x-www-form-urlencoded");
  // A space is sent as %20 and a real plus sign as %2B, so the server cannot mistake one for the
  // other. The three UTF-8 bytes e4 b8 ad are escaped one by one, and the field without a value is
  // still sent as a name with an equals sign.
  EXPECT_EQ(formBody_, "level=12&text=a%26b%3Dc%20d%2B%E4%B8%AD&empty=");
  EXPECT_EQ(formLevel_, "12");
  // The server's own decoder must give back the original text, which checks the encoding from the
  // other side.
  EXPECT_EQ(formText_, "a&b=c d+\xe4\xb8\xad");
}

TEST_F(HttpClientTest, TwoRequestsAreInFlightAtOnce) {
  // Each handler answers "together" only if the other request reached the server meanwhile,
  // which a client that serialises its requests can never achieve.
  HttpClient client;
  std::optional<Outcome> first, second;
  client.Get(Url("/both?n=1"), Record(first));
  client.Get(Url("/both?n=2"), Record(second));
  // Both requests count as pending as soon as they are started, before the first poll.
  EXPECT_EQ(client.PendingCount(), 2u);
  ASSERT_TRUE(PollUntil(client, [&] { return first.has_value() && second.has_value(); }));
  EXPECT_EQ(first->text, "together:1");
  EXPECT_EQ(second->text, "together:2");
}

// The second request is started while the client is still delivering the first answer, so adding
// one in the middle of a poll must not upset the client. The loop waits for the second outcome
// only, which cannot exist unless the first callback ran.
TEST_F(HttpClientTest, CallbackMayStartTheNextRequest) {
  HttpClient client;
  std::optional<Outcome> second;
  client.Get(Url("/json"), [&](bool success, std::string) {
    EXPECT_TRUE(success);
    client.Get(Url("/status/404"), Record(second));
  });
  ASSERT_TRUE(PollUntil(client, [&] { return second.has_value(); }));
  EXPECT_EQ(second->text, "HTTP 404");
}

TEST_F(HttpClientTest, ShutdownCancelsWithoutCallingBackAndClientStaysUsable) {
  HttpClient client;
  int calls = 0;
  auto token = std::make_shared<int>(0);
  // The weak pointer watches the callback's captures. Once the test drops its own reference, the
  // token lives only as long as the client keeps the callback.
  std::weak_ptr<int> captured = token;
  client.Get(Url("/hold"), [&calls, token](bool, std::string) { ++calls; });
  token.reset();
  // Waits until the request is inside the handler, so that Shutdown cancels a transfer that is
  // really under way.
  ASSERT_TRUE(PollUntil(client, [&] { return holdGate_.Arrived() == 1; }));
  client.Shutdown();
  EXPECT_EQ(client.PendingCount(), 0u);
  EXPECT_TRUE(captured.expired()) << "the cancelled callback (and what it captured) must be released";
  holdGate_.Open();
  // The handler is free to answer now. About 50 ms of polling gives a late answer the chance to
  // reach the callback, which must not happen.
  for (int i = 0; i < 50; ++i) {
    client.Poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Fetch(client, Url("/json")).success);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsPendingRequests) {
  int calls = 0;
  {
    HttpClient client;
    client.Get(Url("/hold"), [&calls](bool, std::string) { ++calls; });
    client.PostForm(Url("/hold"), {{"a", "1"}}, [&calls](bool, std::string) { ++calls; });
    // Both requests are held in handlers when the block ends, so the client's destructor meets
    // work in progress. The counter is declared outside the block and outlives the client.
    ASSERT_TRUE(PollUntil(client, [&] { return holdGate_.Arrived() == 2; }));
  }
  holdGate_.Open();
  EXPECT_EQ(calls, 0);
}

// A TLS server whose certificate nobody vouches for: the client must refuse it.
TEST(HttpClientTlsTest, SelfSignedCertificateIsRefused) {
  // Key and certificate are made at run time, so no certificate file is needed that could expire.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  ASSERT_NE(cert, nullptr);
  // Versions are stored counting from zero, so 2 means X.509 version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from now for 3600 seconds, so an expired date is not the reason for the refusal.
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same and the key signs its own certificate, which makes it
  // self-signed. X509_sign returns the signature size, or 0 on failure.
  X509_set_issuer_name(cert, name);
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

  // Counts requests that reached the handler. It is read only after the server thread has stopped,
  // and it must stay 0 because the refusal comes during the handshake, before a request is sent.
  int served = 0;
  {
    httplib::SSLServer server(cert, key);
    ASSERT_TRUE(server.is_valid());
    server.Get("/json", [&served](const httplib::Request&, httplib::Response& res) {
      ++served;
      res.set_content("{}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    testsupport::ServerThread thread(server);

    HttpClient client;
    std::optional<Outcome> outcome;
    client.Get("https://127.0.0.1:" + std::to_string(port) + "/json", [&](bool success, std::string text) {
      outcome = Outcome{success, std::move(text)};
    });
    // This test does not use the fixture, so it polls in a loop of its own with the same 10 s
    // limit.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!outcome && std::chrono::steady_clock::now() < deadline) {
      client.Poll();
      std::this_thread::sleep_for(1ms);
    }
    thread.Stop();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->success);
    EXPECT_NE(outcome->text.find("certificate"), std::string::npos) << outcome->text;
  }
  EXPECT_EQ(served, 0);
  X509_free(cert);
  EVP_PKEY_free(key);
}

// [SECTION] hostile servers: every answer is bounded in size (after decompression) and time

using testsupport::Hostile;
using testsupport::HostileServer;

// One misbehaving server with the bounds given to the client. The member text points to the
// HttpBounds function that builds the expected error, and it is null for the row that succeeds.
struct HostileCase {
  const char* name;
  Hostile kind;
  size_t bodyBytes;    // for Body and NoLength: that many bytes of JSON-ish text
  HttpBounds bounds;
  bool success;
  std::string (HttpBounds::*text)() const;  // the bound's error text expected, when it fails
  const char* reason;
};

void PrintTo(const HostileCase& row, std::ostream* out) { *out << row.name; }

// The default times are much longer than a size check needs, so in rows that set only the cap the
// size bound is the one that should fire.
HttpBounds Bounds(size_t maxBody, long stallMs = 10000, long totalMs = 30000) {
  HttpBounds b;
  b.maxBodyBytes = maxBody;
  b.stallTimeoutMs = stallMs;
  b.totalTimeoutMs = totalMs;
  return b;
}

class HttpClientHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HttpClientHostileTest, AbortsAtTheBoundWithItsText) {
  const HostileCase& row = GetParam();
  SCOPED_TRACE(row.reason);
  HostileServer server(row.kind, std::string(row.bodyBytes, ' '), 2);
  ASSERT_GT(server.port(), 0);
  HttpClient client;
  std::optional<Outcome> outcome;
  client.Get(server.Url(), [&](bool success, std::string text) { outcome = Outcome{success, std::move(text)}; },
             row.bounds);
  // Longer than the time bounds that the table expects to fire, at most 1.5 s, so a client that
  // keeps to them finishes well before this.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!outcome && std::chrono::steady_clock::now() < deadline) {
    client.PollWaiting(5);
  }
  ASSERT_TRUE(outcome.has_value()) << "no outcome within 20 s";
  EXPECT_EQ(outcome->success, row.success) << outcome->text.substr(0, 200);
  if (row.success) {
    EXPECT_EQ(outcome->text.size(), row.bodyBytes);
  } else {
    // Calls the chosen function on the row's own bounds, the same values the request was started
    // with.
    EXPECT_EQ(outcome->text, (row.bounds.*row.text)());
  }
  EXPECT_EQ(client.PendingCount(), 0u);
}

// The first two rows sit on both sides of the cap: 1000 bytes pass and 1001 fail. In the stall
// rows silence ends the request after 500 ms. In the trickle row the bytes keep resetting that
// timer, so the total of 1500 ms has to end it.
const HostileCase kHostileCases[] = {
    {"BodyAtTheCap", Hostile::Body, 1000, Bounds(1000), true, nullptr, "exactly the cap is still an answer"},
    {"BodyOneByteOver", Hostile::Body, 1001, Bounds(1000), false, &HttpBounds::TooLargeText,
        "one byte over is refused, by Content-Length before any body is read"},
    {"NoContentLength", Hostile::NoLength, 3 << 20, Bounds(1 << 20), false, &HttpBounds::TooLargeText,
        "without Content-Length the body is counted as it arrives"},
    {"HugeContentLength", Hostile::HugeLength, 0, Bounds(1 << 20), false, &HttpBounds::TooLargeText,
        "a 100 MB answer is refused at its headers"},
    {"EndlessChunked", Hostile::EndlessChunked, 0, Bounds(1 << 20), false, &HttpBounds::TooLargeText,
        "chunks without end stop at the cap instead of filling memory"},
    {"GzipBomb", Hostile::GzipBomb, 0, Bounds(1 << 20), false, &HttpBounds::TooLargeText,
        "the cap counts inflated bytes: a few KB of gzip may not become a GB"},
    {"StallAfterHeaders", Hostile::Stall, 0, Bounds(1 << 20, 500), false, &HttpBounds::StallText,
        "a body that stops coming"},
    {"SilentServer", Hostile::Silent, 0, Bounds(1 << 20, 500), false, &HttpBounds::StallText,
        "a server that takes the request and never answers"},
    {"Trickle", Hostile::Trickle, 0, Bounds(1 << 20, 500, 1500), false, &HttpBounds::TotalTimeoutText,
        "a byte now and then keeps a transfer from stalling; the total time still ends it"},
};

INSTANTIATE_TEST_SUITE_P(Servers, HttpClientHostileTest, ::testing::ValuesIn(kHostileCases),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

TEST(HttpClientBoundsTest, AGzipBombIsStoppedAfterAFewKilobytesOnTheWire) {
  HostileServer server(Hostile::GzipBomb, {}, 1);
  HttpClient client;
  std::optional<Outcome> outcome;
  // No bounds are passed, so this also shows that the defaults protect a caller who sets none. The
  // expected text comes from a default HttpBounds for the same reason.
  client.Get(server.Url(), [&](bool success, std::string text) { outcome = Outcome{success, std::move(text)}; });
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!outcome && std::chrono::steady_clock::now() < deadline) client.PollWaiting(5);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->text, HttpBounds{}.TooLargeText());
  // 1 MB of zeros deflates to about 1 KB; the server was cut off long before its endless supply.
  EXPECT_LT(server.BytesSent(), 8 << 20) << "the client read on after the cap";
}

TEST(HttpClientBoundsTest, AConnectionThatIsNeverAcceptedTimesOut) {
  // A listener with a full backlog drops further connection attempts: the handshake never ends.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The smallest backlog, so that a few connections are enough to fill the queue. The test never
  // calls accept, so the queue does not drain.
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, because connect would otherwise hang the test itself once the queue is full.
    // The sockets stay open to keep their places.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(s);
  }
  HttpBounds bounds;
  bounds.connectTimeoutMs = 500;
  // The stall limit is shorter than the connect limit on purpose. If it also ran while connecting,
  // the request would end after 100 ms with the stall text instead of the connect text.
  bounds.stallTimeoutMs = 100;  // nothing arrives while connecting, yet that is no stalled answer
  HttpClient client;
  std::optional<Outcome> outcome;
  client.Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/",
             [&](bool success, std::string text) { outcome = Outcome{success, std::move(text)}; }, bounds);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!outcome && std::chrono::steady_clock::now() < deadline) client.PollWaiting(5);
  // Closed only after the loop: freeing a place in the queue earlier could let the client's
  // connection through.
  for (int s : fillers) ::close(s);
  ::close(listener);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->success);
  EXPECT_EQ(outcome->text, bounds.ConnectTimeoutText());
}

}  // namespace
}  // namespace engine
