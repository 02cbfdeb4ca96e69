#pragma once
// [SECTION] PopupMan: the counting part of the automatic popups (level results of this run).

#include "shell/SceneSingleton.h"

namespace Pomelix {

/// Counts level results; the popup rules that read the count are not part of this title's flows.
class PopupMan : public SceneSingleton<PopupMan> {
 public:
  int resultCount = 0;  // wins and losses since the process started

  /// One more level result.
  void AddResultCount() { ++resultCount; }
};

}  // namespace Pomelix
