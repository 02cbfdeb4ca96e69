#pragma once
// [SECTION] HttpManager: GET and form POST for the game, polled once per frame.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "shell/SceneSingleton.h"

#include "engine/net/HttpBounds.h"

namespace engine {
class HttpClient;
}

/// Result of a request: (true, body) or (false, the client's error text, e.g. "HTTP 404").
using HttpAction = std::function<void(bool success, std::string text)>;
/// Form fields of a POST, sent in this order.
using HttpFormParams = std::vector<std::pair<std::string, std::string>>;

/// Fetches text over HTTP on the game thread. Each request reports to the action it was started
/// with, from a routine of this manager; a request still running when the manager goes away
/// reports nothing.
class HttpManager : public SceneSingleton<HttpManager> {
 public:
  /// A manager with its own HTTP client and no request.
  HttpManager();
  /// Cancels what is still running; nothing reports.
  ~HttpManager() override;

  /// Starts a GET of url; action gets the result in a later frame. The answer keeps to bounds
  /// (size after decompression, times); one passed fails the request with the bound's text.
  void DoGet(const std::string& url, HttpAction action, const engine::HttpBounds& bounds = {});
  /// Starts a POST of localPs as "application/x-www-form-urlencoded"; reports like DoGet.
  void DoPost(const std::string& url, const HttpFormParams& localPs, HttpAction action,
              const engine::HttpBounds& bounds = {});

  /// Advances the transfers once per frame.
  void Update() override;
  /// Cancels what is still running.
  void OnDestroy() override;

  /// Requests started and not yet reported.
  size_t PendingCount() const;

  /// Bounds for a configuration answer (a few small fields): 64 KB after decompression, so that
  /// parsing it on the game thread stays well inside a frame (about 1.5 ms at the cap; 20 ms at 1 MB).
  static engine::HttpBounds ConfigurationBounds();
  static constexpr std::size_t kConfigurationAnswerBytes = 64 * 1024;

  /// Milliseconds each frame may wait for the network while requests run (headless runs, whose
  /// frames take no real time; 0 in a window, where a frame never waits).
  static inline int waitPerFrameMs = 0;

  std::string httpGetUrl;      // URL of the latest request
  HttpAction httpGetAction;    // action of the latest request
  HttpFormParams ps;           // form fields of the latest POST

 private:
  struct Result;
  engine::Routine Run(std::string url, bool post, HttpFormParams form, HttpAction action, engine::HttpBounds bounds);
  std::unique_ptr<engine::HttpClient> client_;
};
