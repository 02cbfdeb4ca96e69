#pragma once
// [SECTION] SideCut: the side cut's decision — which part of the body a side obstacle leaves and
// where the cut goes. Pure: extents in, decision out, no scene.

namespace Pomelix {

/// A side obstacle against the body, both given by their x centre and width in world units.
/// The body narrower than kMinWidthRatio of its start width loses; otherwise the larger part
/// beside the obstacle survives (the left one on a tie) when it is wider than kMinPartRatio of
/// the start width, and the cut goes kCutMargin outside the obstacle on that side.
struct SideCut {
  static constexpr float kMinWidthRatio = 0.2f;  // share of the start width below which a body loses
  static constexpr float kMinPartRatio = 0.1f;   // share of the start width a surviving part must exceed
  static constexpr float kCutMargin = 0.01f;     // world units the new edge stays outside the obstacle

  enum class Result {
    TooNarrow,  // the body was already too narrow: it loses, nothing is cut
    NoPart,     // neither part beside the obstacle is wide enough: it loses, nothing is cut
    KeepLeft,   // the part left of the obstacle survives
    KeepRight,  // the part right of the obstacle survives
  };

  Result result = Result::TooNarrow;
  float cutX = 0;  // world x of the cut plane; meaningful when a part survives

  /// True when the obstacle ends the level instead of cutting.
  bool Loses() const { return result == Result::TooNarrow || result == Result::NoPart; }

  /// The decision for a body at bodyCenterX, bodyWidth wide, against an obstacle at
  /// obstacleCenterX, obstacleWidth wide; startWidth is the body's width when the level began.
  static SideCut Decide(float bodyCenterX, float bodyWidth, float obstacleCenterX, float obstacleWidth,
                        float startWidth);
};

}  // namespace Pomelix
