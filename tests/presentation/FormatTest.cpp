/*
 * Checks the text and number helpers against tables of inputs and exact results, with no engine or
 * game state. The cases sit on the edges where a format changes, such as one hour, one million or
 * the step from two unit letters to three.
 */
#include <gtest/gtest.h>

#include "presentation/UnitHelper.h"
#include "presentation/Utils.h"

TEST(FormatTest, TimesAndTwoDigits) {
  struct Row {
    int64_t seconds;
    // Hours appear from 3600 s on and may outgrow two digits; negative times show as zero.
    const char* text;
  } rows[] = {{5, "00:05"}, {65, "01:05"}, {3600, "01:00:00"}, {-3, "00:00"}, {59, "00:59"},
              {3599, "59:59"}, {360000, "100:00:00"}};
  for (const Row& r : rows) EXPECT_EQ(Utils::GetFormatTime(r.seconds), r.text) << r.seconds;
  EXPECT_EQ(Utils::GetTwoDigit(7), "07");
  EXPECT_EQ(Utils::GetTwoDigit(12), "12");
  EXPECT_EQ(Utils::GetTwoDigit(-3), "-3");  // negative values are not padded
}

// The long form keeps whole numbers below a million, then four leading digits: 12345678 becomes
// 12,340K. The short form uses units from 10000 with up to two decimals, without trailing zeros.
TEST(FormatTest, BigNumbersWithCommasAndUnits) {
  struct Row {
    const char* number;
    bool shortStr;
    const char* text;
  } rows[] = {
      {"9999", true, "9,999"},          {"999999", false, "999,999"},     {"1000000", false, "1,000K"},
      {"1234567", false, "1,234K"},     {"12345678", false, "12,340K"},   {"123456789", false, "123,400K"},
      {"123456789", true, "123.45M"},   {"1234567", true, "1.23M"},       {"1000000000000000", true, "1AA"},
      {"10000", true, "10K"},           {"12355", true, "12.36K"},        {"-5", false, "-5"},
      {"1234567890123", false, "1,234B"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.number);
    BigInteger n;
    ASSERT_TRUE(BigInteger::Parse(r.number, n));
    EXPECT_EQ(Utils::GetCommaNum(n, r.shortStr), r.text);
  }
  BigInteger bad;
  EXPECT_FALSE(BigInteger::Parse("12a", bad));
}

TEST(FormatTest, UnitLetters) {
  EXPECT_EQ(UnitHelper::GetUnitName(0), "");
  EXPECT_EQ(UnitHelper::GetUnitName(4), "T");
  EXPECT_EQ(UnitHelper::GetUnitName(5), "AA");
  // Pairs start at 5 with AA, so 5 + 25 = 30 is AZ and 31 moves on to BA.
  EXPECT_EQ(UnitHelper::GetUnitName(30), "AZ");
  EXPECT_EQ(UnitHelper::GetUnitName(31), "BA");
  // GetABC counts from one: the 26 * 26 = 676 pairs end at ZZ, and 677 starts three letters.
  EXPECT_EQ(UnitHelper::GetABC(BigInteger(26 * 26)), "ZZ");
  EXPECT_EQ(UnitHelper::GetABC(BigInteger(26 * 26 + 1)), "AAA");
}

TEST(FormatTest, ClockAndDays) {
  EXPECT_EQ(Utils::GetDayByTs(0), 0);
  EXPECT_EQ(Utils::GetDayByTs(86'400'000), 1);
  EXPECT_EQ(Utils::GetTotalMillionSeconds({1970, 1, 2, 0, 0, 0, 0}), 86'400'000);
  EXPECT_EQ(Utils::GetTotalMillionSeconds({2024, 2, 29, 12, 30, 15, 250}), 1709209815250);
  EXPECT_EQ(Utils::GetTotalMillionSeconds({1970, 1, 1, 0, 0, 0, 2.5}), 2);  // halves go to even
  EXPECT_EQ(Utils::GetTotalMillionSeconds({1970, 1, 1, 0, 0, 0, 3.5}), 4);
  // The 999 ms are dropped, not rounded up to 62.
  EXPECT_EQ(Utils::ConvertDateTimeToLong({1970, 1, 1, 0, 1, 1, 999}), 61);
  std::vector<int> one{7};
  // One element has a single possible order, so the result is certain despite the shuffle.
  Utils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}
