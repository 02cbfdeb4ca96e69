/*
 * Answers the game's static Java calls on the desktop. The three CallStatic variants all go
 * through Call, which logs the call and checks name, result kind and argument kinds against the
 * method table before Dispatch acts on it. Ad methods go to StandInAds, whose messages wait in
 * queue_ until DrainMessages, so no message is delivered inside the call that caused it. Tick
 * advances time_, which stamps the analytics and notification records. Those records go to memory
 * first and to files only while dataDir_ is not empty.
 */
#include "engine/native/StandInSdk.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/native/detail/NativeMethodTable.h"
#include "engine/native/detail/StandInAds.h"

#ifndef POMELIX_VERSION
#error "POMELIX_VERSION must be defined by the build"
#endif

namespace engine {
namespace {

// The call's kinds were checked against the method table, so these reads cannot miss.
const std::string& Str(const NativeArgs& args, std::size_t index) { return std::get<std::string>(args[index]); }
int32_t Int(const NativeArgs& args, std::size_t index) { return std::get<int32_t>(args[index]); }

// Invalid UTF-8 in a string becomes U+FFFD instead of making dump throw. The default indent of -1
// keeps the value on one line, as the analytics file needs.
std::string Dump(const nlohmann::json& json, int indent = -1) {
  return json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// ads_ keeps a reference to queue_, so queue_ must stay declared before ads_: it is then built
// earlier and destroyed later.
StandInSdk::StandInSdk(StandInSdkOptions options)
    : dataDir_(std::move(options.dataDir)),
      ads_(std::make_unique<detail::StandInAds>(options.adMode, options.closing, queue_)) {
  if (dataDir_.empty()) {
    Log::Info("java: stand-in SDK without a data folder; analytics and notifications stay in memory");
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(dataDir_, error);
  if (error) {
    Log::Error("java: cannot create data folder " + dataDir_.string() + ": " + error.message() +
               "; analytics and notifications stay in memory");
    // An empty path is the switch to memory only: TrackEvent and WriteNotifications both test it
    // before touching a file.
    dataDir_.clear();
  }
}

// Defined here because unique_ptr needs the complete StandInAds to delete it, and the header only
// declares that class.
StandInSdk::~StandInSdk() = default;

void StandInSdk::CallStatic(std::string_view method, const NativeArgs& args) {
  Call(method, args, NativeResultKind::Void);
}

int32_t StandInSdk::CallStaticReturnInt(std::string_view method, const NativeArgs& args) {
  // A rejected call yields a default Answer, so the game reads 0 here and "" from the string
  // variant.
  return Call(method, args, NativeResultKind::Int).number;
}

std::string StandInSdk::CallStaticReturnStr(std::string_view method, const NativeArgs& args) {
  return Call(method, args, NativeResultKind::String).text;
}

void StandInSdk::DrainMessages(std::vector<NativeMessage>& out) { queue_.Drain(out); }

void StandInSdk::Tick(double seconds) {
  // NaN fails every comparison, so the sign test alone would let it through, and time_ would stay
  // NaN from then on.
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Warn("java: stand-in SDK ignores a time step of " + FormatDouble(seconds) + " s");
    return;
  }
  time_ += seconds;
  ads_->Tick(seconds);
}

bool StandInSdk::PressClose() { return ads_->PressClose(); }
bool StandInSdk::PressSkip() { return ads_->PressSkip(); }
StandInAdView StandInSdk::AdView() const { return ads_->View(); }

StandInSdk::Answer StandInSdk::Call(std::string_view method, const NativeArgs& args, NativeResultKind asked) {
  const std::string name(method);
  Log::Info("java: " + name + " " + FormatNativeArgs(args));
  const detail::NativeMethodEntry* entry = detail::FindNativeMethod(method);
  if (!entry) {
    Log::Error("java: the SDK has no method " + name + "; ignored");
    return {};
  }
  if (entry->result != asked) {
    Log::Error("java: " + name + " returns " + std::string(detail::DescribeResult(entry->result)) +
               ", called for " + std::string(detail::DescribeResult(asked)) + "; ignored");
    return {};
  }
  const std::string letters = detail::ParamLetters(args);
  // An int, two strings and an int give "ISSI". Count, order and kinds must all match, which is
  // what lets Dispatch read arguments by index without checking.
  if (letters != entry->params) {
    Log::Error("java: " + name + " takes (" + detail::DescribeParams(entry->params) + "), called with (" +
               detail::DescribeParams(letters) + "); ignored");
    return {};
  }
  return Dispatch(*entry, args);
}

// Fills only the Answer field that fits the method's result; the other keeps its default, and a
// name without a branch answers 0 and "".
StandInSdk::Answer StandInSdk::Dispatch(const detail::NativeMethodEntry& entry, const NativeArgs& args) {
  const std::string_view m = entry.name;
  Answer answer;
  if (m == "showBannerAd") {
    ads_->ShowBanner(Str(args, 0));
  } else if (m == "isShowBannerAd") {
    answer.number = ads_->IsBannerShown(Str(args, 0)) ? 1 : 0;
  } else if (m == "removeBannerAd") {
    ads_->RemoveBanner(Str(args, 0));
  } else if (m == "isInterstitialAdReady") {
    answer.number = ads_->IsInterstitialReady() ? 1 : 0;
  } else if (m == "showInterstitalAd") {
    ads_->ShowInterstitial(Str(args, 0));
  } else if (m == "isShowNativeAd") {
    answer.number = ads_->IsNativeAdLoaded() ? 1 : 0;
  } else if (m == "isRewardVideoReady") {
    answer.number = ads_->IsVideoReady() ? 1 : 0;
  } else if (m == "showRewardVideoAd") {
    ads_->ShowVideo(Str(args, 0));
  } else if (m == "trackEvent") {
    TrackEvent(Str(args, 0), Str(args, 1));
  } else if (m == "scheduleNotification") {
    // The alert falls at scheduledAt + delaySeconds: 60 s asked for at time 12.5 means 72.5.
    notifications_.push_back({Int(args, 0), Str(args, 1), Str(args, 2), Int(args, 3), time_});
    WriteNotifications();
  } else if (m == "unscheduleNotification") {
    // Cancels everything at once; the file is then rewritten as an empty list, not deleted.
    notifications_.clear();
    WriteNotifications();
  } else if (m == "getVersion") {
    answer.text = POMELIX_VERSION;
  }
  // Everything else (device queries answering 0 or "", vibration, review, mail, sharing,
  // market, login tracking) is fully handled by the call's log line.
  return answer;
}

void StandInSdk::TrackEvent(const std::string& name, const std::string& params) {
  analytics_.push_back({name, params, time_});
  if (dataDir_.empty()) return;

  nlohmann::json line{{"time", time_}, {"event", name}};
  nlohmann::json parsed = JsonText::Parse(params);
  if (parsed.is_discarded()) {
    Log::Warn("java: trackEvent " + Log::Excerpt(name) + ": parameters are not JSON, stored as text: " + Log::Excerpt(params));
    line["params"] = params;
  } else {
    // Valid JSON is nested as a value, not as quoted text: event "win" at 2.5 s with {"level":3}
    // becomes {"event":"win","params":{"level":3},"time":2.5}.
    line["params"] = std::move(parsed);
  }

  const std::filesystem::path path = dataDir_ / kAnalyticsFile;
  // The stream stays open between events, so this block runs for the first event and again after a
  // failure.
  if (!analyticsFile_.is_open()) {
    // Opening a FIFO for writing waits for a reader: only a regular file (or none yet) is opened.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      if (!analyticsFileFailed_) Log::Error("java: " + path.string() + " is not a regular file; events stay in memory");
      analyticsFileFailed_ = true;
      return;
    }
    // Append mode keeps the lines of earlier runs. A failed open is not tested here; it makes the
    // write below fail and is reported there.
    analyticsFile_.open(path, std::ios::app);
  }
  analyticsFile_ << Dump(line) << '\n';
  // Without the flush a full disk could go unnoticed until a later event, because the line might
  // still sit in the stream's buffer.
  analyticsFile_.flush();
  if (!analyticsFile_) {
    if (!analyticsFileFailed_) Log::Error("java: cannot append to " + path.string() + "; events stay in memory");
    analyticsFileFailed_ = true;
    // Closing makes the next event try to open the file again; events missed meanwhile stay in
    // analytics_ and are not written later.
    analyticsFile_.close();
    analyticsFile_.clear();
  } else {
    analyticsFileFailed_ = false;
  }
}

// Rewrites the whole list on every change, so the file mirrors notifications_ after each
// successful call.
void StandInSdk::WriteNotifications() {
  if (dataDir_.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const StandInNotification& n : notifications_) {
    list.push_back({{"delaySeconds", n.delaySeconds}, {"alertText", n.alertText}, {"alertAction", n.alertAction},
        {"badgeNumber", n.badgeNumber}, {"scheduledAt", n.scheduledAt}});
  }
  // Write beside the file and rename over it, so a reader never sees half a list.
  const std::filesystem::path path = dataDir_ / kNotificationsFile;
  std::filesystem::path temp = path;
  temp += ".tmp";
  std::error_code error;
  // Whatever is left in the temporary's place (a FIFO would block the open) goes first.
  std::filesystem::remove(temp, error);
  {
    // The inner block ends the stream's life, and so closes the file, before the rename.
    std::ofstream out(temp, std::ios::trunc);
    out << Dump(list, 2) << '\n';
    out.flush();
    if (!out) {
      Log::Error("java: cannot write " + temp.string() + "; notifications stay in memory");
      // Leaving before the rename keeps the previous list in place.
      return;
    }
  }
  std::filesystem::rename(temp, path, error);
  if (error) Log::Error("java: cannot replace " + path.string() + ": " + error.message());
}

}  // namespace engine
