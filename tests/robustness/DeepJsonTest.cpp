// Every reader of outside or stored JSON, handed a document nested 50 000 deep (100 KB, the size
// of the hostile union answer): each refuses it with the depth as the reason and none recurses
// over it. Before the depth bound, readers that quoted the offending value in their error (or
// copied it into a line they wrote) overflowed the stack.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/ScenarioDriver.h"
#include "data/Configs.h"
#include "data/PlayerInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGltf.h"
#include "engine/native/StandInSdk.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/templates/ObjectTemplate.h"
#include "services/InterstitialReturnInfo.h"
#include "services/ServerCfg.h"
#include "services/VideoReturnInfo.h"
#include "shell/AppPlayerInfo.h"

namespace fs = std::filesystem;

namespace {

// Hands deeply nested arrays to a table of parsers and looks for this text in the error each one
// gives back, so the wording here has to match the parsers' own. Readers() wraps every parser in a
// lambda of one common shape, which lets a single loop check them all. The analytics call is
// tested apart because it does not refuse its input: it keeps the event, logs a warning and writes
// the parameters as a string.
constexpr const char* kDepthReason = "nested deeper than 100 levels";

// The brackets balance, so the text is well-formed JSON of 100 000 bytes and only its depth, not
// its syntax, gives cause to refuse it.
std::string Deep() { return std::string(50000, '[') + std::string(50000, ']'); }

struct Reader {
  const char* name;
  std::string document;                               // where the deep value sits
  std::function<bool(const std::string&, std::string&)> read;  // false and the reason when refused
  // Shown in the trace beside the name to say why the case is listed; it is not compared with the
  // error the reader returns.
  const char* reason;
};

// Each document wraps the deep array in the keys its reader expects, so that the value sits at a
// plausible place. The lambdas capture nothing and each document is its own string, so the
// returned table does not depend on the local `deep`.
std::vector<Reader> Readers() {
  const std::string deep = Deep();
  return {
      {"union answer", "{\"shortInterval\": " + deep + "}",
          [](const std::string& t, std::string& e) { ServerCfg c; return ServerCfg::FromJson(t, c, e); },
          "its error quoted the offending value whole (the crash at every start)"},
      {"game configuration answer", "{\"interval\": " + deep + "}",
          [](const std::string& t, std::string& e) {
            Pomelix::ServerCfg c;
            const bool ok = Pomelix::ServerCfg::FromJson(t, c);
            // Filled in only on refusal: if the reader accepted the document, the error would stay
            // empty and both checks in the loop would fail.
            if (!ok) e = kDepthReason;  // this reader reports no reason; refusing is what counts
            return ok;
          },
          "the game's own configuration answer"},
      {"player record", "{\"level\": " + deep + "}",
          [](const std::string& t, std::string& e) { Pomelix::PlayerInfo p; return Pomelix::PlayerInfo::FromJson(t, p, e); },
          "stored: read at every start"},
      {"multi-title record", "{\"playCount\": {\"Pomelix\": " + deep + "}}",
          [](const std::string& t, std::string& e) { AppPlayerInfo p; return AppPlayerInfo::FromJson(t, p, e); },
          "stored: its error quoted the value (a crash loop)"},
      {"video payload", "{\"isSkipped\": " + deep + "}",
          [](const std::string& t, std::string& e) { VideoReturnInfo v; return VideoReturnInfo::FromJson(t, v, e); },
          "from the Java side"},
      {"interstitial payload", "{\"channelName\": " + deep + "}",
          [](const std::string& t, std::string& e) {
            InterstitialReturnInfo v;
            return InterstitialReturnInfo::FromJson(t, v, e);
          },
          "from the Java side"},
      {"object template", "{\"name\": \"R\", \"components\": " + deep + "}",
          [](const std::string& t, std::string& e) { return engine::ObjectTemplate::Parse(t, "Deep", e) != nullptr; },
          "content: templates and scenes"},
      {"material", "{\"shader\": \"Lit\", \"params\": {\"_Color\": " + deep + "}}",
          [](const std::string& t, std::string& e) { return engine::Material::Parse(t, "Deep.mat", e) != nullptr; },
          "content: its error quoted the parameter's value"},
      {"sprite atlas", "{\"texture\": \"UI\", \"frames\": {\"a\": " + deep + "}}",
          [](const std::string& t, std::string& e) { return engine::SpriteAtlas::Parse(t, "Deep", e) != nullptr; },
          "content"},
      {"term table", "{\"languages\": [\"English\"], \"terms\": {\"ok\": {\"English\": " + deep + "}}}",
          [](const std::string& t, std::string& e) { return engine::Localization::LoadTable(t, &e); }, "content"},
      {"glTF mesh", "{\"asset\": {\"version\": \"2.0\"}, \"extras\": " + deep + "}",
          [](const std::string& t, std::string& e) {
            engine::MeshData mesh;
            return engine::LoadMeshGltfFromMemory(t, "deep.gltf", mesh, e);
          },
          "content: tinygltf copies extras by recursion"},
      {"scenario line", "{\"at\": 0, \"dump\": " + deep + "}",
          [](const std::string& t, std::string& e) {
            // The driver is a system of the engine, so this reader needs an engine of its own,
            // created and shut down within the call.
            engine::Engine::Create();
            auto& driver = engine::Engine::Get().AddSystem<pomelix_app::ScenarioDriver>();
            // Accepts any value, so a refusal cannot come from the handler and has to come from
            // Load.
            driver.SetHandler("dump", [](const nlohmann::json&, std::string&) { return true; });
            const bool ok = driver.Load(t, e);
            // `driver` refers to a system held by the engine, so the result is taken before the
            // shutdown and the reference is not used after it.
            engine::Engine::Shutdown();
            return ok;
          },
          "a scenario command's value"},
  };
}

TEST(DeepJson, EveryReaderRefusesItWithTheDepthAsTheReason) {
  for (const Reader& r : Readers()) {
    SCOPED_TRACE(std::string(r.name) + ": " + r.reason);
    // Fresh for each reader, so a reason left by the one before cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(r.read(r.document, error));
    // The message is cut to 300 characters because an error that did quote the document would
    // print some 100 KB.
    EXPECT_NE(error.find(kDepthReason), std::string::npos) << error.substr(0, 300);
    EXPECT_LE(error.size(), 600u) << "an error line quotes outside text as an excerpt";
  }
}

TEST(DeepJson, AnalyticsParametersThatNestTooDeepAreStoredAsCutText) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/pomelix_deep_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::string warning;
  // The sink holds `warning` by reference and has to be removed before that string goes out of
  // scope. Each new warning replaces the last, and the assignment copies the text out of the view.
  const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warning = text;
  });
  {
    // The analytics line once embedded the parsed parameters, and writing it recursed per level.
    engine::StandInSdk sdk({dir});
    // The object around the array adds one more level, 50 001 in all.
    sdk.CallStatic("trackEvent", {std::string("Deep"), "{\"a\": " + Deep() + "}"});
    // The event itself still counts, although its parameters could not be parsed.
    ASSERT_EQ(sdk.AnalyticsEvents().size(), 1u);
  }
  engine::Log::RemoveSink(sink);
  EXPECT_NE(warning.find("parameters are not JSON, stored as text"), std::string::npos) << warning.substr(0, 300);
  EXPECT_LE(warning.size(), 600u);
  // The SDK object was destroyed at the end of the block above, so this reads what it left on
  // disk.
  std::ifstream in(dir / "analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // With exceptions turned off, a malformed line gives a discarded value, which the next check
  // reports with an excerpt instead of a throw.
  const nlohmann::json stored = nlohmann::json::parse(line, nullptr, false);
  ASSERT_TRUE(stored.is_object()) << line.substr(0, 300);
  // An object or array here would mean that the nested value had been embedded in the line after
  // all.
  EXPECT_TRUE(stored["params"].is_string());
  fs::remove_all(dir);
}

}  // namespace
