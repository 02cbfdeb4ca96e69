#pragma once
// The dialogs on the shipped content: a fresh engine with input, UI, tweens and silent audio that
// really plays, the project's assets, the game's layers registered up to the dialogs, the title
// selected, the tables and a new player record, a scene with a "Canvas", and helpers to load the
// term table, press buttons, count sounds and drive the reward dialogs.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Screen.h"
#include "engine/i18n/Localization.h"
#include "engine/input/InputSystem.h"
#include "engine/native/StandInSdk.h"
#include "engine/render/RegisterRender.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "flow/RegisterFlow.h"
#include "flow/StoreMan.h"
#include "presentation/AudioPlayer.h"
#include "presentation/RegisterPresentation.h"
#include "screens/DialogManager.h"
#include "screens/GetItemComponent.h"
#include "screens/RegisterScreens.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"
#include "services/NativeCallBack.h"
#include "services/RegisterServices.h"
#include "shell/RegisterShell.h"
#include "shell/TTEventDispatcher.h"
#include "tests/support/GameTestSupport.h"

namespace screenstest {

/// Notes every scene the game asks to load and loads none, so a test's scene stays.
class RecordingSceneSource : public engine::SceneSource {
 public:
  explicit RecordingSceneSource(std::vector<std::string>& requested) : requested_(requested) {}
  std::shared_ptr<const void> Prepare(const std::string& name, std::string& error) override {
    requested_.push_back(name);
    error = "not loaded in this test";
    return nullptr;
  }
  bool Build(const std::shared_ptr<const void>&, engine::Scene&, std::vector<bool>&, std::string&) override {
    return false;
  }

 private:
  std::vector<std::string>& requested_;
};

class ScreensFixture : public servicestest::GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    engine::Screen::Set(720, 1280);
    engine::Resources::SetRoot(POMELIX_ASSETS_DIR);
    static const bool registered = [] {
      engine::RegisterRenderComponents();
      engine::RegisterUiComponents();
      engine::RegisterAudioComponents();
      RegisterShellComponents();
      RegisterPresentationComponents();
      RegisterServicesComponents();  // the title menu carries the native ad
      RegisterFlowComponents();
      RegisterScreensComponents();
      return true;
    }();
    (void)registered;
    engine::Engine::Get().AddSystem<engine::InputSystem>();
    engine::Engine::Get().AddSystem<engine::UiSystem>();
    engine::AudioSettings audio;
    audio.backend = engine::AudioBackendKind::Null;
    engine::Engine::Get().AddSystem<engine::AudioSystem>(audio);
    AppsMan::Instance()->SelectApp(AppName::Pomelix);
    ASSERT_TRUE(Pomelix::ConfigMan::Instance()->Reload());
    Pomelix::PlayerMan::Instance()->InitData();
    // Enough levels that winning or skipping goes on to a next level rather than the end notice.
    auto& levels = Pomelix::ConfigMan::Instance()->levelConfigs;
    levels.clear();
    for (int id = 1; id <= 10; ++id) levels.push_back(std::make_shared<Pomelix::LevelConfig>(Pomelix::LevelConfig{id}));
    canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject::Create("NativeCallBack")->AddComponent<NativeCallBack>();
    AdsManager::Instance()->Init(30);
    loadedScenes.clear();
    engine::Engine::Get().scenes().SetSource(std::make_unique<RecordingSceneSource>(loadedScenes));
  }

  void TearDown() override {
    GameFixture::TearDown();
    engine::FontLibrary::Shutdown();
    engine::Resources::Clear();
  }

  /// Replaces the Java side with the stand-in SDK in this mode (videos on game time) and lets
  /// its ads load; the reward gate listens to it.
  engine::StandInSdk& UseSdk(engine::StandInAdMode mode) {
    auto owned = std::make_unique<engine::StandInSdk>(engine::StandInSdkOptions{{}, mode, engine::StandInClosing::Auto});
    engine::StandInSdk& sdk = *owned;
    AndroidUtils::InstallBridge(std::move(owned));
    bridge = nullptr;
    Pomelix::StoreMan::Instance()->Init();
    Seconds(1.1);
    return sdk;
  }
  /// Loads the shipped term table and switches to language, so that looked-up texts and the fixed
  /// captions (TermLabel) show words instead of their keys.
  void UseTerms(const std::string& language = "English") {
    auto terms = engine::Resources::LoadText("Localization/Terms");
    ASSERT_TRUE(terms && engine::Localization::LoadTable(terms->text));
    ASSERT_TRUE(engine::Localization::SetLanguage(language));
  }
  /// Runs frames until done() holds (at most maxSeconds); false when it never did.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !done(); ++i) Frames(1);
    return done();
  }
  /// The component T on the top dialog, or nullptr.
  template <class T>
  T* Top() {
    const auto& stack = Dialogs().dialogStack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (engine::SceneObject* o = it->get()) return o->GetComponent<T>();
    }
    return nullptr;
  }
  std::vector<std::string> Stack() { return Dialogs().DialogNames(); }

  DialogManager& Dialogs() { return *DialogManager::Instance(); }
  engine::UiSystem& Ui() { return *engine::Engine::Get().GetSystem<engine::UiSystem>(); }
  Pomelix::PlayerInfo& Player() { return Pomelix::PlayerMan::Instance()->player; }

  /// Presses the button at a path as a finger would; fails the test when it cannot be pressed.
  void Click(const std::string& path) {
    Ui().UpdateLayout();
    std::string error;
    EXPECT_TRUE(Ui().Click(path, &error)) << path << ": " << error;
    Frames(1);
  }
  /// The text of a label at a path under the canvas ("" when missing).
  std::string TextAt(const std::string& path) {
    engine::SceneObject* o = engine::Engine::Get().scenes().FindObject(path);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "";
  }
  bool ActiveAt(const std::string& path) {
    engine::SceneObject* o = engine::Engine::Get().scenes().FindObject(path);
    return o && o->activeInHierarchy();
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

  engine::SceneObject* canvas = nullptr;
  std::vector<std::string> loadedScenes;  // scene loads the game asked for, in order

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

/// Counts the dialog events of the bus.
class DialogEventProbe : public engine::Component {
 public:
  void OnCreate() override {
    TTEventDispatcher::Instance()->AddEventListener(AppConstant::DialogPoped, TTListenerSelector::Of(this, &DialogEventProbe::Poped));
    TTEventDispatcher::Instance()->AddEventListener(AppConstant::DialogClosed, TTListenerSelector::Of(this, &DialogEventProbe::Closed));
  }
  void OnDestroy() override {
    TTEventDispatcher::Instance()->RemoveEventListener(AppConstant::DialogPoped, TTListenerSelector::Of(this, &DialogEventProbe::Poped));
    TTEventDispatcher::Instance()->RemoveEventListener(AppConstant::DialogClosed, TTListenerSelector::Of(this, &DialogEventProbe::Closed));
  }
  void Poped(TTEvent&) { events.push_back("poped"); }
  void Closed(TTEvent&) { events.push_back("closed"); }
  std::vector<std::string> events;
};

}  // namespace screenstest
