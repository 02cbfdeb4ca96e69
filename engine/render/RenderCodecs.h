/*
 * Turns parsed JSON into gradients, curves and particle bursts, and pairs enum values with the
 * text used for them. Each Read first checks the shape of the JSON and returns false with a
 * message at the first mismatch, so later lines can index without testing again. Key lists are
 * collected in local vectors and handed to the target only once every key has parsed. Single
 * numbers inside objects go through one shared helper.
 */
#pragma once
// [SECTION] RenderCodecs: template (JSON) forms of the render module's field types.
//
//   Gradient:        {"colorKeys": [{"color": "#FFD27F", "time": 0}, ...],
//                     "alphaKeys": [{"alpha": 1, "time": 0}, ...], "mode": "Blend" | "Fixed"}
//   AnimationCurve:  2.5 (constant), [[time, value], ...] (straight segments), or
//                    [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...]
//   ParticleBurst:   {"time": 0.2, "count": 30}
// Included by RegisterRender.cpp and by tests that read these forms.

#include "engine/core/JsonText.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/templates/FieldCodec.h"

// The tables are static constexpr members, which are implicitly inline, so several source files
// can include this header without duplicate definitions.
template <>
struct engine::EnumInfo<engine::CameraClearFlags> {
  static constexpr std::pair<std::string_view, CameraClearFlags> kValues[] = {{"Sky", CameraClearFlags::Sky},
                                                                              {"SolidColor", CameraClearFlags::SolidColor},
                                                                              {"Depth", CameraClearFlags::Depth},
                                                                              {"Nothing", CameraClearFlags::Nothing}};
};

template <>
struct engine::EnumInfo<engine::ParticleSimulationSpace> {
  static constexpr std::pair<std::string_view, ParticleSimulationSpace> kValues[] = {
      {"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}};
};

template <>
struct engine::EnumInfo<engine::LineAlignment> {
  static constexpr std::pair<std::string_view, LineAlignment> kValues[] = {{"View", LineAlignment::View},
                                                                           {"TransformY", LineAlignment::TransformY}};
};

// An explicit specialisation must be declared before anything instantiates it, so this table stays
// above the gradient codec, which reads a GradientMode.
template <>
struct engine::EnumInfo<engine::GradientMode> {
  static constexpr std::pair<std::string_view, GradientMode> kValues[] = {{"Blend", GradientMode::Blend},
                                                                          {"Fixed", GradientMode::Fixed}};
};

namespace engine {

namespace detail {

// Reads obj[key] into out. A missing optional key returns true and leaves out untouched, so the
// caller's default survives; a missing required key or a value that is not a number returns false
// with error set.
inline bool ReadNumberField(const Json& obj, const char* key, float& out, std::string& error, bool required) {
  if (!obj.contains(key)) {
    if (required) error = std::string("\"") + key + "\" is missing in " + JsonText::Excerpt(obj);
    return !required;
  }
  if (!obj[key].is_number()) {
    error = std::string("\"") + key + "\": expected a number, got " + JsonText::Excerpt(obj[key]);
    return false;
  }
  out = obj[key].get<float>();
  return true;
}

}  // namespace detail

template <>
struct FieldCodec<Gradient> {
  // Starts from the gradient's present keys, so a list left out of the JSON keeps its old content.
  // For example, {"mode": "Fixed"} changes the mode and sets the same keys again.
  static bool Read(const Json& j, Gradient& out, FieldContext& ctx, std::string& error) {
    if (!j.is_object()) {
      error = "expected a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}, got " + JsonText::Excerpt(j);
      return false;
    }
    // Rejecting unknown keys makes a misspelling such as "colourKeys" an error instead of a
    // silently ignored setting.
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "colorKeys" && it.key() != "alphaKeys" && it.key() != "mode") {
        error = "gradient: unknown key \"" + it.key() + "\"";
        return false;
      }
    }
    std::vector<GradientColorKey> colors = out.colorKeys();
    std::vector<GradientAlphaKey> alphas = out.alphaKeys();
    if (j.contains("colorKeys")) {
      if (!j["colorKeys"].is_array()) {
        error = "gradient colorKeys: expected an array";
        return false;
      }
      // A given list replaces the old keys rather than adding to them; [] passes an empty list on
      // to SetKeys.
      colors.clear();
      for (const Json& k : j["colorKeys"]) {
        GradientColorKey key;
        if (!k.is_object() || !k.contains("color")) {
          error = "gradient colour key: expected {\"color\": ..., \"time\": t}, got " + JsonText::Excerpt(k);
          return false;
        }
        if (!FieldCodec<Color>::Read(k["color"], key.color, ctx, error)) return false;
        if (!detail::ReadNumberField(k, "time", key.time, error, true)) return false;
        colors.push_back(key);
      }
    }
    if (j.contains("alphaKeys")) {
      if (!j["alphaKeys"].is_array()) {
        error = "gradient alphaKeys: expected an array";
        return false;
      }
      alphas.clear();
      for (const Json& k : j["alphaKeys"]) {
        GradientAlphaKey key;
        if (!k.is_object()) {
          error = "gradient alpha key: expected {\"alpha\": a, \"time\": t}, got " + JsonText::Excerpt(k);
          return false;
        }
        // Both numbers are required here, so an alpha key never falls back on the defaults of
        // GradientAlphaKey.
        if (!detail::ReadNumberField(k, "alpha", key.alpha, error, true)) return false;
        if (!detail::ReadNumberField(k, "time", key.time, error, true)) return false;
        alphas.push_back(key);
      }
    }
    // Read after both lists, so a bad key returns before the mode is touched. A bad mode in turn
    // returns before SetKeys, and the old keys stay.
    if (j.contains("mode") && !FieldCodec<GradientMode>::Read(j["mode"], out.mode, ctx, error)) return false;
    out.SetKeys(std::move(colors), std::move(alphas));
    return true;
  }
};

template <>
struct FieldCodec<AnimationCurve> {
  // Picks the form by shape: a number is a constant, and for an array the first element decides
  // between points and key objects. Every later element must have the same form, so [[0, 1],
  // {"time": 1, "value": 2}] fails at the second entry.
  static bool Read(const Json& j, AnimationCurve& out, FieldContext&, std::string& error) {
    if (j.is_number()) {
      out = AnimationCurve::Constant(j.get<float>());
      return true;
    }
    // Refusing an empty array here is what makes j[0] below valid.
    if (!j.is_array() || j.empty()) {
      error = "expected a curve (a number, [[time, value], ...] or key objects), got " + JsonText::Excerpt(j);
      return false;
    }
    if (j[0].is_array()) {
      std::vector<std::pair<float, float>> points;
      for (const Json& p : j) {
        // The size is tested before p[0] and p[1] are looked at, so a short entry such as [0.5] is
        // reported, not indexed past its end.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
          error = "curve point: expected [time, value], got " + JsonText::Excerpt(p);
          return false;
        }
        points.emplace_back(p[0].get<float>(), p[1].get<float>());
      }
      out = AnimationCurve::FromPoints(points);
      return true;
    }
    std::vector<Keyframe> keys;
    for (const Json& k : j) {
      Keyframe key;
      if (!k.is_object()) {
        error = "curve key: expected {\"time\": t, \"value\": v, ...}, got " + JsonText::Excerpt(k);
        return false;
      }
      // Time and value are required, while a missing tangent keeps Keyframe's default. The chain
      // stops at the first failure, so error describes that field.
      if (!detail::ReadNumberField(k, "time", key.time, error, true) ||
          !detail::ReadNumberField(k, "value", key.value, error, true) ||
          !detail::ReadNumberField(k, "inTangent", key.inTangent, error, false) ||
          !detail::ReadNumberField(k, "outTangent", key.outTangent, error, false)) {
        return false;
      }
      keys.push_back(key);
    }
    out.SetKeys(std::move(keys));
    return true;
  }
};

template <>
struct FieldCodec<ParticleBurst> {
  // The count must be a whole number of zero or more: 30 passes, 2.5 and -1 do not. A missing time
  // leaves out.time as it was.
  static bool Read(const Json& j, ParticleBurst& out, FieldContext&, std::string& error) {
    // The order matters: get<int> runs only once the value is known to be present and an integer.
    if (!j.is_object() || !j.contains("count") || !j["count"].is_number_integer() || j["count"].get<int>() < 0) {
      error = "expected a burst {\"time\": seconds, \"count\": n >= 0}, got " + JsonText::Excerpt(j);
      return false;
    }
    out.count = j["count"].get<int>();
    return detail::ReadNumberField(j, "time", out.time, error, false);
  }
};

}  // namespace engine
