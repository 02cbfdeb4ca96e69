/*
 * Parses one clip object from template JSON into an AnimationClip, checking shapes and key names
 * on the way. FieldCodec<AnimationClip>::Read handles the clip's own keys and its events, and
 * gives each track to ReadAnimationTrack, which gives each key's value to ReadAnimationValue.
 * Reading stops at the first problem, and the callers put their place in front of the error, as in
 * "clip CloseUI: tracks[0]: keys[1]: times must be >= 0 and ascending". After a failure the output
 * may be partly filled.
 */
#pragma once
// [SECTION] Reading AnimationClip from a template (format in AnimationClip.h); strict: unknown keys fail.

#include <algorithm>
#include <string>

#include "engine/core/JsonText.h"
#include "engine/templates/FieldCodec.h"
#include "engine/ui/AnimationClip.h"

namespace engine {

namespace detail {

// The property decides which JSON shapes are accepted and which components of out are set; a
// position leaves z and w as they were.
inline bool ReadAnimationValue(const Json& j, AnimatedProperty p, glm::vec4& out, std::string& error) {
  // Needs exactly n numbers. Components are written while checking, so [1, 2, "x"] for a scale has
  // already set x and y when it fails.
  auto nums = [&](size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!j[i].is_number()) return false;
      out[int(i)] = j[i].get<float>();
    }
    return true;
  };
  switch (p) {
    case AnimatedProperty::AnchoredPosition:
      if (nums(2)) return true;
      error = "anchoredPosition needs [x, y], got " + JsonText::Excerpt(j);
      return false;
    case AnimatedProperty::LocalScale:
      if (j.is_number()) {
        // A single 0.5 fills all four components, so x, y and z scale alike.
        out = glm::vec4(j.get<float>());
        return true;
      }
      if (nums(3)) return true;
      error = "localScale needs [x, y, z] or a number, got " + JsonText::Excerpt(j);
      return false;
    case AnimatedProperty::LocalEulerAngles:
      if (j.is_number()) {
        // A bare number is a turn about z: 90 becomes (0, 0, 90, 0).
        out = {0, 0, j.get<float>(), 0};
        return true;
      }
      if (nums(3)) return true;
      error = "localEulerAngles needs [x, y, z] or a number (z), got " + JsonText::Excerpt(j);
      return false;
    case AnimatedProperty::ColorAlpha:
    case AnimatedProperty::GroupAlpha:
      if (j.is_number()) {
        out = glm::vec4(j.get<float>());
        return true;
      }
      error = "an alpha needs a number, got " + JsonText::Excerpt(j);
      return false;
    case AnimatedProperty::Active:
      if (j.is_boolean()) {
        // Stored as 1 or 0 in every component, which fits the x != 0 rule of AnimationKey.
        out = glm::vec4(j.get<bool>() ? 1.0f : 0.0f);
        return true;
      }
      error = "active needs true or false, got " + JsonText::Excerpt(j);
      return false;
  }
  return false;
}

// Callers check that j is an object first, because it.key() throws on an array. A misspelt
// optional key such as "eas" is reported here instead of silently leaving the default in place.
inline bool OnlyKeys(const Json& j, std::initializer_list<const char*> allowed, std::string& error) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; })) {
      error = "unknown key \"" + it.key() + "\"";
      return false;
    }
  }
  return true;
}

inline bool ReadAnimationTrack(const Json& j, AnimationTrack& out, FieldContext& ctx, std::string& error) {
  if (!j.is_object()) {
    error = "a track must be an object, got " + JsonText::Excerpt(j);
    return false;
  }
  if (!OnlyKeys(j, {"target", "property", "ease", "keys"}, error)) return false;
  if (j.contains("target")) {
    if (!j["target"].is_string()) {
      error = "target must be an object path";
      return false;
    }
    out.target = j["target"].get<std::string>();
  }
  if (!j.contains("property")) {
    error = "a track needs a \"property\"";
    return false;
  }
  // Has to come before the keys, since out.property picks the format ReadAnimationValue expects of
  // each value.
  if (!FieldCodec<AnimatedProperty>::Read(j["property"], out.property, ctx, error)) {
    error = "property: " + error;
    return false;
  }
  if (j.contains("ease") && !FieldCodec<AnimationEase>::Read(j["ease"], out.ease, ctx, error)) {
    error = "ease: " + error;
    return false;
  }
  // An empty list is refused too: the clip reader calls keys.back() on each finished track.
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
    error = "a track needs \"keys\": [[time, value], ...]";
    return false;
  }
  const Json& keys = j["keys"];
  for (size_t i = 0; i < keys.size(); ++i) {
    const Json& k = keys[i];
    const std::string where = "keys[" + std::to_string(i) + "]: ";
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
      error = where + "expected [time, value], got " + JsonText::Excerpt(k);
      return false;
    }
    AnimationKey key;
    key.time = k[0].get<float>();
    // Equal times pass: 0, 0.3, 0.3 is accepted, while 0, 0.3, 0.2 fails at keys[2].
    if (key.time < 0 || (!out.keys.empty() && key.time < out.keys.back().time)) {
      error = where + "times must be >= 0 and ascending";
      return false;
    }
    if (!ReadAnimationValue(k[1], out.property, key.value, error)) {
      error = where + error;
      return false;
    }
    out.keys.push_back(key);
  }
  return true;
}

}  // namespace detail

template <>
struct FieldCodec<AnimationClip> {
  static bool Read(const Json& j, AnimationClip& out, FieldContext& ctx, std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
      error = "a clip must be an object with a \"name\", got " + JsonText::Excerpt(j, 80);
      return false;
    }
    out.name = j["name"].get<std::string>();
    // Built as soon as the name is known, so that every later message says which clip is wrong.
    const std::string where = "clip " + out.name + ": ";
    // The tests short-circuit: unknown keys are reported before bad values, and a missing loop or
    // next leaves what out already holds.
    if (!detail::OnlyKeys(j, {"name", "loop", "duration", "next", "tracks", "events"}, error) ||
        (j.contains("loop") && !FieldCodec<bool>::Read(j["loop"], out.loop, ctx, error)) ||
        (j.contains("next") && !FieldCodec<std::string>::Read(j["next"], out.next, ctx, error))) {
      error = where + error;
      return false;
    }
    // A separate flag, because a given duration of 0 is legal and must not be replaced by the
    // derived one.
    bool hasDuration = false;
    if (j.contains("duration")) {
      if (!j["duration"].is_number() || j["duration"].get<float>() < 0) {
        error = where + "duration must be a number >= 0";
        return false;
      }
      out.duration = j["duration"].get<float>();
      hasDuration = true;
    }
    float last = 0;
    if (j.contains("tracks")) {
      if (!j["tracks"].is_array()) {
        error = where + "tracks must be an array";
        return false;
      }
      out.tracks.resize(j["tracks"].size());
      for (size_t i = 0; i < out.tracks.size(); ++i) {
        if (!detail::ReadAnimationTrack(j["tracks"][i], out.tracks[i], ctx, error)) {
          error = where + "tracks[" + std::to_string(i) + "]: " + error;
          return false;
        }
        // Key times ascend, so the back key is the latest of its track.
        last = std::max(last, out.tracks[i].keys.back().time);
      }
    }
    if (j.contains("events")) {
      if (!j["events"].is_array()) {
        error = where + "events must be an array";
        return false;
      }
      // Sized before reading: the bound calls are resolved later through their addresses.
      out.events.resize(j["events"].size());
      for (size_t i = 0; i < out.events.size(); ++i) {
        const Json& e = j["events"][i];
        const std::string at = where + "events[" + std::to_string(i) + "]: ";
        if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || e["time"].get<float>() < 0) {
          error = at + "expected {\"time\": seconds, \"target\": path, \"method\": \"Component.Method\"}";
          return false;
        }
        // The BoundCall reader gets the whole event object, "time" included; OnlyKeys has already
        // limited it to these three keys.
        if (!detail::OnlyKeys(e, {"time", "target", "method"}, error) ||
            !FieldCodec<BoundCall>::Read(e, out.events[i].call, ctx, error)) {
          error = at + error;
          return false;
        }
        out.events[i].time = e["time"].get<float>();
        last = std::max(last, out.events[i].time);
      }
    }
    // Tracks ending at 0.3 and 0.5 with an event at 0.4 give 0.5; with neither tracks nor events
    // the result is 0. A given duration is kept even when keys lie beyond it.
    if (!hasDuration) out.duration = last;
    return true;
  }
};

}  // namespace engine
