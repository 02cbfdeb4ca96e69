#include "services/HttpManager.h"

#include "engine/net/HttpClient.h"

struct HttpManager::Result {
  bool done = false;
  bool success = false;
  std::string text;
};

HttpManager::HttpManager() : client_(std::make_unique<engine::HttpClient>()) {}

HttpManager::~HttpManager() = default;

void HttpManager::DoGet(const std::string& url, HttpAction action, const engine::HttpBounds& bounds) {
  httpGetUrl = url;
  httpGetAction = action;
  StartRoutine(Run(url, false, {}, std::move(action), bounds));
}

void HttpManager::DoPost(const std::string& url, const HttpFormParams& localPs, HttpAction action,
                         const engine::HttpBounds& bounds) {
  httpGetUrl = url;
  httpGetAction = action;
  ps = localPs;
  StartRoutine(Run(url, true, localPs, std::move(action), bounds));
}

engine::Routine HttpManager::Run(std::string url, bool post, HttpFormParams form, HttpAction action,
                                 engine::HttpBounds bounds) {
  auto result = std::make_shared<Result>();
  auto done = [result](bool success, std::string text) {
    result->done = true;
    result->success = success;
    result->text = std::move(text);
  };
  if (post) {
    std::vector<engine::HttpFormField> fields;
    fields.reserve(form.size());
    for (auto& [name, value] : form) fields.push_back({name, value});
    client_->PostForm(std::move(url), std::move(fields), std::move(done), bounds);
  } else {
    client_->Get(std::move(url), std::move(done), bounds);
  }
  // The frame owns the result; the wait only looks at it (a capture that owns something would be
  // destroyed twice by GCC 12's handling of temporaries in co_await).
  const Result* pending = result.get();
  co_await engine::Until{[pending] { return pending->done; }};
  // Each request answers its own caller, even when a later one replaced the latest-request fields.
  if (action) action(result->success, std::move(result->text));
}

void HttpManager::Update() { client_->PollWaiting(waitPerFrameMs); }

void HttpManager::OnDestroy() { client_->Shutdown(); }

size_t HttpManager::PendingCount() const { return client_->PendingCount(); }

engine::HttpBounds HttpManager::ConfigurationBounds() {
  engine::HttpBounds bounds;
  bounds.maxBodyBytes = kConfigurationAnswerBytes;
  return bounds;
}
