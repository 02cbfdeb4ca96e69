/*
 * Converts template JSON into component field values and, for many types, back again. The compiler
 * picks one FieldCodec specialisation per field type; its Read either accepts the JSON and returns
 * true, or fills the error text and returns false. Lists, rotations and call lists hand their
 * parts to the codecs of simpler types. References to objects and components are not looked up
 * during Read: a callback holding the field's address goes to the FieldContext, so the field must
 * stay where it is until that callback has run. The registry must already hold a component type
 * before a call naming it is read.
 */
#pragma once
// [SECTION] FieldCodec: JSON to field values, used when components are registered.
//
// Supported: bool, int, float, double, std::string, glm vec2/3/4, quaternions (Euler degrees),
// Color, enums (EnumInfo, by name or number), std::vector of any of these, Ref<SceneObject> and
// Ref<Component type> (object paths), std::shared_ptr<Asset> (resource paths). Other modules
// specialise FieldCodec for their own types.
//
// Besides Read, a codec may give `static Json Kind()` (what the field takes, for the content
// tools; a codec without one is described as {"kind": "any"}) and `static Json Write(const T&)`
// (the value as a template would write it; used for the defaults the tools are told).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/Field.h"
#include "engine/templates/FieldContext.h"
#include "engine/templates/WholeNumber.h"

namespace engine {

using Json = nlohmann::json;

template <class T, class Enable = void>
struct FieldCodec {
  // The condition depends on T, so it is checked only when this primary template is instantiated.
  // A field type without a codec then stops the build with this message.
  static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
};

namespace detail {

// EnumInfo's primary template is declared but not defined, so this is false until a specialisation
// exists. That specialisation must be visible before the enum is first used as a field.
template <class T>
concept HasEnumInfo = requires { EnumInfo<T>::kValues; };

// Having a kExtensions member is the whole test; it is what makes shared_ptr<T> a loadable field.
template <class T>
concept IsAsset = requires { T::kExtensions; };

inline std::string TypeName(const Json& j) { return j.type_name(); }

/// A float as the shortest decimal that reads back as the same float (0.6f -> 0.6, not 0.60000002).
inline double Decimal(float v) {
  // JSON has no number for infinity or NaN, so these skip the text step; nlohmann writes them as
  // null when dumping.
  if (!std::isfinite(v)) return static_cast<double>(v);
  return std::strtod(FormatFloat(v).c_str(), nullptr);
}

template <class T>
concept HasKind = requires { FieldCodec<T>::Kind(); };
// Checks for Write without calling it, so code can leave out the value of types such as references
// instead of failing to compile.
template <class T>
concept Writable = requires(const T& v) { FieldCodec<T>::Write(v); };

template <class T>
Json KindOf() {
  if constexpr (HasKind<T>) {
    return FieldCodec<T>::Kind();
  } else {
    return Json{{"kind", "any"}};
  }
}

// Reads N floats in a row from v, so the caller must pass the first of N adjacent floats, as the
// glm vector codecs do with &v.x.
template <int N>
Json WriteFloats(const float* v) {
  Json out = Json::array();
  for (int i = 0; i < N; ++i) out.push_back(Decimal(v[i]));
  return out;
}

// Takes exactly N numbers, whole ones included. On an error some of out may already be written, so
// callers pass a scratch array and copy it to the field only after success.
template <int N>
bool ReadFloats(const Json& j, float (&out)[N], std::string& error) {
  if (!j.is_array() || j.size() != N) {
    error = "expected an array of " + std::to_string(N) + " numbers, got " + JsonText::Excerpt(j);
    return false;
  }
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) {
      error = "expected a number at index " + std::to_string(i) + ", got " + JsonText::Excerpt(j[i]);
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

}  // namespace detail

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& j, bool& out, FieldContext&, std::string& error) {
    if (j.is_boolean()) {
      out = j.get<bool>();
      return true;
    }
    // 1 gives true and 0 gives false. 1.0 is a floating-point number to the JSON library and is
    // refused.
    if (j.is_number_integer()) {  // 0/1 as written by some tools
      out = j.get<int>() != 0;
      return true;
    }
    error = "expected true or false, got " + JsonText::Excerpt(j);
    return false;
  }
  static Json Kind() { return {{"kind", "bool"}}; }
  static Json Write(const bool& v) { return v; }
};

/// Whole numbers (2.0 included) that fit the field's type; anything else is an error, never a
/// wrapped or undefined value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const Json& j, T& out, FieldContext&, std::string& error) {
    using Limits = std::numeric_limits<T>;
    if (ReadWholeNumber(j, out)) return true;
    // The range is named only if the value was a number: 300 for a uint8_t field reports "from 0
    // to 255", while a string just reports that an integer was expected.
    error = (j.is_number() ? "expected an integer from " + std::to_string(Limits::min()) + " to " +
                                 std::to_string(Limits::max())
                           : std::string("expected an integer")) +
            ", got " + JsonText::Excerpt(j);
    return false;
  }
  static Json Kind() { return {{"kind", "int"}}; }
  static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Read(const Json& j, T& out, FieldContext&, std::string& error) {
    if (j.is_number()) {
      out = j.get<T>();
      return true;
    }
    error = "expected a number, got " + JsonText::Excerpt(j);
    return false;
  }
  static Json Kind() { return {{"kind", "float"}}; }
  // A double is narrowed to float first, so it is described with float precision.
  static Json Write(const T& v) { return detail::Decimal(static_cast<float>(v)); }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& j, std::string& out, FieldContext&, std::string& error) {
    if (j.is_string()) {
      out = j.get<std::string>();
      return true;
    }
    error = "expected a string, got " + JsonText::Excerpt(j);
    return false;
  }
  static Json Kind() { return {{"kind", "string"}}; }
  static Json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<glm::vec2> {
  static bool Read(const Json& j, glm::vec2& out, FieldContext&, std::string& error) {
    float v[2];
    // The scratch array keeps the field unchanged when an element is bad; the vec3 and vec4 codecs
    // below do the same.
    if (!detail::ReadFloats<2>(j, v, error)) return false;
    out = {v[0], v[1]};
    return true;
  }  static Json Kind() { return {{"kind", "vec2"}}; }
  static Json Write(const glm::vec2& v) { return detail::WriteFloats<2>(&v.x); }
};

template <>
struct FieldCodec<glm::vec3> {
  static bool Read(const Json& j, glm::vec3& out, FieldContext&, std::string& error) {
    float v[3];
    if (!detail::ReadFloats<3>(j, v, error)) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }  static Json Kind() { return {{"kind", "vec3"}}; }
  static Json Write(const glm::vec3& v) { return detail::WriteFloats<3>(&v.x); }
};

template <>
struct FieldCodec<glm::vec4> {
  static bool Read(const Json& j, glm::vec4& out, FieldContext&, std::string& error) {
    float v[4];
    if (!detail::ReadFloats<4>(j, v, error)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }  static Json Kind() { return {{"kind", "vec4"}}; }
  static Json Write(const glm::vec4& v) { return detail::WriteFloats<4>(&v.x); }
};

template <>
struct FieldCodec<glm::quat> {
  static bool Read(const Json& j, glm::quat& out, FieldContext& ctx, std::string& error) {
    glm::vec3 e;
    // Borrows the vec3 codec, so a rotation has the same rule of exactly three numbers and the
    // same error texts. There is no Write, so neither a rotation nor a list of rotations satisfies
    // Writable.
    if (!FieldCodec<glm::vec3>::Read(j, e, ctx, error)) return false;
    out = QuatFromEuler(e);
    return true;
  }
  static Json Kind() { return {{"kind", "rotation"}}; }  // Euler degrees [x, y, z]
};

/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static bool Read(const Json& j, Color& out, FieldContext&, std::string& error) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
        // Alpha starts at 255, so the six-digit form is opaque.
        unsigned v[4] = {0, 0, 0, 255};
        // The length without '#' gives the number of bytes: 7 characters make (7 - 1) / 2 = 3, and
        // 9 make 4. "#FF8000" is cut at offsets 1, 3 and 5 into FF, 80 and 00, giving 255, 128, 0
        // and the preset alpha 255.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
          const std::string byte = s.substr(1 + 2 * i, 2);
          char* end = nullptr;
          v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
          // strtoul leaves end at the first character it could not use. For "GG" that is the first
          // G rather than the terminator, so the colour is refused.
          if (!end || *end) {
            error = "bad colour " + s;
            return false;
          }
        }
        out = Color::Bytes(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        return true;
      }
      error = "bad colour " + s;
      return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      // Three-element arrays keep the preset alpha of 1. The values are gathered here first, so a
      // bad element leaves the field as it was.
      float c[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
          error = "bad colour " + JsonText::Excerpt(j);
          return false;
        }
        c[i] = j[i].get<float>();
      }
      out = Color(c[0], c[1], c[2], c[3]);
      return true;
    }
    error = "expected a colour ([r,g,b(,a)] or \"#RRGGBB(AA)\"), got " + JsonText::Excerpt(j);
    return false;
  }
  static Json Kind() { return {{"kind", "color"}}; }
  // Gives all four channels, even for an opaque colour; Read accepts that form.
  static Json Write(const Color& c) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    return detail::WriteFloats<4>(v);
  }
};

// An enum without an EnumInfo specialisation does not match here and falls through to the primary
// template's build error.
template <class E>
  requires(std::is_enum_v<E> && detail::HasEnumInfo<E>)
struct FieldCodec<E> {
  static bool Read(const Json& j, E& out, FieldContext&, std::string& error) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      // Names must match exactly, including case.
      for (const auto& [name, value] : EnumInfo<E>::kValues) {
        if (name == s) {
          out = value;
          return true;
        }
      }
      error = "unknown enum value \"" + s + "\"";
      return false;
    }
    // A number is accepted only if a listed member has it, so a successful Read cannot leave the
    // field with an unlisted value.
    if (j.is_number_integer()) {
      const auto n = j.get<long long>();
      for (const auto& [name, value] : EnumInfo<E>::kValues) {
        if (static_cast<long long>(value) == n) {
          out = value;
          return true;
        }
      }
      error = "unknown enum number " + std::to_string(n);
      return false;
    }
    error = "expected an enum name or number, got " + JsonText::Excerpt(j);
    return false;
  }
  static Json Kind() {
    Json values = Json::object();
    // Members that share a number all appear, since the object is keyed by name.
    for (const auto& [name, value] : EnumInfo<E>::kValues) values[std::string(name)] = static_cast<long long>(value);
    return {{"kind", "enum"}, {"values", values}};
  }
  // If several names share a value, the first one listed is written. A value with no listed name
  // is written as its number.
  static Json Write(const E& v) {
    for (const auto& [name, value] : EnumInfo<E>::kValues) {
      if (value == v) return std::string(name);
    }
    return static_cast<long long>(v);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& out, FieldContext& ctx, std::string& error) {
    if (!j.is_array()) {
      error = "expected an array, got " + JsonText::Excerpt(j);
      return false;
    }
    // Clearing before resizing gives every element a fresh value instead of one left from an
    // earlier read.
    out.clear();
    // The full size must be set before any element is read. Codecs for references and bound calls
    // keep the address of out[i] for later, and growing the vector item by item could move the
    // elements and leave those addresses dangling.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(j[i], out[i], ctx, error)) {
        // Each list level puts its index in front, so a bad item 0 inside item 2 of a nested list
        // reads "[2] [0] expected ...".
        error = "[" + std::to_string(i) + "] " + error;
        return false;
      }
    }
    return true;
  }
  // Nests with the type: a list of lists of floats is described as a list whose item is a list
  // whose item is a float.
  static Json Kind() { return {{"kind", "list"}, {"item", detail::KindOf<T>()}}; }
  // The constraint makes Writable false for a list whose items have no Write; without it the check
  // would pass and the body would fail to compile.
  static Json Write(const std::vector<T>& v)
    requires detail::Writable<T>
  {
    Json out = Json::array();
    for (const T& item : v) out.push_back(FieldCodec<T>::Write(item));
    return out;
  }
};

/// Object references: a path inside the same template ("" is the root).
template <>
struct FieldCodec<Ref<SceneObject>> {
  static bool Read(const Json& j, Ref<SceneObject>& out, FieldContext& ctx, std::string& error) {
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) {
      error = "expected an object path, got " + JsonText::Excerpt(j);
      return false;
    }
    // The callback writes through this address after Read has returned, so the object holding the
    // field must neither move nor be destroyed before then.
    Ref<SceneObject>* slot = &out;
    ctx.DeferReference(j.get<std::string>(), [slot](SceneObject& o, std::string&) {
      *slot = &o;
      return true;
    });
    // True means only that the JSON had the right form; the field is set when the callback runs.
    return true;
  }
  static Json Kind() { return {{"kind", "ref"}}; }  // an object path inside the same template
};

/// Component references: the path of the object carrying it.
template <class T>
  requires(std::is_base_of_v<Component, T>)
struct FieldCodec<Ref<T>> {
  static bool Read(const Json& j, Ref<T>& out, FieldContext& ctx, std::string& error) {
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) {
      error = "expected an object path, got " + JsonText::Excerpt(j);
      return false;
    }
    Ref<T>* slot = &out;
    const std::string path = j.get<std::string>();
    // The path is captured by value because the callback needs it for its error text after this
    // function's locals are gone.
    ctx.DeferReference(path, [slot, path](SceneObject& o, std::string& err) {
      // The object may exist and still lack the component; that is reported from the callback, not
      // from Read.
      T* c = o.GetComponent<T>();
      if (!c) {
        err = "object \"" + path + "\" has no " + ComponentRegistry::NameOf(typeid(T)) + " component";
        return false;
      }
      *slot = c;
      return true;
    });
    return true;
  }
  // Naming the component tells the tools what the object at the path must carry, which a plain
  // object reference does not ask for.
  static Json Kind() { return {{"kind", "ref"}, {"component", ComponentRegistry::NameOf(typeid(T))}}; }
};

/// Asset references: a resource path, loaded through the resource store.
template <class T>
  requires detail::IsAsset<T>
struct FieldCodec<std::shared_ptr<T>> {
  static bool Read(const Json& j, std::shared_ptr<T>& out, FieldContext&, std::string& error) {
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) {
      error = "expected a resource path, got " + JsonText::Excerpt(j);
      return false;
    }
    std::string err;
    // Unlike references, assets are loaded during Read. The result is assigned before it is
    // checked, so a failed load leaves the field null rather than keeping its earlier asset.
    out = Resources::Load<T>(j.get<std::string>(), &err);
    if (!out) {
      error = err;
      return false;
    }
    return true;
  }
  static Json Kind() {
    Json extensions = Json::array();
    for (const char* e : T::kExtensions) extensions.push_back(e);
    return {{"kind", "asset"}, {"extensions", extensions}};
  }
};

}  // namespace engine

#include "engine/templates/Callback.h"

namespace engine {

/// {"target": "path", "method": "Component.Method"}; the method must be registered in T::Methods.
template <>
struct FieldCodec<BoundCall> {
  static bool Read(const Json& j, BoundCall& out, FieldContext& ctx, std::string& error) {
    // The order matters: indexing a const JSON object with a key it lacks is undefined in
    // nlohmann, so contains must come before j["method"].
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) {
      error = "expected {\"target\": path, \"method\": \"Component.Method\"}, got " + JsonText::Excerpt(j);
      return false;
    }
    const std::string full = j["method"].get<std::string>();
    // The first dot splits the text: "PomelixResultComponent.ClaimClicked" looks up the component
    // PomelixResultComponent and then its method ClaimClicked. Any later dot stays in the method
    // name.
    const size_t dot = full.find('.');
    if (dot == std::string::npos) {
      error = "method must be written Component.Method, got " + full;
      return false;
    }
    const ComponentType* type = ComponentRegistry::Get().Find(full.substr(0, dot));
    if (!type) {
      error = "unknown component " + full.substr(0, dot);
      return false;
    }
    const ComponentType::MethodEntry* m = type->FindMethod(full.substr(dot + 1));
    if (!m) {
      error = "unknown method " + full;
      return false;
    }
    // The method is settled now from the registry; the component it runs on is filled in by the
    // callback below.
    out.invoke = m->invoke;
    out.description = full;
    const std::string path = j.contains("target") && j["target"].is_string() ? j["target"].get<std::string>() : "";
    BoundCall* slot = &out;
    const ComponentType* t = type;
    // Holding t is sound because the registry keeps its entries even when a name is registered
    // again. slot points into the list being read, which already has its final size.
    ctx.DeferReference(path, [slot, t, path](SceneObject& o, std::string& err) {
      for (const auto& c : o.components()) {
        const Component& ref = *c;
        // typeid on a reference gives the component's actual class, which must equal the
        // registered type exactly; a derived class does not match. Components that are no longer
        // alive are skipped, and the first match is taken.
        if (c->IsAlive() && std::type_index(typeid(ref)) == t->type) {
          slot->target = c.get();
          return true;
        }
      }
      err = "object \"" + path + "\" has no " + t->name + " component";
      return false;
    });
    return true;
  }
  static Json Kind() { return {{"kind", "call"}}; }  // {"target": path, "method": "Component.Method"}
};

template <>
struct FieldCodec<CallList> {
  static bool Read(const Json& j, CallList& out, FieldContext& ctx, std::string& error) {
    // A single call is wrapped into a one-element list, so both forms share one path. null is
    // wrapped too and then refused by the BoundCall codec, so it does not clear the list. Only
    // bound is replaced; calls added in code stay.
    return FieldCodec<std::vector<BoundCall>>::Read(j.is_array() ? j : Json::array({j}), out.bound, ctx, error);
  }
  static Json Kind() { return {{"kind", "calls"}}; }  // a call or a list of them
};

}  // namespace engine
