// HttpClient in the browser: each request is one fetch() of the page (engine/net/web/
// HttpFetch.js). The page settles it whenever the answer comes; the result waits here and its
// callback runs only inside Poll(), as with the desktop backend.

#include "engine/net/HttpClient.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/core/Log.h"

extern "C" {
// engine/net/web/HttpFetch.js
void pomelix_http_start(int id, const char* method, const char* url, const char* body, int bodyLength,
                        int connectTimeoutMs, int totalTimeoutMs, int stallTimeoutMs, int maxBodyBytes);
void pomelix_http_cancel(int id);
}

namespace engine {
namespace {

/// Why the page gave up on a fetch (engine/net/web/HttpFetch.js passes these numbers).
enum class Abort { None = 0, Connect = 1, Total = 2, Stall = 3, TooLarge = 4 };

// The desktop backend's texts for the same bounds.
std::string AbortText(Abort why, const HttpBounds& b, std::string browserText) {
  switch (why) {
    case Abort::Connect: return b.ConnectTimeoutText();
    case Abort::Total: return b.TotalTimeoutText();
    case Abort::Stall: return b.StallText();
    case Abort::TooLarge: return b.TooLargeText();
    case Abort::None: break;
  }
  // The browser does not say what failed (no name, refused, TLS...): its own words are kept.
  return "cannot reach the server (" + browserText + ")";
}

/// How the page settled a request; delivered at the next Poll.
struct Settlement {
  bool finished = false;
  uint64_t order = 0;  // completion order across the process
  bool success = false;
  std::string text;    // the body, or the error text
  HttpBounds bounds;
};

// Requests the page may still settle, by id; ids are never reused in a process.
std::unordered_map<int, Settlement*>& InFlight() {
  static std::unordered_map<int, Settlement*> requests;
  return requests;
}

int NextId() {
  static int next = 0;
  return ++next;
}

// application/x-www-form-urlencoded as the desktop backend sends it: unreserved characters as
// they are, every other byte as %XX (a space too).
std::string FormEscape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool IsHttpUrl(const std::string& url) {
  auto startsWith = [&url](const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

}  // namespace

struct HttpClient::Request {
  int id = 0;
  std::string url;
  std::string postBody;
  bool isPost = false;
  std::string startError;  // set when the request could not be started
  Settlement result;
  HttpCallback done;
};

}  // namespace engine

// Called by the page when a fetch settles: status 200..299 with the body, another status with
// none, or status 0 with why it was given up (engine::Abort) and the browser's error text.
extern "C" EMSCRIPTEN_KEEPALIVE void pomelix_http_settled(int id, int status, int abort, const char* text, int length) {
  auto& inFlight = engine::InFlight();
  auto it = inFlight.find(id);
  if (it == inFlight.end()) return;  // cancelled meanwhile
  engine::Settlement& result = *it->second;
  inFlight.erase(it);
  static uint64_t settled = 0;
  result.finished = true;
  result.order = ++settled;
  result.success = status >= 200 && status < 300;
  std::string body(text, static_cast<size_t>(std::max(length, 0)));
  if (result.success) {
    result.text = std::move(body);
  } else if (status == 0) {
    result.text = engine::AbortText(static_cast<engine::Abort>(abort), result.bounds, std::move(body));
  } else {
    result.text = "HTTP " + std::to_string(status);
  }
}

namespace engine {

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { Shutdown(); }

void HttpClient::Get(std::string url, HttpCallback done, const HttpBounds& bounds) {
  auto request = std::make_unique<Request>();
  request->result.bounds = bounds;
  request->url = std::move(url);
  request->done = std::move(done);
  Start(std::move(request));
}

void HttpClient::PostForm(std::string url, std::vector<HttpFormField> fields, HttpCallback done,
                          const HttpBounds& bounds) {
  auto request = std::make_unique<Request>();
  request->result.bounds = bounds;
  request->url = std::move(url);
  request->done = std::move(done);
  request->isPost = true;
  for (const HttpFormField& field : fields) {
    if (!request->postBody.empty()) request->postBody += '&';
    request->postBody += FormEscape(field.name) + '=' + FormEscape(field.value);
  }
  Start(std::move(request));
}

void HttpClient::Start(std::unique_ptr<Request> request) {
  // URLs come from servers and configuration: only http and https are fetched.
  if (!IsHttpUrl(request->url)) request->startError = "only http and https URLs are fetched";
  if (!request->startError.empty()) {
    Log::Warn("http: cannot start request for " + request->url + ": " + request->startError);
    failed_.push_back(std::move(request));
    return;
  }
  request->id = NextId();
  InFlight()[request->id] = &request->result;
  const HttpBounds& b = request->result.bounds;
  pomelix_http_start(request->id, request->isPost ? "POST" : "GET", request->url.c_str(), request->postBody.data(),
                     static_cast<int>(request->postBody.size()), static_cast<int>(b.connectTimeoutMs),
                     static_cast<int>(b.totalTimeoutMs), static_cast<int>(b.stallTimeoutMs),
                     static_cast<int>(b.maxBodyBytes));
  active_.push_back(std::move(request));
}

void HttpClient::Poll() {
  std::vector<std::unique_ptr<Request>> results;
  for (auto& request : failed_) {
    request->result.text = request->startError;
    results.push_back(std::move(request));
  }
  failed_.clear();
  std::vector<std::unique_ptr<Request>> settled;
  for (auto it = active_.begin(); it != active_.end();) {
    if ((*it)->result.finished) {
      settled.push_back(std::move(*it));
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(settled.begin(), settled.end(), [](const auto& a, const auto& b) { return a->result.order < b->result.order; });
  for (auto& request : settled) results.push_back(std::move(request));
  const unsigned generation = generation_;
  for (auto& request : results) {
    // A callback that called Shutdown() cancelled the rest of this batch as well.
    if (generation_ != generation) break;
    if (!request->result.success) Log::Warn("http: " + request->url + " failed: " + request->result.text);
    HttpCallback done = std::move(request->done);
    const bool success = request->result.success;
    std::string text = std::move(request->result.text);
    request.reset();
    if (done) done(success, std::move(text));
  }
}

void HttpClient::PollWaiting(int /*maxWaitMs*/) {
  // The page cannot block: answers arrive between frames.
  Poll();
}

void HttpClient::Shutdown() {
  ++generation_;
  for (auto& request : active_) {
    if (InFlight().erase(request->id) > 0) pomelix_http_cancel(request->id);
  }
  active_.clear();
  failed_.clear();
}

std::size_t HttpClient::PendingCount() const { return active_.size() + failed_.size(); }

}  // namespace engine
