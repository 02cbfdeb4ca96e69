#pragma once
// [SECTION] AnimationClip: a data-defined UI animation played by an Animator trigger.
//
// In a template (field "clips" of Animator), times in seconds:
//   {"name": "CloseUI", "loop": false, "duration": 0.3, "next": "",
//    "tracks": [{"target": "Panel", "property": "localScale", "ease": "InBack",
//                "keys": [[0, [1, 1, 1]], [0.3, [0.2, 0.2, 1]]]},
//               {"target": "", "property": "active", "keys": [[0.3, false]]}],
//    "events": [{"time": 0.3, "target": "", "method": "PomelixResultComponent.OnClosed"}]}
// target: object path below the animator's object ("" = that object). Properties and values:
//   anchoredPosition [x, y]; localScale [x, y, z] or s; localEulerAngles [x, y, z] or z degrees;
//   color.a (the target's Graphic alpha) a; alpha (the target's CanvasGroup) a; active true/false.
// Values between keys follow the track's ease (default Linear), from key to key; "active"
// switches at each key. duration defaults to the last key or event; next is the clip played
// when this one ends (default: none, the last values stay).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"  // Callback.h needs the complete type
#include "engine/templates/Callback.h"
#include "engine/templates/Field.h"

namespace engine {

/// Curve between two keys.
enum class AnimationEase { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutQuart, InBack, OutBack, OutElastic, OutBounce };

/// What a track animates.
enum class AnimatedProperty { AnchoredPosition, LocalScale, LocalEulerAngles, ColorAlpha, GroupAlpha, Active };

/// Eased fraction (0..1 in, about 0..1 out) of a curve.
float EvaluateEase(AnimationEase ease, float t);

struct AnimationKey {
  float time = 0;            // seconds from the clip's start
  glm::vec4 value{0.0f};     // components used by the property; active: x != 0
};

struct AnimationTrack {
  std::string target;        // object path below the animator ("" = its own object)
  AnimatedProperty property = AnimatedProperty::LocalScale;
  AnimationEase ease = AnimationEase::Linear;
  std::vector<AnimationKey> keys;  // ascending times
};

/// A method called when the clip's time passes time.
struct AnimationEvent {
  float time = 0;            // seconds
  BoundCall call;
};

struct AnimationClip {
  std::string name;          // the trigger that plays it
  bool loop = false;
  float duration = 0;        // seconds; from the keys and events when not given
  std::string next;          // clip to play when this one ends ("" = stay)
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // template order (not sorted)
};

template <>
struct EnumInfo<AnimationEase> {
  static constexpr std::pair<std::string_view, AnimationEase> kValues[] = {
      {"Linear", AnimationEase::Linear},         {"InQuad", AnimationEase::InQuad},
      {"OutQuad", AnimationEase::OutQuad},       {"InOutQuad", AnimationEase::InOutQuad},
      {"InCubic", AnimationEase::InCubic},       {"OutCubic", AnimationEase::OutCubic},
      {"InOutCubic", AnimationEase::InOutCubic}, {"OutQuart", AnimationEase::OutQuart},
      {"InBack", AnimationEase::InBack},         {"OutBack", AnimationEase::OutBack},
      {"OutElastic", AnimationEase::OutElastic}, {"OutBounce", AnimationEase::OutBounce}};
};

template <>
struct EnumInfo<AnimatedProperty> {
  static constexpr std::pair<std::string_view, AnimatedProperty> kValues[] = {
      {"anchoredPosition", AnimatedProperty::AnchoredPosition}, {"localScale", AnimatedProperty::LocalScale},
      {"localEulerAngles", AnimatedProperty::LocalEulerAngles}, {"color.a", AnimatedProperty::ColorAlpha},
      {"alpha", AnimatedProperty::GroupAlpha},                  {"active", AnimatedProperty::Active}};
};

}  // namespace engine
