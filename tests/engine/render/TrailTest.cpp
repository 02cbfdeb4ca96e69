#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

class Trails : public RenderFixture {
 protected:
  void SetUp() override {
    StartNull();
    SceneObject* o = SceneObject::Create("Body");
    trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
  }
  // One frame with the body moved forward by step.
  void Step(float step = 0.5f) {
    Transform& t = trail->transform();
    t.SetPosition(t.position() + glm::vec3(0, 0, step));
    Engine::Get().RunFrame(1.0f / 60.0f);
  }
  TrailRenderer* trail = nullptr;
};

TEST_F(Trails, RecordsPositionsAndForgetsThemAfterTime) {
  trail->time = 0.51f;  // keeps the expiry clear of frame boundaries
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(trail->positionCount(), 10);
  EXPECT_NEAR(trail->GetPosition(9).z, 5.0f, 1e-5f) << "the newest point is the body";
  EXPECT_NEAR(trail->GetPosition(0).z, 0.5f, 1e-5f);
  for (int i = 0; i < 40; ++i) Step();  // 50 frames: points older than 0.51 s (30 frames) are gone
  EXPECT_EQ(trail->positionCount(), 31);
  EXPECT_NEAR(trail->GetPosition(0).z, 10.0f, 1e-4f);
}

TEST_F(Trails, SmallMovesDoNotAddPointsButTheHeadFollows) {
  Step(1.0f);
  Step(0.03f);
  Step(0.03f);
  EXPECT_EQ(trail->positionCount(), 2) << "one recorded point plus the live head";
  EXPECT_NEAR(trail->GetPosition(1).z, 1.06f, 1e-5f);
  Step(0.05f);  // 0.11 from the recorded point: recorded now
  EXPECT_EQ(trail->positionCount(), 2);
  EXPECT_NEAR(trail->GetPosition(1).z, 1.11f, 1e-5f);
}

TEST_F(Trails, StopsEmittingAndClears) {
  for (int i = 0; i < 5; ++i) Step();
  trail->emitting = false;
  Step();
  EXPECT_EQ(trail->positionCount(), 5) << "not emitting: no new points, the old ones stay";
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_EQ(trail->positionCount(), 0) << "and fade away after time";
  trail->emitting = true;
  for (int i = 0; i < 5; ++i) Step();
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

// The game recolours trails in code: read the gradient's keys, change them, store them back.
TEST_F(Trails, ColourKeysChangedInCodeReachTheRibbon) {
  for (int i = 0; i < 30; ++i) Step(0.2f);
  Gradient g = trail->colorGradient;
  std::vector<GradientColorKey> colors = g.colorKeys();
  ASSERT_EQ(colors.size(), 2u);
  colors[0].color = Color(1, 0, 0);          // at the body
  colors[1].color = Color(0, 0, 1);          // where points expire
  std::vector<GradientAlphaKey> alphas = g.alphaKeys();
  alphas[1].alpha = 0.0f;
  g.SetKeys(colors, alphas);
  trail->colorGradient = g;
  EXPECT_EQ(trail->colorGradient.colorKeys()[0].color, Color(1, 0, 0));
  EXPECT_EQ(trail->colorGradient.alphaKeys()[1].alpha, 0.0f);

  DynamicGeometry geo;
  ViewInfo view;
  view.position = {5, 5, 0};
  const uint32_t indices = trail->BuildGeometry(view, geo);
  ASSERT_EQ(indices, static_cast<uint32_t>((trail->positionCount() - 1) * 6));
  // Vertices come newest first: the first pair sits at the body and is red and opaque.
  EXPECT_EQ(geo.vertices[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(geo.vertices[1].color, glm::vec4(1, 0, 0, 1));
  // The oldest pair is 29 frames old out of 30: almost blue, almost transparent.
  const glm::vec4 tail = geo.vertices.back().color;
  EXPECT_GT(tail.b, 0.9f);
  EXPECT_LT(tail.r, 0.1f);
  EXPECT_LT(tail.a, 0.1f);
}

TEST_F(Trails, WidthFollowsTheCurveOverLifetime) {
  trail->widthMultiplier = 2.0f;
  trail->widthCurve = AnimationCurve::Linear(0, 1, 1, 0);  // full at the body, nothing at the end
  for (int i = 0; i < 30; ++i) Step(0.2f);
  DynamicGeometry geo;
  ViewInfo view;
  view.position = {0, 10, 0};
  trail->BuildGeometry(view, geo);
  const float head = glm::distance(geo.vertices[0].position, geo.vertices[1].position);
  const size_t n = geo.vertices.size();
  const float tail = glm::distance(geo.vertices[n - 2].position, geo.vertices[n - 1].position);
  EXPECT_NEAR(head, 2.0f, 1e-3f);
  EXPECT_LT(tail, 0.1f);
}

// A trail on the ground lies flat whatever the camera does; a view-facing one turns to the camera.
TEST_F(Trails, AlignmentChoosesWhichWayTheRibbonFaces) {
  for (int i = 0; i < 10; ++i) Step(0.2f);  // along +z
  DynamicGeometry geo;
  ViewInfo view;
  view.position = {3, 0.5f, 1};  // low, off to the side
  trail->alignment = LineAlignment::TransformY;
  trail->BuildGeometry(view, geo);
  for (const RenderVertex& v : geo.vertices) EXPECT_NEAR(v.position.y, 0.0f, 1e-5f) << "flat on the ground";
  geo.Clear();
  trail->alignment = LineAlignment::View;
  trail->BuildGeometry(view, geo);
  const glm::vec3 across = geo.vertices[1].position - geo.vertices[0].position;
  EXPECT_GT(std::abs(across.y), 0.1f) << "tilted up towards the low camera";
  EXPECT_NEAR(glm::dot(across, glm::vec3(0, 0, 1)), 0.0f, 1e-4f) << "still across the direction of travel";
}

}  // namespace
