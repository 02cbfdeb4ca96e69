/*
 * Checks easing curves by value, and tweens and sequences by running the engine a known number of
 * frames and looking at the result. Frames advance 1/60 s each, so durations convert directly: 0.5
 * s is 30 frames. Tweens are advanced by the TweenSystem that the fixture adds to the engine, so
 * they move only while frames run. Frame counts within a test add up, and each check depends on
 * the ones run before it.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

// Gives each test a new engine with a TweenSystem, so no tween from one test is still running in
// the next.
class Tweens : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Create();
    Engine::Get().AddSystem<TweenSystem>();
  }
  void TearDown() override { Engine::Shutdown(); }
  void Frames(int n) { Engine::Get().RunFrames(n); }
};

}  // namespace

TEST(EaseTest, StandardFormulas) {
  struct Row {
    Ease ease;
    float t, want;
  };
  const Row rows[] = {
      {Ease::Linear, 0.5f, 0.5f},      {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::InQuart, 0.5f, 0.0625f},  {Ease::OutElastic, 1.0f, 1.0f},
      {Ease::OutElastic, 0.0f, 0.0f},  {Ease::OutElastic, 0.075f, 0.5f + 0.5f * 0.0f + 0.5f - 0.3535534f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.ease));
    if (r.ease == Ease::OutElastic && r.t == 0.075f) {
      // 2^(-0.75) * sin(0) + 1: the first crossing of 1 after the start.
      EXPECT_NEAR(Evaluate(r.ease, r.t), 1.0f, 1e-5f);
    } else {
      EXPECT_NEAR(Evaluate(r.ease, r.t), r.want, 1e-6f);
    }
  }
  // Going above 1 before settling is what sets this curve apart, so callers must not assume
  // results stay within 0 to 1.
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.2f), 1.0f);  // it overshoots
}

TEST_F(Tweens, SequenceOfIntervalsAndCallbacksFiresOnTheRightFrames) {
  Frames(1);  // created during frame 1 -> first advanced in frame 2
  std::vector<uint64_t> fired;
  auto seq = tween::NewSequence();
  seq.AppendInterval(0.5f).AppendCallback([&] { fired.push_back(Time::frameCount()); });
  // Appended steps follow on from the end of the sequence so far: 0.5 + 0.25 puts this callback at
  // 0.75 s. The next one adds no time and shares that moment.
  seq.AppendInterval(0.25f).AppendCallback([&] { fired.push_back(Time::frameCount()); });
  seq.AppendCallback([&] { fired.push_back(Time::frameCount()); });
  Frames(60);
  // 0.5 s = 30 frames after frame 1, 0.75 s = 45 frames; callbacks at one time fire together.
  EXPECT_EQ(fired, (std::vector<uint64_t>{31, 46, 46}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(Tweens, KilledSequenceFiresNothingMore) {
  int calls = 0, completes = 0;
  auto seq = tween::NewSequence();
  seq.AppendInterval(0.1f).AppendCallback([&] { ++calls; }).AppendInterval(0.1f).AppendCallback([&] { ++calls; });
  seq.OnComplete([&] { ++completes; });
  // 8 frames are about 0.133 s, past the first callback at 0.1 s and short of the second at 0.2 s,
  // so the kill falls between them.
  Frames(8);
  EXPECT_EQ(calls, 1);
  seq.Kill();
  Frames(30);
  EXPECT_EQ(calls, 1);
  // Kill() without an argument is not a completion, so OnComplete must stay silent.
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

// Covers both ways a tween can lose its object: the move's own target is destroyed, and the
// sequence, which has no target, is tied to an owner through SetLink.
TEST_F(Tweens, DestroyedTargetOrLinkEndsTweensSilently) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* owner = SceneObject::Create("owner");
  int calls = 0;
  tween::MoveTo(a->transform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
  auto seq = tween::NewSequence().SetLink(owner);
  seq.AppendInterval(0.2f).AppendCallback([&] { ++calls; });
  // 5 frames are about 0.083 s, so neither the move nor the 0.2 s callback has finished when the
  // objects go. The 60 frames afterwards would be enough for both.
  Frames(5);
  Destroy(a);
  Destroy(owner);
  Frames(60);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(Tweens, MoveReachesItsEndExactlyAndStartsFromWhereItIsWhenReached) {
  SceneObject* o = SceneObject::Create("o");
  auto seq = tween::NewSequence();
  seq.Append(tween::MoveTo(o->transform(), {6, 0, 0}, 0.5f).SetEase(Ease::Linear));
  // Built while x is still 0, but its start must be read when its turn comes. With a start of x =
  // 0 taken here, x would be back at 3 halfway through this move; it has to stay at 6 while only y
  // changes.
  seq.Append(tween::MoveTo(o->transform(), {6, 3, 0}, 0.5f).SetEase(Ease::Linear));
  Frames(15);  // created before the first frame: advanced from frame 1 on
  EXPECT_NEAR(o->transform().position().x, 3.0f, 1e-4f);
  Frames(15);
  EXPECT_FLOAT_EQ(o->transform().position().x, 6.0f);
  EXPECT_NEAR(o->transform().position().y, 0.0f, 1e-5f);
  Frames(15);
  EXPECT_NEAR(o->transform().position().x, 6.0f, 1e-5f);  // the second move starts at x = 6
  EXPECT_NEAR(o->transform().position().y, 1.5f, 1e-4f);
  Frames(15);
  EXPECT_EQ(o->transform().position(), glm::vec3(6, 3, 0));
}

// Each check lands on the end of one step, so the easing in between plays no part and an error in
// the timing of any step shows up as a wrong angle.
TEST_F(Tweens, SlamReboundRiseChainHitsItsAnglesOnTime) {
  // A slam: to 90 (InQuad) in 0.3 s, rebound to 80 in 0.15 s, back to 90 in 0.15 s, rest 0.2 s, up in 0.3 s.
  SceneObject* h = SceneObject::Create("hammer");
  auto seq = tween::NewSequence();
  seq.Append(tween::RotateTo(h->transform(), {0, 0, 90}, 0.3f).SetEase(Ease::InQuad));
  seq.Append(tween::RotateTo(h->transform(), {0, 0, 80}, 0.15f));
  seq.Append(tween::RotateTo(h->transform(), {0, 0, 90}, 0.15f));
  seq.AppendInterval(0.2f);
  seq.Append(tween::RotateTo(h->transform(), {0, 0, 0}, 0.3f).SetEase(Ease::OutQuad));
  // 0.3 + 0.15 + 0.15 + 0.2 + 0.3 = 1.1 s, or 66 frames, which the Frames calls below add up to.
  EXPECT_NEAR(seq.Duration(), 1.1f, 1e-5f);
  auto z = [&] { return h->transform().eulerAngles().z; };
  Frames(18);
  EXPECT_NEAR(z(), 90.0f, 1e-2f);
  Frames(9);
  EXPECT_NEAR(z(), 80.0f, 1e-2f);
  // 9 frames turn it back to 90 and 12 more are the 0.2 s rest, which must leave the angle alone.
  Frames(9 + 12);
  EXPECT_NEAR(z(), 90.0f, 1e-2f);
  Frames(18);
  EXPECT_NEAR(z(), 0.0f, 1e-2f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(Tweens, JoinLoopsPauseUnscaledAndCompleteOnKill) {
  SceneObject* o = SceneObject::Create("o");
  // Join: scale runs alongside the move.
  auto seq = tween::NewSequence();
  seq.Append(tween::MoveTo(o->transform(), {1, 0, 0}, 0.2f)).Join(tween::ScaleTo(o->transform(), {2, 2, 2}, 0.2f));
  Frames(12);
  EXPECT_EQ(o->transform().position(), glm::vec3(1, 0, 0));
  EXPECT_EQ(o->transform().localScale(), glm::vec3(2, 2, 2));

  // An endless pulse keeps going until killed; Kill(true) lands on the end values.
  auto pulse = tween::NewSequence();
  pulse.Append(tween::ScaleTo(o->transform(), {1.05f, 1.05f, 1.05f}, 0.2f))
      .Append(tween::ScaleTo(o->transform(), {1, 1, 1}, 0.2f))
      .SetLoops(-1);
  // 600 frames are 10 s, or 25 rounds of the 0.4 s pulse, so a loop count of -1 cannot have been
  // taken as a small number of repeats.
  Frames(600);
  EXPECT_TRUE(pulse.IsActive());
  pulse.Kill(true);
  EXPECT_FALSE(pulse.IsActive());
  EXPECT_NEAR(o->transform().localScale().x, 1.0f, 1e-5f);

  // Paused tweens hold; unscaled ones ignore the time scale.
  float value = 0;
  // The tween works only through the getter and setter, so it can drive a plain local variable;
  // value must outlive it.
  auto f = tween::FloatTo([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f).SetEase(Ease::Linear).SetUnscaled();
  Time::SetTimeScale(0.0f);
  // With the time scale at 0 the unscaled tween still gets 15 frames, 0.25 of its 0.5 s, and
  // reaches 0.5 on a linear curve.
  Frames(15);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  f.Pause();
  // 30 frames would have finished the tween, so an unchanged value shows that Pause holds it.
  Frames(30);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  f.Play();
  Frames(30);
  EXPECT_FLOAT_EQ(value, 1.0f);
  Time::SetTimeScale(1.0f);
}

// The first sequence's callback runs while the system is in the middle of advancing tweens, and it
// kills them all, including the sequence it belongs to. The second sequence would have fired at
// 0.2 s, within the 30 frames.
TEST_F(Tweens, KillAllFromInsideACallbackIsSafe) {
  int later = 0;
  auto a = tween::NewSequence();
  a.AppendInterval(0.1f).AppendCallback([] { tween::KillAll(); });
  auto b = tween::NewSequence();
  b.AppendInterval(0.2f).AppendCallback([&] { ++later; });
  Frames(30);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(tween::ActiveCount(), 0u);
}
