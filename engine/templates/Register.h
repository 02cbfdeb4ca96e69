/*
 * Turns the static member tables of a component class into a runtime ComponentType and hands it to
 * ComponentRegistry. RegisterComponent fills in the name, type and factory, then adds fields,
 * methods and tag lists for whichever tables T declares. MakeField and MakeMethod wrap member
 * pointers in closures that take a plain Component&, so users of the finished entries need not
 * know T. Those closures cast without a runtime check, so the component passed in must be a T.
 */
#pragma once
// [SECTION] RegisterComponent<T>: builds a ComponentType from T's Fields (included by Register<Module>.cpp).

#include <iterator>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/FieldCodec.h"

namespace engine {

namespace detail {

template <class T>
concept HasFields = requires { T::Fields; };
template <class T>
concept HasMethods = requires { T::Methods; };
template <class T>
concept HasTraits = requires { T::Traits; };
// std::size must accept the member, so an array or container passes; for a T without one
// RegisterComponent skips the step.
template <class T>
concept HasTriggerTags = requires { std::size(T::TriggerTags); };
template <class T>
concept HasCollisionTags2D = requires { std::size(T::CollisionTags2D); };

template <class T, class C>
ComponentType::MethodEntry MakeMethod(const MethodDesc<C>& desc) {
  static_assert(std::is_base_of_v<C, T>, "method of another class");
  void (C::*method)() = desc.method;
  // The cast goes down to T and then up to C, since C may be a base of T unrelated to Component,
  // where a direct cast would not compile.
  return {desc.name, [method](Component& c) { (static_cast<C&>(static_cast<T&>(c)).*method)(); }};
}

template <class T, class C, class M>
ComponentType::FieldEntry MakeField(const FieldDesc<C, M>& desc) {
  static_assert(std::is_base_of_v<C, T>, "field of another class");
  M C::*member = desc.member;
  ComponentType::FieldEntry entry{desc.name,
                                  [member](Component& c, const Json& j, FieldContext& ctx, std::string& error) {
                                    C& target = static_cast<C&>(static_cast<T&>(c));
                                    return FieldCodec<M>::Read(j, target.*member, ctx, error);
                                  },
                                  [] { return KindOf<M>(); },
                                  {}};
  // For an M that is not Writable the getter stays empty, as initialized above.
  if constexpr (Writable<M>) {
    entry.get = [member](const Component& c) {
      return FieldCodec<M>::Write(static_cast<const C&>(static_cast<const T&>(c)).*member);
    };
  }
  return entry;
}

}  // namespace detail

/// Registers T under name with a default-constructing factory and a setter per entry of T::Fields;
/// also records what T declares for the content tools (Traits, TriggerTags, CollisionTags2D).
template <class T>
void RegisterComponent(const char* name) {
  ComponentType type;
  type.name = name;
  type.type = typeid(T);
  type.create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (detail::HasFields<T>) {
    // The comma fold runs left to right, so entries keep the order of T::Fields.
    std::apply([&](const auto&... f) { (type.fields.push_back(detail::MakeField<T>(f)), ...); }, T::Fields);
  }
  if constexpr (detail::HasMethods<T>) {
    std::apply([&](const auto&... m) { (type.methods.push_back(detail::MakeMethod<T>(m)), ...); }, T::Methods);
  }
  if constexpr (detail::HasTraits<T>) type.traits = T::Traits;
  if constexpr (detail::HasTriggerTags<T>) type.triggerTags.assign(std::begin(T::TriggerTags), std::end(T::TriggerTags));
  if constexpr (detail::HasCollisionTags2D<T>) {
    type.collisionTags2D.assign(std::begin(T::CollisionTags2D), std::end(T::CollisionTags2D));
  }
  ComponentRegistry::Get().Add(std::move(type));
}

}  // namespace engine
