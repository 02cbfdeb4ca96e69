#pragma once
// [SECTION] ClearPlayerPreb: wipes the key-value store (development scenes only).

#include "engine/core/Component.h"

/// When first activated, deletes every saved entry: progress, settings, the multi-title record.
class ClearPlayerPreb : public engine::Component {
 public:
  /// Deletes every entry of the key-value store.
  void OnStart() override;
};
