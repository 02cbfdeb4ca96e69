/*
 * Tests how JSON templates become live scene objects: field values, references by path, nested
 * templates, whole scenes, bound methods, and the component description that the content tools
 * read. The small components at the top declare their fields and methods in static tables, and the
 * fixture registers them under the names the JSON uses. A typical test parses a text with
 * ObjectTemplate::Parse, passes the result to Instantiate, and checks either the objects or a part
 * of the error text. The scene test instead writes files below the resource root and runs a frame
 * after each load before it looks at the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Register.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// The numbers differ from the positions 0 and 1, so a description that gave positions instead of
// values would fail the schema test.
enum class Mood { Calm = 1, Angry = 5 };

// Something for component references to point at; `hits` tells which instance a reference reached.
struct Target : Component {
  int hits = 0;
  static constexpr auto Fields = std::tuple{Field("hits", &Target::hits)};
};

// Gathers the field kinds a template can set, apart from call lists, which Holder covers. The
// defaults matter as well, because the schema test expects them as start values.
struct Sample : Component {
  int count = 0;
  float speed = 1;
  bool flag = false;
  std::string label;
  glm::vec3 axis{0};
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> list;
  Ref<SceneObject> other;
  Ref<Target> target;
  std::vector<Ref<SceneObject>> many;
  std::shared_ptr<TextAsset> text;
  std::shared_ptr<ObjectTemplate> prefab;
  bool createdWithRefs = false;
  // Records whether both references were already resolved when the hook ran. It is not updated
  // later, so references filled in after OnCreate would leave it false.
  void OnCreate() override { createdWithRefs = bool(other) && bool(target); }
  static constexpr auto Fields =
      std::tuple{Field("count", &Sample::count), Field("speed", &Sample::speed), Field("flag", &Sample::flag),
                 Field("label", &Sample::label), Field("axis", &Sample::axis), Field("tint", &Sample::tint),
                 Field("mood", &Sample::mood), Field("list", &Sample::list), Field("other", &Sample::other),
                 Field("target", &Sample::target), Field("many", &Sample::many), Field("text", &Sample::text),
                 Field("prefab", &Sample::prefab)};
};

// The Methods table makes the function reachable from JSON as "Clicker.Clicked", the component
// name followed by the method name.
struct Clicker : Component {
  int clicks = 0;
  void Clicked() { ++clicks; }
  static constexpr auto Methods = std::tuple{Method("Clicked", &Clicker::Clicked)};
};

// Its list is filled from a JSON array of target and method pairs, and code can add further
// listeners to the same list.
struct Holder : Component {
  CallList onClick;
  static constexpr auto Fields = std::tuple{Field("onClick", &Holder::onClick)};
};

// Declares what the content tools read: it sweeps, its trigger is an area, it sorts two tags.
struct Zone : Component {
  static constexpr ComponentTraits Traits{.motion = Motion::Sweeps, .areaTrigger = true};
  // The description turns this round: each tag lists the types that name it, so "Bonus" leads back
  // to Zone.
  static constexpr std::string_view TriggerTags[] = {"Danger", "Bonus"};
  float wait = 0.6f;  // a start value that is no round binary fraction
  static constexpr auto Fields = std::tuple{Field("wait", &Zone::wait)};
};

// Shares "Danger" with Zone, but for collisions, so the description has to join two types under
// one tag.
struct Rock : Component {
  static constexpr std::string_view CollisionTags2D[] = {"Danger"};
};

}  // namespace

// A specialization has to be declared in a namespace that encloses the template's own, so the
// unnamed namespace is closed before it and opened again after it.
template <>
struct engine::EnumInfo<Mood> {
  // Supplies the names in both directions: a template says "Angry" to get Mood::Angry, and the
  // description gives the default as "Calm".
  static constexpr std::pair<std::string_view, Mood> kValues[] = {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
};

namespace {

class Templates : public ::testing::Test {
 protected:
  void SetUp() override {
    // These strings are what "type" in a template is matched against; they also appear in error
    // texts and as keys in the description.
    RegisterComponent<Sample>("Sample");
    RegisterComponent<Target>("Target");
    RegisterComponent<Clicker>("Clicker");
    RegisterComponent<Holder>("Holder");
    RegisterComponent<Zone>("Zone");
    RegisterComponent<Rock>("Rock");
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("pomelix_tmpl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenes");
    Resources::SetRoot(dir);
    Engine::Create();
    // Makes LoadScene("Level") read Scenes/Level.json below the resource root.
    Engine::Get().scenes().SetSource(std::make_unique<TemplateSceneSource>());
  }
  void TearDown() override {
    // Undoes SetUp from the top down: the engine with its scene objects goes first, then the
    // resources, and last the folder they came from.
    Engine::Shutdown();
    Resources::Clear();
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before a test reads it.
    std::ofstream(dir / rel) << text;
  }
  std::filesystem::path dir;
};

// Reference paths start at the template's root object, whose own path is empty. From Root, "A/B"
// is the inactive grandchild, and the "" in "many" is Root itself.
constexpr const char* kGood = R"({
  "name": "Root", "tag": "Player",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Sample", "count": 7, "speed": 2.5, "flag": true, "label": "hi",
                  "axis": [0, 1, 0], "tint": "#FF000080", "mood": "Angry", "list": [1, 2, 3],
                  "other": "A/B", "target": "A", "many": ["A", "A/B", ""], "text": "Data/hello",
                  "prefab": "Prefabs/Child"}],
  "children": [
    {"name": "A", "components": [{"type": "Target", "hits": 3}],
     "children": [{"name": "B", "active": false}]}
  ]
})";

}  // namespace

TEST_F(Templates, InstantiateSetsEveryFieldKindAndResolvesReferencesBeforeHooks) {
  // Templates name assets without an extension: "Data/hello" finds this file and "Prefabs/Child"
  // the next one.
  Write("Data/hello.txt", "hello");
  Write("Prefabs/Child.json", R"({"name": "Child"})");
  std::string error;
  auto t = ObjectTemplate::Parse(kGood, "good.json", error);
  ASSERT_TRUE(t) << error;
  SceneObject* root = Instantiate(*t, nullptr, false, &error);
  ASSERT_TRUE(root) << error;
  auto* s = root->GetComponent<Sample>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->count, 7);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->label, "hi");
  EXPECT_EQ(s->axis, glm::vec3(0, 1, 0));
  // The last two digits of "#FF000080" are the alpha byte: hex 80 is 128, so alpha is 128/255,
  // about 0.502.
  EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(s->mood, Mood::Angry);
  EXPECT_EQ(s->list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s->other->name, "B");
  EXPECT_EQ(s->target->hits, 3);
  ASSERT_EQ(s->many.size(), 3u);
  EXPECT_EQ(s->many[2].get(), root);
  EXPECT_EQ(s->text->text, "hello");
  ASSERT_TRUE(s->prefab);
  EXPECT_TRUE(s->createdWithRefs);
  EXPECT_EQ(root->tag, "Player");
  EXPECT_FLOAT_EQ(root->transform().position().x, 1.0f);
  // Find has to reach B although it is inactive.
  EXPECT_FALSE(root->transform().Find("A/B")->sceneObject().activeSelf());
  EXPECT_TRUE(root->activeInHierarchy());
}

TEST_F(Templates, BrokenTemplatesNameFileObjectAndFieldAndCreateNothing) {
  struct Case {
    const char* why;
    const char* text;
    // Matching only a part lets some rows pin down file, object path and field, as in "t.json:
    // R/K: ...", and others just the reason.
    const char* expect;  // part of the error
  };
  // 4294967297 is 2^32 + 1, which wrapping to 32 bits would turn into a plausible 1. 2.5 has to be
  // refused as well, not cut down to 2.
  const Case cases[] = {
      {"malformed JSON", R"({"name": "R", )", "malformed JSON"},
      {"unknown component", R"({"name": "R", "children": [{"name": "K", "components": [{"type": "Nope"}]}]})",
       "t.json: R/K: unknown component Nope"},
      {"unknown field", R"({"name": "R", "components": [{"type": "Sample", "speeed": 1}]})",
       "t.json: R: Sample.speeed: unknown field"},
      {"wrong type", R"({"name": "R", "components": [{"type": "Sample", "count": "many"}]})",
       "t.json: R: Sample.count: expected an integer"},
      // Casting these to int wrapped silently or was undefined.
      {"integer above the field's range", R"({"name": "R", "components": [{"type": "Sample", "count": 4294967297}]})",
       "Sample.count: expected an integer from -2147483648 to 2147483647"},
      {"whole float far beyond any integer", R"({"name": "R", "components": [{"type": "Sample", "count": 1e300}]})",
       "Sample.count: expected an integer from"},
      {"fractional number", R"({"name": "R", "components": [{"type": "Sample", "count": 2.5}]})",
       "Sample.count: expected an integer from"},
      {"dangling reference", R"({"name": "R", "components": [{"type": "Sample", "other": "Ghost"}]})",
       "t.json: R: Sample.other: dangling reference \"Ghost\""},
      {"reference lacks component", R"({"name": "R", "components": [{"type": "Sample", "target": ""}]})",
       "has no Target component"},
      {"unknown enum", R"({"name": "R", "components": [{"type": "Sample", "mood": "Sleepy"}]})",
       "unknown enum value"},
      {"missing asset", R"({"name": "R", "components": [{"type": "Sample", "text": "Data/none"}]})",
       "resource not found: Data/none"},
      {"path escaping the assets", R"({"name": "R", "components": [{"type": "Sample", "text": "../etc/passwd"}]})",
       "resource not found"},
      {"bad transform", R"({"name": "R", "transform": {"position": [1, 2]}})", "transform.position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Compared again after the failure, so a half-built object left among the scene's roots would
    // show.
    const size_t before = Engine::Get().scenes().activeScene().roots().size();
    std::string error;
    auto t = ObjectTemplate::Parse(c.text, "t.json", error);
    // A row may fail in either step. Both write to the same `error`, and a failed parse skips
    // Instantiate, so the checks below fit both.
    SceneObject* o = t ? Instantiate(*t, nullptr, false, &error) : nullptr;
    EXPECT_EQ(o, nullptr);
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    EXPECT_EQ(Engine::Get().scenes().activeScene().roots().size(), before);
  }
  // After a frame nothing may still be waiting to be freed from the refused templates.
  Engine::Get().RunFrames(1);
  EXPECT_EQ(Engine::Get().pendingFrees(), 0u);
}

TEST_F(Templates, NestedTemplateWithOverridesAndSelfNestingRefused) {
  // "Inner" is counted from Part's own root, so it must still resolve when Part is nested in
  // another template.
  Write("Prefabs/Part.json", R"({"name": "Part", "components": [{"type": "Sample", "count": 1, "other": "Inner"}],
                                 "children": [{"name": "Inner", "components": [{"type": "Target"}]}]})");
  // Names itself as its child, so expanding it would never end without a depth limit.
  Write("Prefabs/Loop.json", R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})");
  std::string error;
  // A "set" entry without a path changes the nested root, while "path": "Inner" picks an object
  // below it. Reference values in an override start at the outer root instead, hence "P1/Inner".
  // The given name and transform replace those of Part.
  auto t = ObjectTemplate::Parse(R"({"name": "Outer", "children": [
      {"template": "Prefabs/Part", "name": "P1", "transform": {"position": [0, 0, 5], "rotation": [0,0,0], "scale": [1,1,1]},
       "set": [{"type": "Sample", "fields": {"count": 9, "target": "P1/Inner"}}, {"path": "Inner", "type": "Target", "fields": {"hits": 4}}]}]})",
                                 "outer.json", error);
  ASSERT_TRUE(t) << error;
  SceneObject* o = Instantiate(*t, nullptr, false, &error);
  ASSERT_TRUE(o) << error;
  SceneObject& p1 = o->transform().Find("P1")->sceneObject();
  auto* s = p1.GetComponent<Sample>();
  EXPECT_EQ(s->count, 9);
  // Not overridden, so this is Part's own reference, resolved although its root is now called P1.
  EXPECT_EQ(s->other->name, "Inner");
  // Checks two overrides at once: the reference set from outside reaches Inner, and Inner carries
  // the new 4 instead of the default 0.
  EXPECT_EQ(s->target->hits, 4);
  EXPECT_FLOAT_EQ(p1.transform().localPosition().z, 5.0f);

  EXPECT_EQ(InstantiatePath("Prefabs/Loop", nullptr, false, &error), nullptr);
  EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
}

TEST_F(Templates, ScenesLoadFromFilesWithCrossRootReferences) {
  // In a scene, paths begin with the name of a root, which is how View can point into Canvas.
  Write("Scenes/Level.json", R"({"scene": "Level", "roots": [
      {"name": "Canvas", "children": [{"name": "Label", "components": [{"type": "Target", "hits": 2}]}]},
      {"name": "View", "components": [{"type": "Sample", "other": "Canvas/Label", "target": "Canvas/Label"}]},
      {"name": "Hidden", "active": false}]})");
  Write("Scenes/Broken.json", R"({"roots": [{"name": "V", "components": [{"type": "Sample", "other": "Nowhere"}]}]})");
  Engine::Get().scenes().LoadScene("Level");
  Engine::Get().RunFrames(1);
  ASSERT_EQ(Engine::Get().scenes().activeScene().name(), "Level");
  auto* s = Engine::Get().scenes().FindObjectOfType<Sample>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->createdWithRefs);
  EXPECT_EQ(s->target->hits, 2);
  // Hidden was in the file but is inactive, and FindObject passes over inactive objects, unlike
  // the transform's Find used in other tests.
  EXPECT_EQ(Engine::Get().scenes().FindObject("Hidden"), nullptr);
  // A broken scene leaves the running one in place.
  Engine::Get().scenes().LoadScene("Broken");
  Engine::Get().RunFrames(1);
  EXPECT_EQ(Engine::Get().scenes().activeScene().name(), "Level");
  // `s` was taken before the failed load, so this shows that the same objects live on, not a
  // freshly loaded scene with the same name.
  EXPECT_TRUE(s->IsAlive());
}

TEST_F(Templates, BoundMethodsCallTheirComponentAndStopWhenItIsGone) {
  std::string error;
  // An empty target and a missing one both mean the template's root. R holds the Clicker and
  // Button does not, so counting from Button would find nothing.
  auto t = ObjectTemplate::Parse(R"({"name": "R", "components": [{"type": "Clicker"}],
      "children": [{"name": "Button", "components": [{"type": "Holder",
          "onClick": [{"target": "", "method": "Clicker.Clicked"}, {"method": "Clicker.Clicked"}]}]}]})",
                                 "b.json", error);
  ASSERT_TRUE(t) << error;
  SceneObject* r = Instantiate(*t, nullptr, false, &error);
  ASSERT_TRUE(r) << error;
  auto* holder = r->transform().Find("Button")->sceneObject().GetComponent<Holder>();
  int added = 0;
  holder->onClick.Add([&] { ++added; });
  holder->onClick.Invoke();
  // One Invoke gives two clicks, because both JSON entries are bound to the same method.
  EXPECT_EQ(r->GetComponent<Clicker>()->clicks, 2);
  EXPECT_EQ(added, 1);
  Destroy(r->GetComponent<Clicker>());
  holder->onClick.Invoke();  // the bound target is gone: nothing happens
  // The step from 1 to 2 shows that the list runs on past the entries whose component is gone.
  EXPECT_EQ(added, 2);

  auto bad = ObjectTemplate::Parse(R"({"name": "R", "components": [{"type": "Holder",
      "onClick": [{"method": "Clicker.Nope"}]}]})", "bad.json", error);
  // Parsing succeeds because method names are only looked up by Instantiate, where the error is
  // expected.
  ASSERT_TRUE(bad);
  EXPECT_EQ(Instantiate(*bad, nullptr, false, &error), nullptr);
  EXPECT_NE(error.find("unknown method Clicker.Nope"), std::string::npos) << error;
}

// The content tools' schema comes from here: a wrong kind or start value would let the level kit
// accept what the game refuses, or refuse what it accepts.
TEST_F(Templates, DescribeGivesEveryFieldsKindAndStartValueAndWhatTheTypeDeclares) {
  const nlohmann::json all = ComponentRegistry::Get().Describe();
  const nlohmann::json& sample = all["components"]["Sample"]["fields"];
  struct Row {
    const char* field;
    const char* expected;  // the whole description as JSON
    const char* why;
  };
  // Whole objects are compared, so a surplus key fails just as a missing one does: "other" must
  // not carry a "default".
  const Row rows[] = {
      {"count", R"({"kind": "int", "default": 0})", "integers are told apart from floats"},
      {"speed", R"({"kind": "float", "default": 1.0})", "the start value is the constructed one"},
      {"flag", R"({"kind": "bool", "default": false})", ""},
      {"label", R"({"kind": "string", "default": ""})", ""},
      {"axis", R"({"kind": "vec3", "default": [0.0, 0.0, 0.0]})", "vectors by their size"},
      {"tint", R"({"kind": "color", "default": [1.0, 1.0, 1.0, 1.0]})", "colours as rgba"},
      {"mood", R"({"kind": "enum", "values": {"Calm": 1, "Angry": 5}, "default": "Calm"})",
       "enums list their names and numbers, the start value by name"},
      {"list", R"({"kind": "list", "item": {"kind": "int"}, "default": []})", "lists say their items"},
      {"other", R"({"kind": "ref"})", "a reference has no start value to tell"},
      {"target", R"({"kind": "ref", "component": "Target"})", "a component reference names the component"},
      {"many", R"({"kind": "list", "item": {"kind": "ref"}})", "nor has a list of references"},
      {"text", R"({"kind": "asset", "extensions": [".json", ".txt"]})", "assets by their files"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.field) + ": " + row.why);
    // Has to come first and stop the test: operator[] on a const JSON object is undefined for a
    // missing key.
    ASSERT_TRUE(sample.contains(row.field));
    EXPECT_EQ(sample[row.field], nlohmann::json::parse(row.expected));
  }
  EXPECT_EQ(all["components"]["Holder"]["fields"]["onClick"], nlohmann::json::parse(R"({"kind": "calls"})"));

  const nlohmann::json& zone = all["components"]["Zone"];
  // Compared as text because the digits are the point: 0.6f simply widened to double would print
  // as 0.6000000238418579.
  EXPECT_EQ(zone["fields"]["wait"]["default"].dump(), "0.6") << "a float's shortest decimal, not 0.6000000238";
  EXPECT_EQ(zone["motion"], "sweeps");
  EXPECT_EQ(zone["areaTrigger"], true);
  EXPECT_FALSE(all["components"]["Sample"].contains("motion")) << "nothing declared, nothing told";
  EXPECT_FALSE(all["components"]["Sample"].contains("areaTrigger"));
  // Types are grouped by the way they use the tag. A use that no type declares is left out, so
  // "Bonus" below has no "collision2d".
  EXPECT_EQ(all["tags"]["Danger"], nlohmann::json::parse(R"({"trigger": ["Zone"], "collision2d": ["Rock"]})"));
  EXPECT_EQ(all["tags"]["Bonus"], nlohmann::json::parse(R"({"trigger": ["Zone"]})"));

  // The committed text form reads back as the same description, one type a line.
  const std::string text = ComponentRegistry::Get().DescribeText();
  EXPECT_EQ(nlohmann::json::parse(text), all);
  const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  // Each component and each tag takes one line, and six more belong to the text around them. A
  // type spread over several lines would raise the count.
  EXPECT_EQ(lines, all["components"].size() + all["tags"].size() + 6);
}
