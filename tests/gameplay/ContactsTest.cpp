// What the body meets on the track, through the real trigger contacts: diamonds and their flying
// icons, keys and the key icons, the magnet and its pull, holes, chest boxes.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "gameplay/HoleComponent.h"
#include "gameplay/PomelixGoldRotate.h"
#include "gameplay/TrailFlow.h"
#include "presentation/AudioPlayer.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using Pomelix::GameMan;
using Pomelix::GameStep;
using Pomelix::PomelixGameView;

namespace {

// Drives triggers into the body and checks what the view, GameMan and PlayerMan hold afterwards.
// Most tests call Started, put a trigger ahead of the body with Item and run frames: at 12 units
// per second, Seconds(0.15) covers 1.8 units, enough to meet an item 1.5 ahead. A second wait then
// lets a flying icon arrive or a fall end. A contact may destroy its object, so tests that check
// for this take an engine::Ref beforehand and see it turn false. The pull tests skip the swipe, so
// that only the diamond moves.
class Contacts : public GameplayFixture {
 protected:
  /// Test level 4: an empty track, so that only the things a test puts there are met.
  PomelixGameView* Started() {
    // The level is forced before the load, so that the view comes up on it rather than being
    // switched afterwards.
    Pomelix::PlayerMan::Instance()->ForceSetLevel(4);
    PomelixGameView* v = LoadGame();
    // After a failed load the null goes back to the caller without a swipe, so a test must assert
    // the result before using it.
    if (v) Swipe(*v);
    return v;
  }
  /// A pick-up trigger on the body's line, dz ahead of it.
  static engine::SceneObject* Item(PomelixGameView& v, const std::string& tag, float dz, float dx = 0) {
    // The tag doubles as the object's name, so CountNamed can find it too. The scene holds the
    // object; the returned pointer must not be used after a contact that destroys it.
    engine::SceneObject* o = engine::SceneObject::Create(tag);
    o->tag = tag;
    const glm::vec3 p = v.player->transform().position();
    o->transform().SetPosition({p.x + dx, 0.5f, p.z + dz});
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // Half of this is 0.25, so an item 1.5 ahead has its near face 1.25 ahead of the body's
    // position.
    box->size = glm::vec3(0.5f);
    return o;
  }
  // Walks the object trees of all loaded roots with an explicit stack instead of recursion,
  // counting exact name matches. Each object has one parent, so none is counted twice, and a
  // result of 0 means that no such object is left in the trees.
  static int CountNamed(const std::string& name) {
    int n = 0;
    for (engine::Transform* root : engine::Engine::Get().scenes().AllRoots()) {
      std::vector<engine::Transform*> stack{root};
      while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->sceneObject().name == name) ++n;
        for (engine::Transform* c : t->children()) stack.push_back(c);
      }
    }
    return n;
  }
  // Callers pass the bare key; the "Sounds/" prefix is added here. The result is whether the audio
  // player finds an effect under that name.
  static bool Playing(const std::string& key) { return AudioPlayer::Instance()->GetEffectByName("Sounds/" + key); }
};

TEST_F(Contacts, ADiamondCountsAtOnceAndItsIconUpdatesTheCounterWhenItArrives) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  engine::SceneObject* gold = Item(*v, "Gold", 1.5f);
  const engine::Ref<engine::SceneObject> goldRef(gold);
  // Nine frames: long enough for the contact, too short for the icon to arrive. The checks up to
  // the next wait depend on falling into this gap.
  Seconds(0.15);
  ASSERT_EQ(v->goldCount, 1);
  EXPECT_FALSE(goldRef) << "the view destroys the diamond";
  EXPECT_TRUE(Playing("pick_diamonds"));
  EXPECT_EQ(CountNamed("GoldAnim"), 1);
  EXPECT_EQ(v->lblCurrentDiamond->text, "0") << "the counter waits for the icon";
  Seconds(0.6);
  EXPECT_EQ(v->lblCurrentDiamond->text, "1");
  EXPECT_EQ(CountNamed("GoldAnim"), 0) << "the icon is gone once it arrived";
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetDiamonds(), 0) << "only the result screen credits diamonds";
}

TEST_F(Contacts, TheDiamondIconStartsAtTheDiamondsScreenPoint) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  // Ahead of the body and to its left, so that an icon started at the body's own screen point
  // would not pass.
  engine::SceneObject* gold = Item(*v, "Gold", 4, -1);
  // Projected before the collect call, because collecting destroys the diamond. No frame runs in
  // between, so the camera and the icon are still where they were at that moment.
  const glm::vec3 screen = v->gameCamera->WorldToScreenPoint(gold->transform().position());
  v->OnCollectGold(gold);
  // The icon is looked up below the canvas animator's transform, which is where the view has to
  // parent it.
  engine::Transform* icon = v->canvasAnimator->transform().Find("GoldAnim");
  ASSERT_TRUE(icon);
  EXPECT_NEAR(icon->position().x, screen.x, 0.5f);
  EXPECT_NEAR(icon->position().y, screen.y, 0.5f);
  EXPECT_NEAR(icon->localScale().x, 0.8f, 1e-5f);
}

// Key icon i shows while i < the keys held.
class KeyIcons : public Contacts, public ::testing::WithParamInterface<int> {};

TEST_P(KeyIcons, ShowAsManyAsTheKeysHeld) {
  const int held = GetParam();
  // Set before the load, since the icons are checked straight after creation, without a swipe or a
  // contact. With 2 held, icons 0 and 1 are active and icon 2 is not.
  Pomelix::PlayerMan::Instance()->SetCurrentKeyCount(held);
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  ASSERT_EQ(v->keyList.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v->keyList[size_t(i)]->activeSelf(), i < held) << "icon " << i;
}

INSTANTIATE_TEST_SUITE_P(Held, KeyIcons, ::testing::Values(0, 1, 2, 3));

TEST_F(Contacts, AThirdKeyShowsTheThirdIconWhenTheFlyingKeyArrives) {
  // With two keys held, the next one belongs to the icon at index 2, the last of the three.
  Pomelix::PlayerMan::Instance()->SetCurrentKeyCount(2);
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  Item(*v, "Key", 1.5f);
  Seconds(0.15);
  EXPECT_TRUE(Pomelix::PlayerMan::Instance()->IsKeyColledted(4)) << "marked at the contact";
  EXPECT_TRUE(Playing("get_key"));
  // The contact and the arrival are separate steps: the level's key is already marked as
  // collected, while the icon and the key count change only when the flying key lands. Here the
  // count is still 2.
  EXPECT_FALSE(v->keyList[2]->activeSelf());
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->player.currentKeyCount, 2);
  Seconds(0.6);
  EXPECT_TRUE(v->keyList[2]->activeSelf());
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->player.currentKeyCount, 3);
  EXPECT_EQ(CountNamed("KeyAnim"), 0);
}

TEST_F(Contacts, AMagnetRunsFiveSecondsOfPlayWithOneFollower) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  // The magnet sits at y = 0.5 like any Item, so the later check for y = 0 shows that the follower
  // does not take its height from it.
  engine::SceneObject* magnet = Item(*v, "Magnet", 1.5f);
  const engine::Ref<engine::SceneObject> magnetRef(magnet);
  Seconds(0.15);
  EXPECT_FALSE(magnetRef) << "the magnet object is used up";
  EXPECT_TRUE(GameMan::Instance()->magnetState);
  EXPECT_TRUE(Playing("magnet"));
  ASSERT_TRUE(v->magnetObj);
  auto* flow = v->magnetObj->GetComponent<Pomelix::TrailFlow>();
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->target.get(), v->player.get());
  EXPECT_TRUE(flow->flowed);
  EXPECT_EQ(v->magnetObj->transform().position().y, 0) << "on the ground";
  // It follows the body.
  const float z = v->magnetObj->transform().position().z;
  Frames(6);
  // 6 frames at 12 / 60 = 0.2 units each make 1.2.
  EXPECT_NEAR(v->magnetObj->transform().position().z - z, 1.2f, 1e-3f);
  // A second magnet: the time starts again, still one follower.
  Seconds(2);
  Item(*v, "Magnet", 1.5f);
  Seconds(0.15);
  // The time counts down from 5. Without a restart, more than 2 seconds would be gone and under 3
  // left, far outside the tolerance around 4.88.
  EXPECT_NEAR(v->magnetTime, 5 - 0.15f + 2 / 60.0f, 0.05f);
  EXPECT_EQ(CountNamed("MagnetFollow"), 1);
  // Longer than the roughly 4.88 seconds left, so the magnet must have run out by the checks.
  Seconds(5);
  EXPECT_FALSE(GameMan::Instance()->magnetState);
  EXPECT_FALSE(v->magnetObj);
  EXPECT_EQ(CountNamed("MagnetFollow"), 0);
}

TEST_F(Contacts, TheMagnetFollowerIsMovedToTheNewBodyAfterACut) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  v->OnMeetMagnet();
  v->elpasedTime = 10;
  // The obstacle covers x from 0 to 2 at the body's z, so the cut goes through the body. The view
  // then holds another player object, which is why v->player is read again below instead of being
  // kept from before.
  v->SlicePlayer(Obstacle(0.0f, 2.0f, v->player->transform().position().z));
  ASSERT_TRUE(v->magnetObj);
  const auto* flow = v->magnetObj->GetComponent<Pomelix::TrailFlow>();
  EXPECT_EQ(flow->target.get(), v->player.get());
  const engine::Bounds b = v->GetPlayerBounds();
  // The follower belongs at the middle of the new bounds in x and at their rear edge in z, so both
  // depend on the shape left by the cut.
  EXPECT_NEAR(v->magnetObj->transform().position().x, b.center.x, 1e-4f);
  EXPECT_NEAR(v->magnetObj->transform().position().z, b.center.z - b.size.z / 2, 1e-4f);
}

// While the magnet is on, a diamond closer than 3 units (z) to the body's centre is pulled.
struct PullCase {
  // One diamond position and whether it is caught. The distance is along z from playerCenter,
  // negative for behind, and the text is printed when a check fails.
  const char* why;
  float ahead;
  bool pulled;
};

class MagnetPull : public Contacts, public ::testing::WithParamInterface<PullCase> {};

TEST_P(MagnetPull, CatchesOnlyWithinRange) {
  const PullCase& c = GetParam();
  PomelixGameView* v = LoadGame();  // waiting: the body and its centre stand still
  ASSERT_TRUE(v);
  // Switched on directly, without a magnet contact, so that no follower object is involved.
  GameMan::Instance()->magnetState = true;
  // It has no collider and so cannot be collected by contact; its position shows the pull alone.
  engine::SceneObject* gold = engine::SceneObject::Create("Diamond");
  // Only z counts for the range: 2.9 ahead and 1.5 across is about 3.26 in a straight line, yet
  // the case expects a pull.
  gold->transform().SetPosition({1.5f, 0.5f, v->playerCenter.z + c.ahead});
  auto* rotate = gold->AddComponent<Pomelix::PomelixGoldRotate>();
  Frames(1);
  EXPECT_EQ(rotate->collected, c.pulled) << c.why;
  Frames(1);
  if (c.pulled) {
    // A step's move lands in the next frame: after two frames the first eighth is done and the
    // next step (a seventh of the rest) is under way.
    const float left = (1 - 1 / 8.0f) * c.ahead;
    // For 2.9 ahead, 7/8 of the way is left: 2.5375. For -2.9 it is -2.5375, so the same formula
    // serves both sides.
    EXPECT_NEAR(gold->transform().position().z - v->playerCenter.z, left, 1e-4f) << c.why;
    EXPECT_EQ(rotate->count, 6) << "8, 7, then 6";
  } else {
    EXPECT_EQ(gold->transform().position().z, v->playerCenter.z + c.ahead) << c.why;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MagnetPull,
                         ::testing::Values(PullCase{"2.9 units ahead is pulled", 2.9f, true},
                                           PullCase{"3.0 units ahead is not yet", 3.0f, false},
                                           PullCase{"2.9 units behind is pulled too", -2.9f, true}));

TEST_F(Contacts, APulledDiamondReachesTheBodyAndIsCollected) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  GameMan::Instance()->magnetState = true;
  // At 1.6 to the side the box's near face is 1.35 from the body's line, beyond the body's half
  // width of about 0.6. The body is waiting, so only the pull can bring the two together.
  engine::SceneObject* gold = Item(*v, "Gold", 2.5f, 1.6f);
  gold->AddComponent<Pomelix::PomelixGoldRotate>();
  // The pull counts down from 8; the remaining frames leave room for the last move to land and the
  // contact to be reported.
  Frames(12);
  EXPECT_EQ(v->goldCount, 1);
}

TEST_F(Contacts, APulledDiamondStopsWhenTheMagnetEnds) {
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  GameMan::Instance()->magnetState = true;
  engine::SceneObject* gold = engine::SceneObject::Create("Diamond");
  gold->transform().SetPosition({1.5f, 0.5f, v->playerCenter.z + 2.5f});
  auto* rotate = gold->AddComponent<Pomelix::PomelixGoldRotate>();
  Frames(2);
  GameMan::Instance()->magnetState = false;
  // A step's move lands one frame late, so this frame lets the last one through before the resting
  // position is taken.
  Frames(1);
  const glm::vec3 p = gold->transform().position();
  Frames(3);
  EXPECT_EQ(gold->transform().position(), p);
  EXPECT_TRUE(rotate->collected) << "a later magnet pulls it without the range test";
}

TEST_F(Contacts, AHoleSwallowsTheBodyAndLosesWithoutTheDieSound) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  // Gives the hole a running magnet to end, so that the two magnet checks after the contact mean
  // something.
  v->OnMeetMagnet();
  engine::SceneObject* hole = Item(*v, "Hole", 1.5f);
  hole->AddComponent<Pomelix::HoleComponent>();
  // Computed now because the hole is destroyed at the contact, long before the body reaches the
  // bottom.
  const glm::vec3 bottom = hole->transform().position() + Pomelix::HoleComponent::kFallOffset;
  const engine::Ref<engine::SceneObject> holeRef(hole);
  Seconds(0.15);
  EXPECT_FALSE(holeRef);
  EXPECT_EQ(v->gameStep, GameStep::Start) << "still running during the fall";
  EXPECT_FALSE(GameMan::Instance()->magnetState);
  EXPECT_FALSE(v->magnetObj);
  // Together with the first wait this is 0.85 seconds, enough for the fall to finish and the loss
  // to be booked.
  Seconds(0.7);
  EXPECT_EQ(v->gameStep, GameStep::End);
  EXPECT_LT(glm::distance(v->player->transform().position(), bottom), 1e-3f);
  EXPECT_EQ(v->lastFailPositon, v->player->transform().position()) << "recorded again at the bottom";
  EXPECT_FALSE(Playing("die"));
  EXPECT_EQ(GameMan::Instance()->failedCount, 1);
}

TEST_F(Contacts, AHoleAfterTheFinishDoesNotTurnTheWinIntoALoss) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  v->OnGameSuccess();
  engine::SceneObject* hole = Item(*v, "Hole", 1.5f);
  hole->AddComponent<Pomelix::HoleComponent>();
  const glm::vec3 bottom = hole->transform().position() + Pomelix::HoleComponent::kFallOffset;
  // Covers the approach and the fall but stays under the 1.2 seconds after which a win asks for
  // the result screen.
  Seconds(0.8);
  EXPECT_EQ(v->gameStep, GameStep::Win);
  EXPECT_NEAR(v->player->transform().position().y, bottom.y, 1e-3f) << "it falls in all the same";
  EXPECT_EQ(GameMan::Instance()->failedCount, 0);
  EXPECT_EQ(Count("I trackEvent:Pomelix_LevelFail"), 0);
}

TEST_F(Contacts, AChestBoxPlaysItsSoundAndGoes) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  // Only the Ref is kept, as the chest is expected to be destroyed by the contact.
  const engine::Ref<engine::SceneObject> chest(Item(*v, "ChestBox", 1.5f));
  Seconds(0.15);
  EXPECT_FALSE(chest);
  EXPECT_TRUE(Playing("chest_box"));
  EXPECT_EQ(v->goldCount, 0) << "nothing is credited";
}

TEST_F(Contacts, UnknownTagsAreOnlyLogged) {
  PomelixGameView* v = Started();
  ASSERT_TRUE(v);
  const engine::Ref<engine::SceneObject> thing(Item(*v, "Decoration", 1.5f));
  // The body has run past the object by now: 1.8 units against 1.5. The object survives and the
  // run goes on.
  Seconds(0.15);
  EXPECT_TRUE(Logged("I Decoration"));
  EXPECT_TRUE(thing);
  EXPECT_EQ(v->gameStep, GameStep::Start);
}

TEST_F(Contacts, ContactsWithoutALevelViewAreDropped) {
  GameMan* man = GameMan::Instance();
  // No scene has been loaded in this test. This is the precondition for everything below: GameMan
  // has no view to forward to.
  ASSERT_FALSE(man->gameView);
  engine::SceneObject* o = engine::SceneObject::Create("Loose");
  man->SlicePlayer(o);
  man->SliceBottomPlayer(o);
  man->OnGameSuccess();
  man->OnCollectGold(o);
  man->OnMeetMagnet();
  man->OnMeetKey(o);
  man->OnMeetHole(o);
  man->OnCollectChestBox();
  EXPECT_TRUE(o->IsAlive());
  EXPECT_FALSE(man->magnetState);
  // With no view the getters fall back to a null player and a speed of 0, which callers have to be
  // ready for.
  EXPECT_EQ(man->GetCurrentPlayer(), nullptr);
  EXPECT_EQ(man->GetMoveSpeed(), 0);
}

}  // namespace
