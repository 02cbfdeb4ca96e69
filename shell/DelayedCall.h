#pragma once
// [SECTION] DelayedCall: calls the methods bound in a scene once, a while after it starts.

#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/Callback.h"
#include "engine/templates/Field.h"

/// Scene content that needs something to run once at start ("start the game after the splash").
class DelayedCall : public engine::Component {
 public:
  float delay = 0;            // s of game time after the first frame; 0 = at once
  engine::CallList onTimeout;  // called once, in order

  /// Starts the wait; the calls run delay seconds later (at once for 0).
  void OnStart() override;

  static constexpr auto Fields =
      std::tuple{engine::Field("delay", &DelayedCall::delay), engine::Field("onTimeout", &DelayedCall::onTimeout)};

 private:
  engine::Routine Run();
};
