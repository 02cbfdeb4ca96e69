#pragma once
// [SECTION] TweenSystem: owns and advances every tween, once per frame after routines.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/System.h"

namespace engine {

namespace detail {
struct TweenNode;
}

class TweenSystem : public System {
 public:
  TweenSystem();
  ~TweenSystem() override;
  /// The engine's tween system (added to the engine on first use).
  static TweenSystem& Instance();

  void OnTweens() override;
  /// Advances every tween by explicit times (tests drive it directly at times).
  void Advance(double scaledSeconds, double unscaledSeconds);

  // Used by the handles.
  detail::TweenNode* Find(uint64_t id) const;
  uint64_t Add(std::unique_ptr<detail::TweenNode> node);
  std::unique_ptr<detail::TweenNode> TakeTopLevel(uint64_t id);
  void Index(detail::TweenNode& node);
  void Unindex(detail::TweenNode& node);
  void KillAll(bool complete);
  void KillTweensOf(uint64_t objectKey, bool complete);
  size_t ActiveCount() const;
  uint64_t NextId() { return nextId_++; }

 private:
  std::vector<std::unique_ptr<detail::TweenNode>> top_;
  std::unordered_map<uint64_t, detail::TweenNode*> index_;
  uint64_t nextId_ = 1;
  bool updating_ = false;
};

}  // namespace engine
