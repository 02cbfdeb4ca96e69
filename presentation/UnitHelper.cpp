/*
 * Turns whole numbers of any size into short text with a unit. GetExponentialNum keeps the leading
 * digits, splits the power of ten into a unit index and a remainder, and has ShortDecimal place
 * the point. GetUnitName uses the fixed names first and then letters from GetABC.
 */
#include "presentation/UnitHelper.h"

#include <regex>

bool BigInteger::Parse(const std::string& text, BigInteger& out) {
  static const std::regex kNumber(R"(-?\d+)");
  // The whole text must match, so "+5" or "1.5" fails and out keeps its old value.
  if (!std::regex_match(text, kNumber)) return false;
  out.value = boost::multiprecision::cpp_int(text);
  return true;
}

namespace {

// value = mantissa * 10^-scale, rounded to two decimals half to even, in the shortest form.
std::string ShortDecimal(boost::multiprecision::cpp_int mantissa, int scale) {
  using boost::multiprecision::cpp_int;
  if (scale > 2) {
    cpp_int div = 1;
    for (int i = 0; i < scale - 2; ++i) div *= 10;
    cpp_int q = mantissa / div;
    const cpp_int rem = mantissa % div;
    const cpp_int twice = rem * 2;
    // A tie goes to the even digit: 1.125 becomes 1.12, while 1.135 becomes 1.14.
    if (twice > div || (twice == div && q % 2 != 0)) q += 1;
    mantissa = q;
    scale = 2;
  }
  while (scale < 0) {
    mantissa *= 10;
    ++scale;
  }
  std::string digits = mantissa.str();
  if (scale > 0) {
    // Zeros in front guarantee a whole digit: mantissa 5 at scale 2 becomes "005" and then 0.05.
    if (digits.size() <= static_cast<size_t>(scale)) digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(scale));
    std::string frac = digits.substr(digits.size() - static_cast<size_t>(scale));
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return frac.empty() ? whole : whole + "." + frac;
  }
  return digits;
}

}  // namespace

// Digits after the head are dropped, not rounded. Short: 123450000 has head 12345, e 8, unit 2 and
// remainder 2, giving 123.45M. Long: 12345678 has head 1234, e 4, unit 1 and remainder 1, so scale
// -1 gives 12,340K.
std::string UnitHelper::GetExponentialNum(const BigInteger& num, bool shortStr) {
  const std::string d = num.ToString();
  const int n = static_cast<int>(d.size());
  const int k = shortStr ? 5 : 4;
  const std::string head = d.substr(0, static_cast<size_t>(std::min(k, n)));
  // head read with the point after its first digit: mantissa head, scale len - 1.
  int scale = static_cast<int>(head.size()) - 1;
  int e;
  if (shortStr) {
    e = n - 1;
  } else {
    scale -= 3;  // multiplied by 1000
    e = n - 4;
  }
  const int u = e / 3;
  const int r = e % 3;
  scale -= r;
  std::string text = ShortDecimal(boost::multiprecision::cpp_int(head), scale);
  if (!shortStr) {
    static const std::regex kThousands(R"(\B(?=(\d{3})+(?!\d)))");
    text = std::regex_replace(text, kThousands, ",");
  }
  return text + GetUnitName(u);
}

std::string UnitHelper::GetUnitName(int unitIndex) {
  if (unitIndex >= 0 && unitIndex < static_cast<int>(UNIT_NAME.size())) return UNIT_NAME[static_cast<size_t>(unitIndex)];
  // Index 5, the first past "T", becomes 1 and yields AA.
  return GetABC(BigInteger(unitIndex - 4));
}

std::string UnitHelper::GetABC(const BigInteger& num) {
  using boost::multiprecision::cpp_int;
  cpp_int a = num.value + 26;
  std::string out;
  while (a > 0) {
    int r = static_cast<int>(a % 26);
    if (r == 0) {
      r = 26;
      // A zero remainder stands for Z, so one is borrowed from the next place. For 26, a is 52: Z
      // is written, 51 / 26 leaves 1, and the result is AZ; without the borrow it would be BZ.
      a -= 1;
    }
    out.insert(out.begin(), static_cast<char>(64 + r));
    a /= 26;
  }
  return out;
}
