#pragma once
// [SECTION] RunMetrics: measurements of a whole run of the game (--metrics FILE, --levels N).
//
// Quiet unless asked for. Written as JSON lines, one event a line, flushed at once, so a run that
// is killed keeps everything it had said:
//   {"event":"interactive", ...}  the first frame of a level waiting for the start swipe
//   {"event":"reload", ...}       from a scene load request to the next such frame
//   {"event":"level", ...}        a level ended: frame times of its running frames, memory
//   {"event":"player", ...}       the stored player record's level or diamonds changed
//   {"event":"end", ...}          the run stopped normally; frame times pooled by level

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/FrameHistogram.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace Pomelix {
class PomelixGameView;
}

namespace pomelix_app {

class RunMetrics : public engine::System {
 public:
  using Clock = std::chrono::steady_clock;

  /// Call first thing in main: the start-up figures count from here.
  static void NoteProcessStart();

  /// file: where the events go ("" writes none); stopAfterLevels: quit (exit 0) once that many
  /// levels have ended, won or lost (-1: never).
  RunMetrics(const std::string& file, int stopAfterLevels);
  ~RunMetrics() override;

  /// False when the file could not be created or written (logged; a write error also ends the run
  /// with status 1).
  bool ok() const { return ok_; }
  /// Writes the "end" event and closes the file; false (logged) when anything could not be written.
  /// Call before the engine shuts down; the destructor does it otherwise. Repeating it changes nothing.
  bool Close();

  /// Around each Engine::RunFrame call of the main loop.
  void BeginFrame();
  void EndFrame();
  /// Time the bot spent this frame, kept out of the frame's own cost (ms).
  void AddBotMs(double ms) { botMs_ += ms; }

  void OnInput() override { NotePending(); }
  void OnFixedStep(float) override { NotePending(); }
  void OnTweens() override { NotePending(); }
  void OnPreRender() override;
  void OnRender() override;
  void OnEndFrame() override { NotePending(); }

 private:
  void NotePending();
  void Write(const nlohmann::json& event);
  void Failed();
  void WatchLevel(Pomelix::PomelixGameView* view, double frameMs, double renderMs);
  void WatchPlayer();

  std::string file_;
  std::FILE* out_ = nullptr;
  bool ok_ = true;
  int stopAfterLevels_;
  Clock::time_point frameStart_;
  Clock::time_point renderStart_;
  double renderMs_ = 0;        // this frame's OnPreRender..OnRender of the last systems
  double botMs_ = 0;           // this frame's bot time
  bool pending_ = false;       // a scene load has been requested and its level is not up yet
  Clock::time_point requested_;
  std::string pendingName_;
  bool interactiveSeen_ = false;
  engine::Ref<Pomelix::PomelixGameView> view_;  // the level being watched
  bool viewReady_ = false;     // its first interactive frame has been counted
  bool ended_ = false;         // its end has been written
  size_t colliders_ = 0;       // in its level when it became interactive
  int levelsEnded_ = 0;
  FrameHistogram frame_, render_, bot_;  // running frames of the current level
  FrameHistogram allFrames_;             // every frame of the run
  std::vector<double> firstFrames_;      // ms of the frames up to the first interactive one
  struct Pooled {
    FrameHistogram frame, render, bot;
    int plays = 0;
  };
  std::map<int, Pooled> byLevel_;  // running frames of every ended play, by level id
  int lastLevel_ = -1;
  int lastDiamonds_ = -1;
  long frames_ = 0;
  double setupMs_ = 0;           // main() to the first frame
};

}  // namespace pomelix_app
