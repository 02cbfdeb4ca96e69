// The level view's states, touch steering and the start swipe, on the real game scene.

#include <gtest/gtest.h>

#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using Pomelix::GameStep;
using Pomelix::PomelixGameView;

namespace {

class GameView : public GameplayFixture {};

TEST_F(GameView, CreationBuildsTheBodyAndTheLevelAndWaits) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->gameStep, GameStep::TapToStart);
  ASSERT_TRUE(v->player);
  EXPECT_NEAR(v->playerStartWidth, 1.2f, 0.01f);  // the apple
  EXPECT_FLOAT_EQ(v->GameMoveSpeed, 12.0f);       // the level's 10 + 2
  EXPECT_FLOAT_EQ(v->moveTotalDistance, 60.0f);   // the finish of test level 1
  ASSERT_TRUE(v->level());
}

}  // namespace
