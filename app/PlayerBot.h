#pragma once
// [SECTION] PlayerBot: a bot that plays like a person, to measure how hard the levels are.
//
// It plans with the same path search as the perfect bot, but over what a person knows. It knows
// a thing only once it has shown on screen ahead (in front of the camera, inside the picture,
// nearer than the fog's end, above the ground) and a reaction time has passed (0.2 to 0.3 s,
// drawn per attempt): a block still under the ground, or a wall still in the fog, does not exist
// for it, and one that pops up is dodged late. What it has seen it remembers. It misjudges the
// timing of each moving part by an error drawn per part and keeps clear of where the part may be
// a little before and after its guess (when that leaves no way, it goes for the guess). It sees
// the body's width as the look a reaction time ago showed it, counts in only part of its own
// steering since then (so it overshoots and corrects), aims with a slowly wandering error, and
// steers no faster than a finger comfortably drags.

#include <cstdint>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

#include "app/Autoplay.h"

namespace pomelix_app {

class PlayerBot : public Autoplay {
 public:
  static constexpr float kReactionMin = 0.2f;      // seconds from seeing to acting, drawn per attempt
  static constexpr float kReactionMax = 0.3f;
  static constexpr float kTimingError = 0.05f;     // seconds, spread of the misjudged phase of a moving part
  static constexpr float kTimingDoubt = 0.1f;      // seconds either side of its guess it keeps clear of a moving part
  static constexpr float kAimNoise = 0.05f;        // units, spread of where the finger aims
  static constexpr float kAimWander = 0.4f;        // seconds the aiming error takes to change
  static constexpr float kSteerSpeed = 8.0f;       // units per second the finger moves the body at most
  static constexpr float kRoom = 0.1f;             // units it keeps from blades and holes when it can
  static constexpr float kOwnMotion = 0.75f;       // share of its finger motion since it looked that it counts in
  static constexpr float kMemory = 0.5f;           // seconds of looks kept

  explicit PlayerBot(bool quitWhenDone);

  /// Whether a world box shows on the main camera's picture ahead (a hole counts on the ground).
  static bool OnScreen(const engine::Bounds& box, bool onGround);

 protected:
  void Model(const Pomelix::PomelixGameView& view) override;
  void Steer(Pomelix::PomelixGameView& view) override;
  void OnAttempt() override;

 private:
  /// One look at the screen.
  struct Look {
    double time = 0;                 // game seconds
    engine::Bounds body;             // the body's bounds then
    float travel = 0;                // the finger's motion so far in this attempt then, world units
    std::vector<uint64_t> visible;   // ids of the colliders on screen then, sorted
  };
  static uint64_t IdOf(const TrackThing& t);
  float Gauss();

  std::deque<Look> looks_;
  std::vector<char> doubt_;                     // per entry of things_: a copy kept for the doubt about its timing
  std::unordered_map<uint64_t, float> timing_;  // per moving part seen: its misjudged phase, seconds
  std::unordered_map<uint64_t, bool> seen_;     // per thing: seen at a look the bot has reacted to
  std::mt19937 rng_;
  float reaction_ = 0.25f;   // seconds, this attempt's
  float aim_ = 0;            // the aiming error now, units
  float travel_ = 0;         // the finger's motion so far in this attempt, world units
};

}  // namespace pomelix_app
