#pragma once
// The wheel, daily bonus, level, settings and panel dialogs on the shipped content: the screens
// fixture (engine, UI, tables, a new player, a "Canvas", scene loads recorded) plus these
// dialogs registered, silent audio that really plays, the term table in English and helpers to
// count sounds and to drive the reward dialogs they open.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/i18n/Localization.h"
#include "engine/resources/Resources.h"
#include "flow/PopupMan.h"
#include "presentation/AudioPlayer.h"
#include "screens/GetItemComponent.h"
#include "screens/RegisterScreens2.h"
#include "services/RegisterServices.h"
#include "tests/screens/ScreensFixture.h"

namespace screens2test {

class Screens2Fixture : public screenstest::ScreensFixture {
 public:
  void SetUp() override {
    ScreensFixture::SetUp();
    static const bool registered = [] {
      RegisterServicesComponents();  // the title menu carries the native ad
      RegisterScreens2Components();
      return true;
    }();
    (void)registered;
    engine::AudioSettings audio;
    audio.backend = engine::AudioBackendKind::Null;
    engine::Engine::Get().AddSystem<engine::AudioSystem>(audio);
    auto terms = engine::Resources::LoadText("Localization/Terms");
    ASSERT_TRUE(terms && engine::Localization::LoadTable(terms->text));
    engine::Localization::SetLanguage("English");
  }

  /// Runs frames and counts the new sound objects named "Sounds/" + key that appeared meanwhile
  /// (every play of an effect or a music track makes one).
  int CountPlays(const std::string& key, int frames) {
    int plays = 0;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      plays += NewSounds(key);
    }
    return plays;
  }
  /// Sound objects named "Sounds/" + key not seen before by NewSounds.
  int NewSounds(const std::string& key) {
    int found = 0;
    for (engine::Transform* root : engine::Engine::Get().scenes().AllRoots()) {
      Visit(root->sceneObject(), "Sounds/" + key, found);
    }
    return found;
  }
  /// The music track "Sounds/" + key is tracked and playing.
  bool MusicPlaying(const std::string& key) {
    for (engine::Transform* child : AudioPlayer::Instance()->transform().children()) {
      engine::SceneObject& o = child->sceneObject();
      auto* source = o.GetComponent<engine::AudioSource>();
      if (o.name == "Sounds/" + key && source && source->isPlaying()) return true;
    }
    return false;
  }
  /// Presses OK on the plain reward dialog on top (after its opening), failing when there is none.
  void CloseRewardDialog() {
    ASSERT_TRUE(RunUntil([&] { return Top<GetItemComponent>() != nullptr; }, 3)) << "no reward dialog on top";
    Seconds(0.3);
    Click("Canvas/GetItemView/BtnOk");
  }

 private:
  void Visit(engine::SceneObject& o, const std::string& name, int& found) {
    if (o.name == name && seenSounds_.insert(Key(o)).second) ++found;
    for (engine::Transform* child : o.transform().children()) Visit(child->sceneObject(), name, found);
  }
  static uint64_t Key(const engine::SceneObject& o) {
    return (uint64_t(o.id().index) << 32) | o.id().generation;
  }
  std::set<uint64_t> seenSounds_;
};

}  // namespace screens2test
