/*
 * Plays the mystery dialog from its claim button through the video to the reward dialog and its OK
 * button. It runs once with skins left to win and once with all of them owned, and checks the
 * reward, the worn skin and that the end callback comes exactly once.
 */
#include <gtest/gtest.h>

#include "screens/GetItemComponent.h"
#include "screens/PomelixMysteryComponent.h"
#include "tests/screens/ScreensFixture.h"

using screenstest::ScreensFixture;

namespace {

class Mystery : public ScreensFixture {};

}  // namespace

TEST_F(Mystery, ItsVideoGivesALockedSkinOrAThousandDiamondsWhenNoneIsLeft) {
  struct Row {
    const char* why;
    bool allOwned;
    int diamonds;
  };
  const Row rows[] = {{"a skin is left: it is given", false, 0}, {"every skin owned: 1000 diamonds", true, 1000}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    UseSdk(engine::StandInAdMode::Ready);
    // Skins claimed here stay claimed, so this row has to come after the one that needs a locked
    // skin.
    if (row.allOwned) {
      for (const auto& s : Pomelix::ConfigMan::Instance()->skinConfigs) Pomelix::PlayerMan::Instance()->SetClaimedSkin(s->id);
    }
    const int skinBefore = Player().currentSkinId;
    int ended = 0;
    PomelixMysteryComponent::CreateAndPop(60, [&] { ++ended; });
    EXPECT_EQ(TextAt("Canvas/MysteryView/Bar/Percent"), "60%");
    Seconds(0.3);
    Click("Canvas/MysteryView/BtnClaim");
    ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }));
    const std::string text = TextAt("Canvas/GetItemView/Count");
    EXPECT_EQ(text, row.allOwned ? "mystery_reward\n+1000" : "mystery_reward");
    EXPECT_EQ(Player().currentSkinId != skinBefore, !row.allOwned) << "a new skin is worn at once";
    Seconds(0.3);
    Click("Canvas/GetItemView/BtnOk");
    // A total, not a gain. It works because the first row gives a skin and no diamonds, so the
    // second starts from 0.
    EXPECT_EQ(Player().diamonds, row.diamonds);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(Stack().empty());
    Seconds(1.2);
  }
}
