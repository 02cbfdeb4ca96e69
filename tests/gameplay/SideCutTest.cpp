// The side cut's decision on its own: which part of the body a side obstacle leaves and where the
// cut goes, from the extents alone.

#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/SideCut.h"

using Pomelix::SideCut;
using Result = SideCut::Result;

namespace {

struct Case {
  const char* why;
  float bodyCenter, bodyWidth;          // world x and width of the body
  float obstacleCenter, obstacleWidth;  // world x and width of the obstacle
  float startWidth;                     // the body's width at the start of the level
  Result result;
  float cutX;                           // checked when a part survives
};

// A body 2 wide at x = 0 (from -1 to 1) that started 2 wide, unless a row says otherwise.
const Case kCases[] = {
    {"an obstacle over the right edge leaves the left part, cut just left of it",
     0, 2, 0.8f, 0.6f, 2, Result::KeepLeft, 0.5f - SideCut::kCutMargin},
    {"an obstacle over the left edge leaves the right part, cut just right of it",
     0, 2, -0.8f, 0.6f, 2, Result::KeepRight, -0.5f + SideCut::kCutMargin},
    {"equal parts: the left one survives", 0, 2, 0, 0.4f, 2, Result::KeepLeft, -0.2f - SideCut::kCutMargin},
    {"an obstacle beyond the body's right side still cuts, outside the body", 0, 2, 1.5f, 0.4f, 2, Result::KeepLeft,
     1.3f - SideCut::kCutMargin},
    {"the larger part wins even when it is the right one", 0, 2, -0.3f, 0.2f, 2, Result::KeepRight,
     -0.2f + SideCut::kCutMargin},
    {"a body narrower than a fifth of its start loses before any cut", 0, 0.39f, 0.15f, 0.05f, 2, Result::TooNarrow, 0},
    {"exactly a fifth is not too narrow", 0, 0.4f, 0.15f, 0.05f, 2, Result::KeepLeft, 0.125f - SideCut::kCutMargin},
    {"an obstacle wider than the body leaves no part", 0, 2, 0, 2.4f, 2, Result::NoPart, 0},
    {"both parts under a tenth of the start width: no part is wide enough", 0, 0.5f, 0, 0.125f, 2, Result::NoPart, 0},
    {"the larger part over a tenth survives though the other is thinner", 0, 0.5f, 0.03125f, 0.0625f, 2,
     Result::KeepLeft, 0.0f - SideCut::kCutMargin},
    {"the start width, not the current one, sets both limits", 0, 1, 0.3f, 0.2f, 10, Result::TooNarrow, 0},
};

}  // namespace

TEST(SideCut, DecidesTheSurvivingPartAndTheCut) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    const SideCut cut = SideCut::Decide(c.bodyCenter, c.bodyWidth, c.obstacleCenter, c.obstacleWidth, c.startWidth);
    EXPECT_EQ(cut.result, c.result);
    EXPECT_EQ(cut.Loses(), c.result == Result::TooNarrow || c.result == Result::NoPart);
    if (!cut.Loses()) {
      EXPECT_NEAR(cut.cutX, c.cutX, 1e-5f);
    }
  }
}

TEST(SideCut, TheCutLeavesTheSurvivingPartClearOfTheObstacle) {
  // Whatever the overlap, the kept part ends kCutMargin before the obstacle's near edge.
  for (float obstacle = -1.2f; obstacle <= 1.2f; obstacle += 0.05f) {
    SCOPED_TRACE(obstacle);
    const SideCut cut = SideCut::Decide(0, 2, obstacle, 0.3f, 2);
    if (cut.result == Result::KeepLeft) {
      EXPECT_NEAR(obstacle - 0.15f - cut.cutX, SideCut::kCutMargin, 1e-5f);
    } else if (cut.result == Result::KeepRight) {
      EXPECT_NEAR(cut.cutX - (obstacle + 0.15f), SideCut::kCutMargin, 1e-5f);
    } else {
      ADD_FAILURE() << "a 2-wide body against a 0.3-wide obstacle always keeps a part";
    }
  }
}
