#pragma once
// [SECTION] HttpClient: non-blocking GET and form POST over libcurl's multi interface.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpBounds.h"

namespace engine {

/// Completion of one request: (true, body) for a 2xx answer; (false, error text) otherwise,
/// e.g. "HTTP 404", a passed bound's text (HttpBounds) or curl's description of a network error.
using HttpCallback = std::function<void(bool success, std::string text)>;

/// One form field of a POST, sent in the order given.
struct HttpFormField {
  std::string name;
  std::string value;
};

/// HTTP client for the game thread. Requests run concurrently inside libcurl; nothing happens
/// and no callback runs except inside Poll(), which never blocks. Not thread-safe: one thread.
/// Every request keeps to its HttpBounds (size of the answer, connect, total and stall times):
/// passing one aborts the transfer and fails the request with the bound's text.
/// TLS peers are always verified; only http and https URLs (and redirects to them) are allowed.
class HttpClient {
 public:
  static constexpr long kMaxRedirects = 5;                     // redirects followed before failing
  static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;  // bytes of an answer's headers, redirects included

  /// A client with no request; initialises libcurl for the process on first use.
  HttpClient();
  /// Cancels every outstanding request as Shutdown() does.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET. `done` runs exactly once from a later Poll(), unless cancelled first.
  void Get(std::string url, HttpCallback done, const HttpBounds& bounds = {});
  /// Starts a POST of `fields` urlencoded as "application/x-www-form-urlencoded", in order.
  /// `done` runs exactly once from a later Poll(), unless cancelled first.
  void PostForm(std::string url, std::vector<HttpFormField> fields, HttpCallback done, const HttpBounds& bounds = {});

  /// Advances every transfer without blocking and runs the callbacks of those that completed,
  /// in completion order. A callback may start new requests or call Shutdown(), but must not
  /// destroy the client.
  void Poll();
  /// Like Poll, but first waits up to maxWaitMs for network activity while requests are in
  /// flight. Headless runs use it: their frames take no real time, so a plain Poll per frame
  /// would let a short run end before any answer could arrive.
  void PollWaiting(int maxWaitMs);

  /// Cancels every outstanding request: its transfer is aborted and its callback is destroyed
  /// without being called. The client stays usable for new requests.
  void Shutdown();

  /// Requests started and not yet delivered or cancelled.
  std::size_t PendingCount() const;

  /// One transfer's state, known only to the implementation (its curl callbacks use it).
  struct Request;

 private:
  void Start(std::unique_ptr<Request> request);

  void* multi_ = nullptr;                          // CURLM*, kept out of the header
  std::vector<std::unique_ptr<Request>> active_;   // transfers inside the multi handle
  std::vector<std::unique_ptr<Request>> failed_;   // requests that could not start, reported by Poll
  unsigned generation_ = 0;                        // bumped by Shutdown to stop a running Poll
};

}  // namespace engine
