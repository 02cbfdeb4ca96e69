/*
 * Checks gradients and animation curves by their evaluated values alone, with no scene or
 * renderer. Table rows pair a time with its expected result. Both types clamp times outside their
 * keys, but without keys a gradient reads white and a curve reads 0.
 */
#include <gtest/gtest.h>

#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"

using namespace engine;

namespace {

TEST(GradientTest, EvaluatesBetweenKeys) {
  Gradient g;
  // Colour and alpha keys have separate times: at 0.25 the colour is halfway from red to green (at
  // 0.5), while alpha is only a quarter of the way from 1 to 0, so 0.75.
  g.SetKeys({{Color(1, 0, 0), 0.0f}, {Color(0, 0, 1), 1.0f}, {Color(0, 1, 0), 0.5f}},  // unsorted on purpose
            {{1, 0}, {0, 1}});
  struct Row {
    const char* why;
    float t;
    Color expect;
  } rows[] = {
      {"first key", 0, {1, 0, 0, 1}},
      {"between red and green", 0.25f, {0.5f, 0.5f, 0, 0.75f}},
      {"the middle key (sorted in)", 0.5f, {0, 1, 0, 0.5f}},
      {"last key", 1, {0, 0, 1, 0}},
      {"before the start: clamped", -1, {1, 0, 0, 1}},
      {"after the end: clamped", 3, {0, 0, 1, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    const Color c = g.Evaluate(r.t);
    EXPECT_NEAR(c.r, r.expect.r, 1e-5f);
    EXPECT_NEAR(c.g, r.expect.g, 1e-5f);
    EXPECT_NEAR(c.b, r.expect.b, 1e-5f);
    EXPECT_NEAR(c.a, r.expect.a, 1e-5f);
  }
  g.mode = GradientMode::Fixed;
  // Blending would give green 0.4 / 0.5 = 0.8 here, so 0 shows that the mode took effect.
  EXPECT_EQ(g.Evaluate(0.4f).g, 0.0f) << "fixed: the earlier key holds";
}

TEST(GradientTest, EmptyKeysReadAsOpaqueWhite) {
  Gradient g;
  g.SetKeys({}, {});
  EXPECT_EQ(g.Evaluate(0.5f), Color::White());
}

TEST(AnimationCurveTest, EvaluatesKeysAndTangents) {
  // With flat tangents the segment follows 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 =
  // 0.15625, where a straight line would give 0.25.
  struct Row {
    const char* why;
    AnimationCurve curve;
    float t;
    float expect;
  } rows[] = {
      {"default is a constant 1", AnimationCurve(), 0.3f, 1},
      {"linear halfway", AnimationCurve::Linear(0, 2, 1, 4), 0.5f, 3},
      {"clamped before the first key", AnimationCurve::Linear(0, 2, 1, 4), -5, 2},
      {"clamped after the last key", AnimationCurve::Linear(0, 2, 1, 4), 7, 4},
      {"points give straight segments", AnimationCurve::FromPoints({{0, 0}, {1, 1}, {2, 0}}), 1.5f, 0.5f},
      {"flat tangents ease in and out", AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.25f, 0.15625f},
      {"no keys reads zero", AnimationCurve(std::vector<Keyframe>{}), 0.5f, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_NEAR(r.curve.Evaluate(r.t), r.expect, 1e-5f);
  }
  AnimationCurve c = AnimationCurve::Constant(0);
  EXPECT_EQ(c.AddKey({0.5f, 3, 0, 0}), 1) << "inserted between the two keys";
  EXPECT_EQ(c.Evaluate(0.5f), 3);
}

}  // namespace
