#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/core/Log.h"

namespace engine {

struct HttpClient::Request {
  enum class Abort { None, TooLarge, HeadersTooLarge, Stalled };
  using Clock = std::chrono::steady_clock;

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string url;
  std::string postBody;  // must outlive the transfer: curl reads it in place
  std::string response;
  std::string startError;  // set when the request could not be started
  char errorBuffer[CURL_ERROR_SIZE] = {};
  HttpCallback done;
  HttpBounds bounds;
  Abort abort = Abort::None;      // which bound a callback of ours stopped the transfer for
  std::size_t headerBytes = 0;    // headers received so far, every redirect's included
  Clock::time_point lastData;     // when the last byte (header or body) arrived

  ~Request() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

void EnsureCurlGlobal() {
  // curl_global_init is not guaranteed to be thread-safe; a function-local static runs it once.
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) Log::Error(std::string("http: curl_global_init failed: ") + curl_easy_strerror(result));
}

// The body arrives here decompressed, so the bound holds whatever Content-Length said.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<HttpClient::Request*>(user);
  const size_t bytes = size * count;
  request->lastData = HttpClient::Request::Clock::now();
  if (bytes > request->bounds.maxBodyBytes - std::min(request->response.size(), request->bounds.maxBodyBytes)) {
    request->abort = HttpClient::Request::Abort::TooLarge;
    return 0;  // curl stops the transfer with CURLE_WRITE_ERROR
  }
  request->response.append(data, bytes);
  return bytes;
}

size_t CountHeader(char*, size_t size, size_t count, void* user) {
  auto* request = static_cast<HttpClient::Request*>(user);
  request->lastData = HttpClient::Request::Clock::now();
  request->headerBytes += size * count;
  if (request->headerBytes > HttpClient::kMaxHeaderBytes) {
    request->abort = HttpClient::Request::Abort::HeadersTooLarge;
    return 0;
  }
  return size * count;
}

// curl calls this at least about once a second while the transfer lives, data or not.
int CheckStall(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* request = static_cast<HttpClient::Request*>(user);
  const auto now = HttpClient::Request::Clock::now();
  curl_off_t connected = 0;
  curl_easy_getinfo(request->easy, CURLINFO_CONNECT_TIME_T, &connected);
  if (connected == 0) {
    request->lastData = now;  // reaching the server is the connect bound's to judge
    return 0;
  }
  const auto quiet = now - request->lastData;
  if (quiet < std::chrono::milliseconds(request->bounds.stallTimeoutMs)) return 0;
  request->abort = HttpClient::Request::Abort::Stalled;
  return 1;  // CURLE_ABORTED_BY_CALLBACK
}

// Text for a transfer that did not complete: the bound it passed, else curl's own message.
std::string FailureText(const HttpClient::Request& request, CURLcode code) {
  using Abort = HttpClient::Request::Abort;
  switch (request.abort) {
    case Abort::TooLarge: return request.bounds.TooLargeText();
    case Abort::HeadersTooLarge: return "headers larger than " + std::to_string(HttpClient::kMaxHeaderBytes) + " bytes";
    case Abort::Stalled: return request.bounds.StallText();
    case Abort::None: break;
  }
  if (code == CURLE_FILESIZE_EXCEEDED) return request.bounds.TooLargeText();  // Content-Length said so up front
  if (code == CURLE_OPERATION_TIMEDOUT) {
    curl_off_t connected = 0;
    curl_easy_getinfo(request.easy, CURLINFO_CONNECT_TIME_T, &connected);
    return connected == 0 ? request.bounds.ConnectTimeoutText() : request.bounds.TotalTimeoutText();
  }
  if (request.errorBuffer[0] != '\0') return request.errorBuffer;
  return curl_easy_strerror(code);
}

}  // namespace

HttpClient::HttpClient() {
  EnsureCurlGlobal();
  multi_ = curl_multi_init();
  if (!multi_) Log::Error("http: curl_multi_init failed; every request will fail");
}

HttpClient::~HttpClient() {
  // Easy handles have to leave the multi handle and be cleaned up before the multi handle itself
  // is.
  Shutdown();
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

void HttpClient::Get(std::string url, HttpCallback done, const HttpBounds& bounds) {
  auto request = std::make_unique<Request>();
  request->url = std::move(url);
  request->done = std::move(done);
  request->bounds = bounds;
  Start(std::move(request));
}

void HttpClient::PostForm(std::string url, std::vector<HttpFormField> fields, HttpCallback done,
                          const HttpBounds& bounds) {
  auto request = std::make_unique<Request>();
  request->url = std::move(url);
  request->done = std::move(done);
  request->bounds = bounds;
  // curl_easy_escape needs a handle only for legacy reasons; nullptr is accepted since 7.82.
  for (const HttpFormField& field : fields) {
    char* name = curl_easy_escape(nullptr, field.name.data(), static_cast<int>(field.name.size()));
    char* value = curl_easy_escape(nullptr, field.value.data(), static_cast<int>(field.value.size()));
    if (!name || !value) {
      request->startError = "cannot encode form field \"" + field.name + "\"";
    } else {
      if (!request->postBody.empty()) request->postBody += '&';
      request->postBody += name;
      request->postBody += '=';
      request->postBody += value;
    }
    curl_free(name);
    curl_free(value);
  }
  request->headers = curl_slist_append(nullptr, "Content-type: application/x-www-form-urlencoded");
  if (!request->headers && request->startError.empty()) request->startError = "out of memory";
  Start(std::move(request));
}

void HttpClient::Start(std::unique_ptr<Request> request) {
  const bool isPost = request->headers != nullptr;
  if (request->startError.empty() && !multi_) request->startError = "HTTP client is not available";
  if (request->startError.empty()) {
    request->easy = curl_easy_init();
    if (!request->easy) request->startError = "curl_easy_init failed";
  }
  if (request->startError.empty()) {
    CURL* easy = request->easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CountHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CheckStall);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, request.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer);
    // The game thread has no signal handling of its own; curl must not raise SIGALRM on it.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request->bounds.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request->bounds.totalTimeoutMs);
    // Refuses at once an answer whose Content-Length already says it is too large.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->bounds.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // URLs come from servers and configuration: never let one reach file:// or other schemes.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Cancelling must not wait for a DNS lookup still running in curl's resolver thread.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    if (isPost) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->postBody.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->postBody.size()));
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    request->lastData = Request::Clock::now();
    const CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
    if (added != CURLM_OK) request->startError = curl_multi_strerror(added);
  }
  if (!request->startError.empty()) {
    Log::Warn("http: cannot start request for " + Log::Excerpt(request->url) + ": " + request->startError);
    failed_.push_back(std::move(request));
    return;
  }
  active_.push_back(std::move(request));
}

void HttpClient::Poll() {
  struct Result {
    std::unique_ptr<Request> request;
    bool success = false;
    bool boundPassed = false;  // the answer passed one of its bounds: hostile or broken, not just offline
    std::string text;
  };
  std::vector<Result> results;
  for (auto& request : failed_) {
    std::string text = request->startError;
    results.push_back({std::move(request), false, false, std::move(text)});
  }
  failed_.clear();

  if (multi_ && !active_.empty()) {
    int running = 0;
    const CURLMcode performed = curl_multi_perform(Multi(multi_), &running);
    if (performed != CURLM_OK) Log::Error(std::string("http: curl_multi_perform: ") + curl_multi_strerror(performed));
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      curl_multi_remove_handle(Multi(multi_), easy);
      auto it = std::find_if(active_.begin(), active_.end(), [easy](const auto& r) { return r->easy == easy; });
      assert(it != active_.end() && "finished transfer not owned by this client");
      if (it == active_.end()) continue;
      Result result{std::move(*it), false, false, {}};
      active_.erase(it);
      if (code != CURLE_OK) {
        result.text = FailureText(*result.request, code);
        result.boundPassed = result.request->abort != Request::Abort::None || code == CURLE_FILESIZE_EXCEEDED ||
                             code == CURLE_OPERATION_TIMEDOUT;
      } else {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status < 300) {
          result.success = true;
          result.text = std::move(result.request->response);
        } else {
          result.text = "HTTP " + std::to_string(status);
        }
      }
      results.push_back(std::move(result));
    }
  }

  const unsigned generation = generation_;
  for (Result& result : results) {
    // A callback that called Shutdown() cancelled the rest of this batch as well.
    if (generation_ != generation) break;
    if (!result.success) {
      Log::Write(result.boundPassed ? LogLevel::Error : LogLevel::Warning,
                 "http: " + Log::Excerpt(result.request->url) + " failed: " + result.text);
    }
    HttpCallback done = std::move(result.request->done);
    result.request.reset();
    if (done) done(result.success, std::move(result.text));
  }
}

void HttpClient::PollWaiting(int maxWaitMs) {
  if (multi_ && !active_.empty() && maxWaitMs > 0) {
    // Gets newly added transfers going first, so that there are sockets to wait on. Completions
    // stay queued in curl until Poll reads them.
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int fds = 0;
    curl_multi_poll(Multi(multi_), nullptr, 0, maxWaitMs, &fds);
  }
  Poll();
}

void HttpClient::Shutdown() {
  ++generation_;
  // Detaches each transfer before clear() destroys its Request, whose destructor cleans up the
  // easy handle. Entries in failed_ were not added to the multi handle and need no such step.
  for (auto& request : active_) curl_multi_remove_handle(Multi(multi_), request->easy);
  active_.clear();
  failed_.clear();
}

std::size_t HttpClient::PendingCount() const { return active_.size() + failed_.size(); }

}  // namespace engine
