#pragma once
// [SECTION] Field: the serialisable fields of a component, listed once next to the fields.
//
//   static constexpr auto Fields = std::tuple{Field("isLeft", &HammerComponent::isLeft), ...};
//
// This header is light on purpose: component headers include it, the JSON codecs live in
// FieldCodec.h and are only needed where components are registered.

#include <string_view>
#include <utility>

namespace engine {

template <class C, class M>
struct FieldDesc {
  const char* name;
  M C::*member;
};

/// Declares a field by its template name and member.
template <class C, class M>
constexpr FieldDesc<C, M> Field(const char* name, M C::*member) {
  return {name, member};
}

template <class C>
struct MethodDesc {
  const char* name;
  void (C::*method)();
};

/// Declares a method that templates may bind to (button clicks, animation events):
///   static constexpr auto Methods = std::tuple{Method("ClaimClicked", &PomelixResultComponent::ClaimClicked)};
template <class C>
constexpr MethodDesc<C> Method(const char* name, void (C::*method)()) {
  return {name, method};
}

/// How a component moves its object while the scene runs, as the content tools' checks see it.
enum class Motion {
  None,     // leaves its object where the template put it
  InPlace,  // turns about its own origin (a pick-up drawn to the body counts too: it never moves into the way)
  Sweeps,   // moves or swings through space; the checks must look at every pose it reaches
};

/// What a component tells the content tools about itself, declared next to its fields:
///   static constexpr engine::ComponentTraits Traits{.motion = engine::Motion::Sweeps};
/// Registration copies it into the component's ComponentType; the game ignores it.
struct ComponentTraits {
  Motion motion = Motion::None;
  bool areaTrigger = false;  // its object's trigger is an area others pass through: it may overlap other triggers
};

/// Names of an enum's members for templates (by name or by number). Specialise with
/// `static constexpr std::pair<std::string_view, E> kValues[] = {{"TapToStart", E::TapToStart}, ...};`
template <class E>
struct EnumInfo;

}  // namespace engine
