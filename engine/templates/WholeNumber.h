#pragma once
// [SECTION] WholeNumber: reading a JSON number into an integer type without wrapping or rounding.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

/// Reads `j` into the integer type T when its value is a whole number within T's range: an
/// integer, or a float with no fraction (300.0, as some writers store counts). Returns false and
/// leaves `out` as it was for anything else (a fraction, a value out of range, not a number).
template <class T>
bool ReadWholeNumber(const nlohmann::json& j, T& out) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  using Limits = std::numeric_limits<T>;
  // The parser keeps non-negative integers unsigned: read them as such so that values past
  // int64's end do not wrap into negatives.
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(Limits::max())) return false;
    out = static_cast<T>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < static_cast<int64_t>(Limits::min()) || (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(Limits::max()))) {
      return false;
    }
    out = static_cast<T>(v);
    return true;
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();
    const double past = std::ldexp(1.0, Limits::digits);  // the first whole number above max
    if (v != std::trunc(v) || v < (Limits::is_signed ? -past : 0.0) || v >= past) return false;
    out = static_cast<T>(v);
    return true;
  }
  return false;
}

}  // namespace engine
