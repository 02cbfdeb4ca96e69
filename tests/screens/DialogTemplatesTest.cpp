/*
 * Builds the listed prefabs straight from their paths and checks that the expected component is
 * there and that nothing was logged as an error. This catches a template that still builds but has
 * lost a reference, which a null check alone would miss. A second test opens the store and
 * compares its pages with the number of skins in the real configuration. A new dialog template is
 * covered once it has a row in the table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Image.h"
#include "screens/GetItem3DComponent.h"
#include "screens/GetItemComponent.h"
#include "screens/LuckySpinComponent.h"
#include "screens/NoticeComponent.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixBoxItemComponent.h"
#include "screens/PomelixGetSkinComponent.h"
#include "screens/PomelixMysteryComponent.h"
#include "screens/PomelixResultComponent.h"
#include "screens/PomelixSkinItemComponent.h"
#include "screens/PomelixSkinPageComponent.h"
#include "screens/PomelixStoreComponent.h"
#include "screens/TipsComponent.h"
#include "tests/screens/ScreensFixture.h"

using screenstest::ScreensFixture;

namespace {

class DialogTemplates : public ScreensFixture {};

// Turns a component type into a plain function, so that a table row can hold a type as a value. It
// asks the built object for the component and only reports whether one was found.
template <class T>
bool Carries(engine::SceneObject& o) {
  return o.GetComponent<T>() != nullptr;
}

}  // namespace

// A template that names a missing field, object or sprite fails here instead of in a player's hands.
TEST_F(DialogTemplates, EveryDialogTemplateBuildsWithItsComponentAndArt) {
  struct Row {
    const char* path;
    // A std::function, because the rows mix instances of Carries with a lambda. The diamond view
    // is recognised by its image alone.
    std::function<bool(engine::SceneObject&)> carries;
  };
  const Row rows[] = {
      {"Pomelix/Prefabs/ResultView", Carries<Pomelix::PomelixResultComponent>},
      {"Prefabs/SlotView", Carries<LuckySpinComponent>},
      {"Pomelix/Prefabs/NoticeView", Carries<NoticeComponent>},
      {"Pomelix/Prefabs/TipsView", Carries<TipsComponent>},
      {"Pomelix/Prefabs/TipsViewNoPlace", Carries<TipsComponent>},
      {"Pomelix/Prefabs/SkinView", Carries<Pomelix::PomelixStoreComponent>},
      {"Pomelix/Prefabs/SkinPageView", Carries<Pomelix::PomelixSkinPageComponent>},
      {"Pomelix/Prefabs/SkinItem", Carries<Pomelix::PomelixSkinItemComponent>},
      {"Pomelix/Prefabs/SkinUnlock", Carries<Pomelix::PomelixGetSkinComponent>},
      {"Pomelix/Prefabs/ChestRoom", Carries<Pomelix::PomelixBoxComponent>},
      {"Pomelix/Prefabs/GiftBox", Carries<Pomelix::PomelixBoxItemComponent>},
      {"Pomelix/Prefabs/GetItemView", Carries<GetItemComponent>},
      {"Pomelix/Prefabs/BoxView", Carries<GetItemComponent>},
      {"Pomelix/Prefabs/GetItem3DView", Carries<GetItem3DComponent>},
      {"Pomelix/Prefabs/MysteryView", Carries<PomelixMysteryComponent>},
      {"Pomelix/Prefabs/DiamondView", [](engine::SceneObject& o) { return o.GetComponent<engine::Image>() != nullptr; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // Errors from an earlier row would otherwise be counted against this one.
    logLines.clear();
    std::string error;
    engine::SceneObject* o = engine::InstantiatePath(row.path, &canvas->transform(), false, &error);
    // Stops the whole test on a failed build, since the lines below use the object.
    ASSERT_NE(o, nullptr) << error;
    EXPECT_TRUE(row.carries(*o));
    EXPECT_TRUE(LinesStarting("E ").empty()) << "first error: " << (LinesStarting("E ").empty() ? "" : LinesStarting("E ")[0]);
    // Removed before the next row, so that the prefabs do not pile up on the canvas.
    engine::Destroy(o);
  }
}

TEST_F(DialogTemplates, TheStoreHasOneIndicatorPerPageOfTheShippedTable) {
  const size_t skins = Pomelix::ConfigMan::Instance()->skinConfigs.size();
  Pomelix::PomelixStoreComponent::CreateAndPop();
  auto* store = Top<Pomelix::PomelixStoreComponent>();
  ASSERT_NE(store, nullptr);
  // Division rounded up, with nine skins to a page: 18 skins give 26 / 9 = 2 pages, and 19 give 27
  // / 9 = 3.
  EXPECT_EQ(store->indicators.size(), (skins + 8) / 9);
  EXPECT_EQ(store->skinPageViews.size(), (skins + 8) / 9);
}
