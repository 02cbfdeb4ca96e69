/*
 * Times the frames of a run and writes what it finds as JSON lines. The main loop brackets a frame
 * with BeginFrame and EndFrame; in between, the system hooks time the rendering and look for a
 * requested scene load. EndFrame then passes the frame's figures to WatchLevel, which follows the
 * current view from its start prompt to its end, and to WatchPlayer. Per-play histograms are
 * merged by level id when a play ends and come out once more in Close.
 */
#include "app/RunMetrics.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/PlayerMan.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/storage/Prefs.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/PomelixGameView.h"

namespace pomelix_app {

using Pomelix::GameStep;

namespace {

// The first call fixes the time and later calls return the same one, so the start-up figures
// depend on NoteProcessStart running early.
RunMetrics::Clock::time_point& ProcessStart() {
  static RunMetrics::Clock::time_point start = RunMetrics::Clock::now();
  return start;
}

double Ms(RunMetrics::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Wall-clock time, because the steady clock used for the durations has no epoch that another
// process could compare with.
int64_t EpochMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// VmRSS and VmHWM of this process in kB (0 when /proc is not there).
void Memory(long& rssKb, long& peakKb) {
  rssKb = peakKb = 0;
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The label is six characters long, hence the + 6; strtol skips the blanks after it and stops
    // at the unit.
    if (line.rfind("VmRSS:", 0) == 0) rssKb = std::strtol(line.c_str() + 6, nullptr, 10);
    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::strtol(line.c_str() + 6, nullptr, 10);
  }
}

// Keeps three decimals, that is whole microseconds: 16.66667 becomes 16.667.
double Rounded(double ms) { return std::round(ms * 1000.0) / 1000.0; }

}  // namespace

void RunMetrics::NoteProcessStart() { (void)ProcessStart(); }

RunMetrics::RunMetrics(const std::string& file, int stopAfterLevels) : file_(file), stopAfterLevels_(stopAfterLevels) {
  // Without a file ok_ stays true and the counting goes on, so stopping after a number of levels
  // works with no output.
  if (file.empty()) return;
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) {
    ok_ = false;
    engine::Log::Error("metrics: cannot write " + file + ": " + std::strerror(errno));
  }
}

RunMetrics::~RunMetrics() { Close(); }

bool RunMetrics::Close() {
  // Also the way out when no file was asked for or opening it failed; ok_ tells these cases apart.
  if (!out_) return ok_;
  long rss = 0, peak = 0;
  Memory(rss, peak);
  // Running frames of every play of a level pooled, so that its percentiles are over all of them.
  nlohmann::json byLevel = nlohmann::json::object();
  for (const auto& [id, pooled] : byLevel_) {
    byLevel[std::to_string(id)] = {{"frameMs", pooled.frame.ToJson()}, {"renderMs", pooled.render.ToJson()},
                                   {"botMs", pooled.bot.ToJson()}, {"plays", pooled.plays}};
  }
  Write({{"event", "end"}, {"frames", frames_}, {"levels", levelsEnded_}, {"frameMs", allFrames_.ToJson()},
         {"byLevel", byLevel}, {"rssKb", rss}, {"peakKb", peak}});
  std::FILE* out = out_;
  out_ = nullptr;
  if (std::fclose(out) != 0 && ok_) Failed();
  return ok_;
}

void RunMetrics::Write(const nlohmann::json& event) {
  if (!out_) return;
  const std::string line = event.dump();
  // A failed write closes the file and clears out_, so later events return at the top instead of
  // logging the same error again.
  if (std::fprintf(out_, "%s\n", line.c_str()) < 0 || std::fflush(out_) != 0) {
    Failed();
    std::fclose(out_);
    out_ = nullptr;
  }
}

void RunMetrics::Failed() {
  ok_ = false;
  engine::Log::Error("metrics: cannot write " + file_ + ": " + std::strerror(errno));
  // A run whose measurements are lost has nothing left to measure; an earlier failure's status stays.
  if (!engine::Engine::Exists()) return;
  engine::Engine& e = engine::Engine::Get();
  // A pending quit with status 0 is turned into status 1, while a nonzero status already set is
  // kept.
  if (!e.quitRequested() || e.exitCode() == 0) e.RequestQuit(1);
}

// Called from several stages of the frame, so that the time is taken at the first stage that sees
// the request. Until WatchLevel clears pending_, further requests change neither the time nor the
// name.
void RunMetrics::NotePending() {
  if (pending_) return;
  const std::string& name = engine::Engine::Get().scenes().pendingScene();
  if (name.empty()) return;
  pending_ = true;
  pendingName_ = name;
  requested_ = Clock::now();
}

void RunMetrics::BeginFrame() {
  frameStart_ = Clock::now();
  // frames_ is raised in EndFrame, so it is 0 only in the first frame.
  if (frames_ == 0) setupMs_ = Ms(frameStart_ - ProcessStart());
  renderMs_ = 0;
  botMs_ = 0;
}

void RunMetrics::OnPreRender() {
  NotePending();
  renderStart_ = Clock::now();
}

void RunMetrics::OnRender() { renderMs_ = Ms(Clock::now() - renderStart_); }

void RunMetrics::EndFrame() {
  const Clock::time_point end = Clock::now();
  ++frames_;
  // With 20 ms between the two marks and 4 ms reported through AddBotMs, the frame counts as 16
  // ms.
  const double frameMs = Ms(end - frameStart_) - botMs_;
  allFrames_.Add(frameMs);
  // Must come before WatchLevel, which writes this list: the frame that turns interactive is then
  // its last entry.
  if (!interactiveSeen_) firstFrames_.push_back(frameMs);
  WatchLevel(Pomelix::PomelixGameView::Current(), frameMs, renderMs_);
  WatchPlayer();
}

void RunMetrics::WatchLevel(Pomelix::PomelixGameView* view, double frameMs, double renderMs) {
  if (!view) return;
  // A different view means a new play: the per-play flags and histograms start afresh, while the
  // pooled ones in byLevel_ stay.
  if (view_.get() != view) {
    view_ = view;
    viewReady_ = false;
    ended_ = false;
    frame_.Clear();
    render_.Clear();
    bot_.Clear();
  }
  // Both conditions are needed: the level object is read just below, and the step shows that the
  // game waits for the player. viewReady_ lets this happen once per view.
  if (!viewReady_ && view->level() && view->gameStep == GameStep::TapToStart) {
    viewReady_ = true;
    const Clock::time_point now = Clock::now();
    std::vector<engine::Collider*> colliders;
    view->level()->sceneObject().GetComponentsInChildren(colliders, true);
    colliders_ = colliders.size();
    const int id = view->config ? view->config->id : 0;
    // The first level of the run gives "interactive" even if a scene load was pending; "reload" is
    // written only for later ones, and only when a request was noted.
    if (!interactiveSeen_) {
      interactiveSeen_ = true;
      nlohmann::json frames = nlohmann::json::array();
      for (double ms : firstFrames_) frames.push_back(Rounded(ms));
      Write({{"event", "interactive"}, {"level", id}, {"frame", frames_}, {"sinceMainMs", Rounded(Ms(now - ProcessStart()))},
             {"setupMs", Rounded(setupMs_)}, {"framesMs", frames}, {"epochUs", EpochMicros()}});
    } else if (pending_) {
      Write({{"event", "reload"}, {"level", id}, {"scene", pendingName_}, {"ms", Rounded(Ms(now - requested_))}});
    }
    pending_ = false;
  }
  // Frames spent waiting for the swipe or after the end stay out of the level's histograms; they
  // count in allFrames_ alone.
  if (view->gameStep == GameStep::Start) {
    frame_.Add(frameMs);
    render_.Add(renderMs);
    bot_.Add(botMs_);
  }
  // ended_ keeps a play from being counted again in each frame that the end step lasts. Win is
  // reported as won, End as lost.
  if (!ended_ && (view->gameStep == GameStep::Win || view->gameStep == GameStep::End)) {
    ended_ = true;
    ++levelsEnded_;
    // A view without a config is pooled under id 0, the same id its events carry.
    Pooled& pooled = byLevel_[view->config ? view->config->id : 0];
    ++pooled.plays;
    pooled.frame.Merge(frame_);
    pooled.render.Merge(render_);
    pooled.bot.Merge(bot_);
    long rss = 0, peak = 0;
    Memory(rss, peak);
    Write({{"event", "level"},
           {"played", levelsEnded_},
           {"level", view->config ? view->config->id : 0},
           {"outcome", view->gameStep == GameStep::Win ? "won" : "lost"},
           {"colliders", colliders_},
           {"frameMs", frame_.ToJson()},
           {"renderMs", render_.ToJson()},
           {"botMs", bot_.ToJson()},
           {"rssKb", rss},
           {"peakKb", peak}});
    // A negative limit never stops the run. The test runs only when a level ends, so with a limit
    // of 3 the quit is requested in the frame that ends the third.
    if (stopAfterLevels_ >= 0 && levelsEnded_ >= stopAfterLevels_) {
      engine::Log::Info("metrics: " + std::to_string(levelsEnded_) + " levels played, stopping");
      engine::Engine::Get().RequestQuit(0);
    }
  }
}

void RunMetrics::WatchPlayer() {
  if (!out_ || !Pomelix::PlayerMan::HasInstance()) return;
  const Pomelix::PlayerMan* pm = Pomelix::PlayerMan::Instance();
  if (!pm->inited()) return;
  // Memory serves only as the cheap trigger here, sparing a read and parse of the store in frames
  // without a change. Both remembered values start at -1, so a first record with other values is
  // written too.
  if (pm->player.level == lastLevel_ && pm->player.diamonds == lastDiamonds_) return;
  lastLevel_ = pm->player.level;
  lastDiamonds_ = pm->player.diamonds;
  // What the store holds, not what memory says: a failed write must not look saved.
  const nlohmann::json stored = engine::JsonText::Parse(engine::Prefs::GetString(Pomelix::PlayerMan::PLAYER_KEY));
  nlohmann::json event = {{"event", "player"}, {"frame", frames_}};
  // A missing key, or a stored text that is not an object, is written as null.
  event["level"] = stored.is_object() && stored.contains("level") ? stored["level"] : nlohmann::json();
  event["diamonds"] = stored.is_object() && stored.contains("diamonds") ? stored["diamonds"] : nlohmann::json();
  Write(event);
}

}  // namespace pomelix_app
