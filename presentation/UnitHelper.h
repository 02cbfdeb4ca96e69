#pragma once
// [SECTION] UnitHelper: big whole numbers with unit letters ("1,234K", "123.45M", "1AA").

#include <string>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "shell/SceneSingleton.h"

/// An arbitrary-precision whole number.
class BigInteger {
 public:
  BigInteger() = default;
  BigInteger(long long v) : value(v) {}  // NOLINT: numbers convert
  explicit BigInteger(boost::multiprecision::cpp_int v) : value(std::move(v)) {}
  /// From decimal digits (an optional leading '-'); false when text is not a number.
  static bool Parse(const std::string& text, BigInteger& out);
  std::string ToString() const { return value.str(); }
  boost::multiprecision::cpp_int value;
};

class UnitHelper : public SceneSingleton<UnitHelper> {
 public:
  static inline const std::vector<std::string> UNIT_NAME = {"", "K", "M", "B", "T"};

  /// num must be at least the threshold of Utils::GetCommaNum for shortStr.
  static std::string GetExponentialNum(const BigInteger& num, bool shortStr);
  static std::string GetUnitName(int unitIndex);
  /// Letters of num + 26 in bijective base 26: 1 -> AA, 26 -> AZ, 27 -> BA.
  static std::string GetABC(const BigInteger& num);
};
