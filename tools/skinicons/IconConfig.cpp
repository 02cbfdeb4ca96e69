/*
 * Turns the text of a JSON file into an IconConfig, checking keys, types and ranges on the way.
 * Load fetches the text and Parse walks it section by section, passing the values through a Reader
 * that either stores them or writes a message to error. The checks are chained with short-circuit
 * operators, so the first failure ends the parse. An absent key keeps the default from the struct,
 * while an unknown one is refused. The shared pose has to be read before the per-skin ones, which
 * build on it.
 */
#include "tools/skinicons/IconConfig.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/resources/Resources.h"

namespace skinicons {
namespace {

using Json = nlohmann::json;

// Holds references, so name and error must outlive it. The value methods share one contract: an
// absent key returns true and leaves out alone, a bad one returns false with error set, and out is
// written once the checks have passed.
struct Reader {
  const std::string& name;
  std::string& error;

  bool Fail(const std::string& key, const std::string& what) {
    error = name + ": " + key + ": " + what;
    return false;
  }
  bool Number(const Json& j, const std::string& key, float& out, float lo, float hi) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    // The type test must come first, because get<double> on a text or an object throws.
    if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(key, "must be a number");
    const auto f = v.get<float>();
    if (f < lo || f > hi) return Fail(key, "must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
    out = f;
    return true;
  }
  bool Integer(const Json& j, const std::string& key, int& out, int lo, int hi) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (!v.is_number_integer()) return Fail(key, "must be a whole number");
    // Compared as long long before it is narrowed: 5000000000 is refused by the range test,
    // whereas an int could not hold it.
    const auto i = v.get<long long>();
    if (i < lo || i > hi) return Fail(key, "must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
    out = static_cast<int>(i);
    return true;
  }
  bool Text(const Json& j, const std::string& key, std::string& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string() || j[key].get<std::string>().empty()) return Fail(key, "must be a non-empty text");
    out = j[key].get<std::string>();
    return true;
  }
  bool Colour(const Json& j, const std::string& key, engine::Color& out) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        return Fail(key, "must be \"#RRGGBB\"");
      }
      // strtol alone would accept a sign or stop early at a bad character, hence the strict test
      // above. "#FF8000" becomes 0xFF8000, which the shifts split into 255, 128 and 0.
      const long rgb = std::strtol(s.c_str() + 1, nullptr, 16);
      out = engine::Color::Bytes(static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255),
                                 static_cast<int>(rgb & 255));
      return true;
    }
    if (!v.is_array() || v.size() != 3) return Fail(key, "must be \"#RRGGBB\" or [r, g, b] in 0..1");
    // Gathered here first, so a bad third channel leaves out untouched.
    float c[3];
    for (int i = 0; i < 3; ++i) {
      if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 1) {
        return Fail(key, "channels must be numbers in 0..1");
      }
      c[i] = v[i].get<float>();
    }
    out = engine::Color(c[0], c[1], c[2]);
    return true;
  }
  bool Direction(const Json& j, const std::string& key, glm::vec3& out) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 3) return Fail(key, "must be [x, y, z]");
    glm::vec3 d;
    for (int i = 0; i < 3; ++i) {
      if (!v[i].is_number()) return Fail(key, "must be [x, y, z]");
      d[i] = v[i].get<float>();
    }
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Guards the division below, which [0, 0, 0] would turn into a division by zero. A usable
    // vector is stored with length 1: [0, -3, 4] has length 5 and becomes (0, -0.6, 0.8).
    if (!(len > 1e-4f)) return Fail(key, "must not be zero");
    out = d / len;
    return true;
  }
  // pose arrives holding the caller's defaults, and a missing yaw or pitch keeps them. A "note" is
  // accepted but not read, as JSON itself has no comments.
  bool Pose(const Json& j, const std::string& where, SkinPose& pose) {
    if (!j.is_object()) return Fail(where, "must be an object");
    for (const auto& [key, value] : j.items()) {
      if (key != "yaw" && key != "pitch" && key != "note") return Fail(where + "." + key, "unknown key");
    }
    return Number(j, "yaw", pose.yaw, -360, 360) && Number(j, "pitch", pose.pitch, -60, 80);
  }
  // Without this check a misspelt key would count as absent and its default would be used
  // silently. where is empty at the top level, so the message then shows the bare key.
  bool Keys(const Json& j, const std::string& where, std::initializer_list<const char*> known) {
    for (const auto& [key, value] : j.items()) {
      bool ok = false;
      for (const char* k : known) ok = ok || key == k;
      if (!ok) return Fail(where.empty() ? key : where + "." + key, "unknown key");
    }
    return true;
  }
};

}  // namespace

SkinPose IconConfig::PoseOf(int id) const {
  const auto it = skins.find(id);
  return it == skins.end() ? pose : it->second;
}

bool IconConfig::Load(const std::string& file, IconConfig& out, std::string& error) {
  std::string text;
  if (!engine::ReadFileText(file, text, error)) return false;
  return Parse(text, file, out, error);
}

bool IconConfig::Parse(const std::string& text, const std::string& name, IconConfig& out, std::string& error) {
  const Json j = engine::JsonText::Parse(text);
  if (j.is_discarded() || !j.is_object()) {
    error = name + ": not a JSON object";
    return false;
  }
  Reader r{name, error};
  IconConfig c;
  if (!r.Keys(j, "", {"atlas", "iconSize", "supersample", "msaa", "fitMargin", "trimMargin", "sizeExponent", "camera",
                      "pose", "light", "environment", "shadow", "skins"}) ||
      !r.Text(j, "atlas", c.atlas) || !r.Integer(j, "iconSize", c.iconSize, 32, 1024) ||
      !r.Integer(j, "supersample", c.supersample, 1, 8) || !r.Integer(j, "msaa", c.msaa, 0, 8) ||
      !r.Integer(j, "fitMargin", c.fitMargin, 0, 64) || !r.Integer(j, "trimMargin", c.trimMargin, 0, 32) ||
      !r.Number(j, "sizeExponent", c.sizeExponent, 0, 1)) {
    return false;
  }
  // Needs both values read. Their separate ranges would still allow an iconSize of 32 with a
  // fitMargin of 16, which leaves 32 - 2 * 16 = 0 pixels for the fruit.
  if (2 * c.fitMargin >= c.iconSize) return r.Fail("fitMargin", "leaves no room in the icon");
  if (j.contains("camera")) {
    const Json& cam = j["camera"];
    if (!cam.is_object()) return r.Fail("camera", "must be an object");
    if (!r.Keys(cam, "camera", {"fieldOfView"}) || !r.Number(cam, "fieldOfView", c.fieldOfView, 5, 90)) return false;
  }
  if (j.contains("pose") && !r.Pose(j["pose"], "pose", c.pose)) return false;
  if (j.contains("light")) {
    const Json& l = j["light"];
    if (!l.is_object()) return r.Fail("light", "must be an object");
    if (!r.Keys(l, "light", {"direction", "color", "intensity"}) || !r.Direction(l, "direction", c.lightDirection) ||
        !r.Colour(l, "color", c.lightColor) || !r.Number(l, "intensity", c.lightIntensity, 0, 4)) {
      return false;
    }
  }
  if (j.contains("environment")) {
    const Json& e = j["environment"];
    if (!e.is_object()) return r.Fail("environment", "must be an object");
    if (!r.Keys(e, "environment", {"ambientSkyColor", "ambientGroundColor", "ambientIntensity", "rimColor", "rimPower",
                                   "rimIntensity"}) ||
        !r.Colour(e, "ambientSkyColor", c.ambientSky) || !r.Colour(e, "ambientGroundColor", c.ambientGround) ||
        !r.Number(e, "ambientIntensity", c.ambientIntensity, 0, 4) || !r.Colour(e, "rimColor", c.rimColor) ||
        !r.Number(e, "rimPower", c.rimPower, 0.1f, 16) || !r.Number(e, "rimIntensity", c.rimIntensity, 0, 4)) {
      return false;
    }
  }
  if (j.contains("shadow")) {
    const Json& s = j["shadow"];
    if (!s.is_object()) return r.Fail("shadow", "must be an object");
    if (!r.Keys(s, "shadow", {"opacity", "size"}) || !r.Number(s, "opacity", c.shadowOpacity, 0, 1) ||
        !r.Number(s, "size", c.shadowSize, 0.1f, 4)) {
      return false;
    }
  }
  if (j.contains("skins")) {
    const Json& skins = j["skins"];
    if (!skins.is_object()) return r.Fail("skins", "must be an object of skin ids");
    for (const auto& [key, value] : skins.items()) {
      char* end = nullptr;
      const long id = std::strtol(key.c_str(), &end, 10);
      // The whole key must be a number: "7a" stops at the a and is refused. An overflowing key
      // comes back as the largest or smallest long and fails the range test.
      if (key.empty() || *end != '\0' || id < 1 || id > 100000) return r.Fail("skins." + key, "not a skin id");
      // Starts from the shared pose, so an entry may give one angle: with a pose of -30, 22 an
      // entry of {"yaw": 10} yields 10, 22.
      SkinPose pose = c.pose;
      if (!r.Pose(value, "skins." + key, pose)) return false;
      c.skins[static_cast<int>(id)] = pose;
    }
  }
  // Reached when everything has passed, so a failed parse leaves the caller's out as it was.
  out = c;
  return true;
}

}  // namespace skinicons
