/*
 * Forwards each request to its installed hook, or answers with a neutral value when the hook is
 * empty. The check comes first because calling an empty std::function throws.
 */
#include "presentation/ServiceRequests.h"

#include "engine/core/Log.h"

namespace {

// The flag is shared by all requests, so only the first unanswered one is logged and named. Reset
// does not clear it, so the warning appears at most once per process.
void ReportMissing(std::string_view what) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  engine::Log::Warn("presentation: the services are not registered; " + std::string(what) +
                    " and later requests answer 0 or \"\"");
}

}  // namespace

void ServiceRequests::CallStatic(std::string_view method, const engine::NativeArgs& args) {
  if (!callStatic) return ReportMissing(method);
  callStatic(method, args);
}

int32_t ServiceRequests::CallStaticReturnInt(std::string_view method, const engine::NativeArgs& args) {
  if (!callStaticReturnInt) {
    ReportMissing(method);
    return 0;
  }
  return callStaticReturnInt(method, args);
}

std::string ServiceRequests::CallStaticReturnStr(std::string_view method, const engine::NativeArgs& args) {
  if (!callStaticReturnStr) {
    ReportMissing(method);
    return {};
  }
  return callStaticReturnStr(method, args);
}

int ServiceRequests::GetDiamonds() {
  if (!diamonds) {
    ReportMissing("the diamond total");
    return 0;
  }
  return diamonds();
}

void ServiceRequests::Reset() {
  callStatic = nullptr;
  callStaticReturnInt = nullptr;
  callStaticReturnStr = nullptr;
  diamonds = nullptr;
}
