/*
 * Works on x extents alone: after the width test, the body's overhang on each side of the obstacle
 * is compared, and the larger one decides.
 */
#include "gameplay/SideCut.h"

namespace Pomelix {

SideCut SideCut::Decide(float bodyCenterX, float bodyWidth, float obstacleCenterX, float obstacleWidth,
                        float startWidth) {
  if (bodyWidth < kMinWidthRatio * startWidth) return {Result::TooNarrow, 0};
  const float pMin = bodyCenterX - bodyWidth / 2, pMax = bodyCenterX + bodyWidth / 2;
  const float oMin = obstacleCenterX - obstacleWidth / 2, oMax = obstacleCenterX + obstacleWidth / 2;
  const float left = oMin - pMin;   // body left of the obstacle
  const float right = pMax - oMax;  // body right of it
  const float minPart = kMinPartRatio * startWidth;
  // Body -1..1, obstacle 0.3..0.7, start width 2: left 1.3 beats right 0.3 and 0.2, cut at 0.29.
  if (left >= right && left > minPart) return {Result::KeepLeft, oMin - kCutMargin};
  if (right >= left && right > minPart) return {Result::KeepRight, oMax + kCutMargin};
  return {Result::NoPart, 0};
}

}  // namespace Pomelix
