// Fuzz target: object templates and scene files. The input is parsed as template text, then
// instantiated (or loaded as a scene) into a fresh engine with the headless platform's services,
// run for a few frames and destroyed. Registered: every engine component the runner registers,
// and test components with a field of every kind the field codecs read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/DemoComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Register.h"
#include "engine/ui/AnimationClipFieldCodec.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/SpriteFieldCodec.h"
#include "fuzz/FuzzEnv.h"

using namespace engine;
using pomelix_fuzz::FuzzEnv;

namespace {

// The numbers are neither zero-based nor consecutive, so a codec that confused a position with a
// value would show: Sad is entry 0 but has the value -3.
enum class FuzzMood { Sad = -3, Calm = 1, Angry = 5 };

}  // namespace

// A specialization cannot be declared inside the unnamed namespace, which does not enclose engine,
// so that namespace is closed above and reopened below. It has to come before the Field calls that
// use FuzzMood.
template <>
struct engine::EnumInfo<FuzzMood> {
  static constexpr std::pair<std::string_view, FuzzMood> kValues[] = {
      {"Sad", FuzzMood::Sad}, {"Calm", FuzzMood::Calm}, {"Angry", FuzzMood::Angry}};
};

namespace {

// Something for references to point at. The template can set hits, and FuzzEveryField::OnCreate
// raises it through its references.
struct FuzzTarget : Component {
  int hits = 0;
  static constexpr auto Fields = std::tuple{Field("hits", &FuzzTarget::hits)};
};

// One field of every kind, and hooks that use the references the way game components do.
struct FuzzEveryField : Component {
  bool flag = false;
  int count = 0;
  uint8_t small = 0;
  int64_t big = 0;
  unsigned flags = 0;
  float speed = 1;
  double precise = 0;
  std::string label;
  glm::vec2 size{0};
  glm::vec3 axis{0};
  glm::vec4 rect{0};
  glm::quat rotation{1, 0, 0, 0};
  Color tint;
  FuzzMood mood = FuzzMood::Calm;
  std::vector<int> counts;
  std::vector<std::string> labels;
  std::vector<glm::vec3> points;
  std::vector<Color> tints;
  std::vector<FuzzMood> moods;
  Ref<SceneObject> other;
  Ref<FuzzTarget> target;
  std::vector<Ref<SceneObject>> many;
  std::vector<Ref<FuzzTarget>> targets;
  std::shared_ptr<TextAsset> text;
  std::shared_ptr<ObjectTemplate> prefab;
  std::shared_ptr<AudioClip> clip;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Material> material;
  SpritePtr sprite;
  Gradient gradient;
  AnimationCurve curve;
  ParticleBurst burst;
  std::vector<AnimationClip> clips;
  CallList onClick;
  // Tested together with prefab: while prefab is null the flag stays set and nothing is spawned.
  bool spawn = false;  // instantiate prefab under this object on the first Update
  // Not listed in Fields, so a template cannot set it; it accumulates over all Updates.
  float sampled = 0;   // what Update read from the curve and gradient

  // Each reference is fetched and tested for null before use, since a template may leave it unset.
  // Repeats count separately: if target and two entries of targets all resolve to the same
  // component, its hits go up by 3.
  void OnCreate() override {
    if (SceneObject* o = other.get()) label += o->name;
    if (FuzzTarget* t = target.get()) ++t->hits;
    for (const auto& t : targets) {
      if (FuzzTarget* p = t.get()) ++p->hits;
    }
  }
  // The loop takes nine samples, from -0.5 to 1.5. Steps of 0.25 are exact in binary floating
  // point, so the last one really is 1.5 and is not lost to rounding.
  void Update() override {
    // Sampled as effects do: over the whole range and outside it.
    for (float t = -0.5f; t <= 1.5f; t += 0.25f) sampled += curve.Evaluate(t) + gradient.Evaluate(t).a;
    // Runs whatever methods the template wired up, which can include the Destroy methods below, so
    // objects may be destroyed while an Update is in progress.
    onClick.Invoke();
    if (spawn && prefab) {
      // Cleared before the call and not set again on failure, so a prefab that cannot be
      // instantiated is not retried every frame. The error text is dropped, as failure is an
      // ordinary result for fuzzed input.
      spawn = false;
      std::string error;
      Instantiate(*prefab, &transform(), false, &error);
    }
  }
  void Poke() { ++count; }
  // Destroys the whole object that owns this component, whereas DestroyTarget passes only the
  // component.
  void DestroySelf() { Destroy(&sceneObject()); }
  void DestroyOther() {
    if (SceneObject* o = other.get()) Destroy(o);
  }
  void DestroyTarget() {
    if (FuzzTarget* t = target.get()) Destroy(t);
  }

  // The string is the key a template uses, as "hits" is in Fuzz/Child.json. A new member needs an
  // entry here before a template can set it.
  static constexpr auto Fields = std::tuple{
      Field("flag", &FuzzEveryField::flag), Field("count", &FuzzEveryField::count),
      Field("small", &FuzzEveryField::small), Field("big", &FuzzEveryField::big),
      Field("flags", &FuzzEveryField::flags), Field("speed", &FuzzEveryField::speed),
      Field("precise", &FuzzEveryField::precise), Field("label", &FuzzEveryField::label),
      Field("size", &FuzzEveryField::size), Field("axis", &FuzzEveryField::axis), Field("rect", &FuzzEveryField::rect),
      Field("rotation", &FuzzEveryField::rotation), Field("tint", &FuzzEveryField::tint),
      Field("mood", &FuzzEveryField::mood), Field("counts", &FuzzEveryField::counts),
      Field("labels", &FuzzEveryField::labels), Field("points", &FuzzEveryField::points),
      Field("tints", &FuzzEveryField::tints), Field("moods", &FuzzEveryField::moods),
      Field("other", &FuzzEveryField::other), Field("target", &FuzzEveryField::target),
      Field("many", &FuzzEveryField::many), Field("targets", &FuzzEveryField::targets),
      Field("text", &FuzzEveryField::text), Field("prefab", &FuzzEveryField::prefab),
      Field("clip", &FuzzEveryField::clip), Field("texture", &FuzzEveryField::texture),
      Field("material", &FuzzEveryField::material), Field("sprite", &FuzzEveryField::sprite),
      Field("gradient", &FuzzEveryField::gradient), Field("curve", &FuzzEveryField::curve),
      Field("burst", &FuzzEveryField::burst), Field("clips", &FuzzEveryField::clips),
      Field("onClick", &FuzzEveryField::onClick), Field("spawn", &FuzzEveryField::spawn)};
  // Call lists name these with the component type in front, as "FuzzEveryField.Poke" in
  // Fuzz/Refs.json.
  static constexpr auto Methods =
      std::tuple{Method("Poke", &FuzzEveryField::Poke), Method("DestroySelf", &FuzzEveryField::DestroySelf),
                 Method("DestroyOther", &FuzzEveryField::DestroyOther),
                 Method("DestroyTarget", &FuzzEveryField::DestroyTarget)};
};

// Scene "FuzzInput" is the input; other names read scene files from the scratch assets.
class InputSceneSource : public TemplateSceneSource {
 public:
  explicit InputSceneSource(std::shared_ptr<const ObjectTemplate> input) : input_(std::move(input)) {}
  // The input was parsed before the scene was requested, so the same template is handed out
  // without reading a file and error stays untouched.
  std::shared_ptr<const void> Prepare(const std::string& name, std::string& error) override {
    if (name == "FuzzInput") return input_;
    return TemplateSceneSource::Prepare(name, error);
  }

 private:
  // Shares ownership with the entry function's pointer, so the template lives as long as either
  // needs it.
  std::shared_ptr<const ObjectTemplate> input_;
};

// One triangle with positions and uvs.
constexpr const char* kTriangleGltf =
    R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,)"
    R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/"}],)"
    R"( "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 24}],)"
    R"( "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},)"
    R"( {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"}],)"
    R"( "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}}]}]})";

// A 16-bit mono WAV of a few samples.
std::string TinyWav() {
  // WAV integers are little-endian, so the lowest byte goes first: 8000 is 0x1F40 and becomes 40
  // 1F 00 00.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const std::string samples(16, '\x10');
  // The RIFF size leaves out its own 8-byte header: 36 bytes of fixed fields plus 16 of samples
  // gives 52, in a file of 60 bytes. At 2 bytes a sample, 8000 samples a second make the rate of
  // 16000 bytes. The explicit lengths of 4 keep the NUL bytes, at which a plain literal would be
  // cut short.
  return "RIFF" + u32(36 + uint32_t(samples.size())) + "WAVE" + "fmt " + u32(16) +
         std::string("\x01\x00\x01\x00", 4) + u32(8000) + u32(16000) + std::string("\x02\x00\x10\x00", 4) + "data" +
         u32(uint32_t(samples.size())) + samples;
}

// Runs once per process: the files, the resource root and the registrations are shared by all
// inputs, while the engine is made anew for each one. Init comes first because the scratch folder
// is used right after it.
void SetUpOnce() {
  FuzzEnv::Init("object_template");
  const auto& dir = FuzzEnv::Dir();
  FuzzEnv::WriteFile("Fuzz/Child.json",
                     R"({"name": "Child", "components": [{"type": "FuzzTarget", "hits": 1}],
                         "children": [{"name": "Leaf", "components": [{"type": "FuzzEveryField", "other": ""}]}]})");
  // Names itself as its own child, so expanding it has no natural end.
  FuzzEnv::WriteFile("Fuzz/Loop.json", R"({"name": "Loop", "children": [{"template": "Fuzz/Loop"}]})");
  // If the names resolve, the root raises the hits of A in OnCreate, and each of its Updates pokes
  // the FuzzEveryField on A.
  FuzzEnv::WriteFile("Fuzz/Refs.json",
                     R"({"name": "Refs", "components": [{"type": "FuzzEveryField", "target": "A", "many": ["A", ""],
                         "onClick": [{"target": "A", "method": "FuzzEveryField.Poke"}]}],
                         "children": [{"name": "A", "components": [{"type": "FuzzTarget"}, {"type": "FuzzEveryField"}]}]})");
  // Well-formed JSON with a component type this target does not register; the next file breaks off
  // in the middle of the JSON, so the two are wrong at different levels.
  FuzzEnv::WriteFile("Fuzz/Broken.json", R"({"name": "Broken", "components": [{"type": "Nope"}]})");
  FuzzEnv::WriteFile("Fuzz/Malformed.json", "{\"name\": ");
  FuzzEnv::WriteFile("Scenes/Other.json", R"({"scene": "Other", "roots": [{"name": "R", "template": "Fuzz/Child"}]})");
  FuzzEnv::WriteFile("Data/hello.txt", "hello");
  FuzzEnv::WriteFile("Sounds/Beep.wav", TinyWav());
  FuzzEnv::WriteFile("Sounds/Bad.wav", "RIFF....WAVEjunk");
  FuzzEnv::WritePng("Textures/UI.png", 64, 32);
  // Has the correct PNG signature and then junk, so checking the signature alone does not reject
  // it.
  FuzzEnv::WriteFile("Textures/Bad.png", "\x89PNG\r\n\x1a\nnot really");
  // The frames lie inside the 64 by 32 image written above: icon ends at x 8 + 24 = 32 and y 24.
  FuzzEnv::WriteFile("Textures/UI.atlas", R"({"frames": {"white": {"x": 0, "y": 0, "w": 8, "h": 8, "border": [2, 2, 2, 2]},
                                                        "icon": {"x": 8, "y": 0, "w": 24, "h": 24}}})");
  FuzzEnv::WriteFile("Materials/Lit.mat", R"({"shader": "lit", "params": {"_Color": [1, 0.8, 0.5, 1]}})");
  FuzzEnv::WriteFile("Materials/Ground.mat", R"({"shader": "ground", "params": {"_HoleCount": 1}})");
  // Its 60-byte buffer holds three positions of 12 bytes and then three uvs of 8. It has no
  // indices, so the vertices form the triangle in stored order.
  FuzzEnv::WriteFile("Meshes/Tri.gltf", kTriangleGltf);
  Resources::SetRoot(dir);
  // The runner's registrations, then the test components.
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterPhysicsComponents();
  RegisterAudioComponents();
  pomelix_app::RegisterDemoComponents();
  // These names are what "type" in a template refers to, so they must match the JSON files above.
  RegisterComponent<FuzzTarget>("FuzzTarget");
  RegisterComponent<FuzzEveryField>("FuzzEveryField");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs the setup for its effects and yields true; a static initializer runs
  // only on the first call.
  static const bool ready = (SetUpOnce(), true);
  (void)ready;
  std::string error;
  // Parsed before the engine is created, so rejected text can return at once with nothing to shut
  // down.
  std::shared_ptr<ObjectTemplate> t = ObjectTemplate::Parse(FuzzEnv::Text(data, size), "FuzzInput", error);
  if (!t) {
    FuzzEnv::Note(error);
    return 0;
  }

  Engine& engine = Engine::Create();
  PlatformOptions headless;
  headless.headless = true;
  // A failure here comes from the harness and not from the input, so it aborts instead of being
  // noted and passed over.
  if (!Platform::Start(headless, error)) {
    std::fprintf(stderr, "fuzz harness: headless platform: %s\n", error.c_str());
    std::abort();
  }
  if (t->isScene()) {
    // The source has to be in place before LoadScene, which asks for the input by the name this
    // source recognizes.
    engine.scenes().SetSource(std::make_unique<InputSceneSource>(t));
    engine.scenes().LoadScene("FuzzInput");
    engine.RunFrames(3);
  } else if (SceneObject* root = Instantiate(*t, nullptr, false, &error); !root) {
    FuzzEnv::Note(error);
  } else {
    // A second copy under the first, placed in world space, as spawners do.
    Instantiate(*t, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), &root->transform(), &error);
    const Ref<SceneObject> kept = root;  // the template's own hooks may destroy it
    engine.RunFrames(2);
    // Null if the object was already destroyed during the frames, for example by DestroySelf in a
    // call list; the raw root pointer could not tell.
    if (SceneObject* alive = kept.get()) Destroy(alive);
    // Gives the engine a frame after the Destroy, so that it also runs without the object before
    // shutdown.
    engine.RunFrames(1);
  }
  // Both the scene and the object branch end here, including a failed Instantiate, so the next
  // input can create its own engine.
  Engine::Shutdown();
  return 0;
}
