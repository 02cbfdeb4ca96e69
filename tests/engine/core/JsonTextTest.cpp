/*
 * Exercises the JSON text helpers that guard against oversized input: a depth check on the raw
 * text, a parse that reports failure through a discarded value and an optional error string, and
 * excerpts of bounded size. The inputs are generated, some with tens of thousands of levels or a
 * megabyte of text.
 */
#include "engine/core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Nested(3) gives "[[[]]]". The depth must not be negative, since it is cast to an unsigned size.
std::string Nested(int depth, char open = '[', char close = ']') {
  return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

TEST(JsonTextTest, DepthIsCountedOutsideStringsOnly) {
  struct Case {
    std::string text;
    int maxDepth;
    bool within;
    const char* reason;
  };
  // In the case with leading closers, a plain running count would fall to -6 and the three openers
  // would only bring it to -3, so the count must not drop below zero.
  const Case cases[] = {
      {"{}", 1, true, "one level"},
      {"[[]]", 1, false, "two levels against a limit of one"},
      {Nested(100), 100, true, "exactly at the limit"},
      {Nested(101), 100, false, "one past the limit"},
      {R"({"a": "[[[[[[[[", "b": 1})", 1, true, "brackets inside a string do not count"},
      {R"({"a": "\"[[[[", "b": [1]})", 2, true, "an escaped quote does not end the string"},
      {R"(["\\", [[1]]])", 3, true, "an escaped backslash does end the string before the quote"},
      {R"(["\\", [[1]]])", 2, false, "...so the brackets after it count"},
      {"]]]]]]" + Nested(3), 2, false, "closers before a value cannot buy room for nesting"},
      {"{\"shortInterval\": " + Nested(50000) + "}", JsonText::kMaxDepth, false, "the hostile union answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(JsonText::WithinDepth(c.text, c.maxDepth), c.within);
  }
}

TEST(JsonTextTest, ParseRefusesDeepDocumentsAndSaysWhy) {
  std::string error;
  // Braces directly inside braces are not valid JSON either, so getting the depth message shows
  // that depth is judged before syntax.
  const nlohmann::json deep = JsonText::Parse("{\"shortInterval\": " + Nested(50000, '{', '}') + "}", &error);
  EXPECT_TRUE(deep.is_discarded());
  EXPECT_EQ(error, "nested deeper than 100 levels");

  error.clear();
  const nlohmann::ordered_json fine = JsonText::Parse<nlohmann::ordered_json>(R"({"b": 1, "a": [2]})", &error);
  ASSERT_FALSE(fine.is_discarded()) << error;
  // ordered_json keeps insertion order; the default json type sorts its keys and would give "a"
  // first.
  EXPECT_EQ(fine.begin().key(), "b");
  EXPECT_TRUE(error.empty());
}

TEST(JsonTextTest, ParseErrorsAreCutToAnExcerpt) {
  // nlohmann's message quotes the token it was reading: a megabyte of unterminated string.
  std::string error;
  const nlohmann::json j = JsonText::Parse("\"" + std::string(1 << 20, 'a'), &error);
  EXPECT_TRUE(j.is_discarded());
  EXPECT_NE(error.find("parse error"), std::string::npos) << error;
  EXPECT_LE(error.size(), Log::kExcerptBytes + 40);
  // Without an error string nothing throws either.
  EXPECT_TRUE(JsonText::Parse("{").is_discarded());
}

TEST(JsonTextTest, ExcerptOfAValueIsBounded) {
  nlohmann::json big = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) big.push_back(i);
  const std::string text = JsonText::Excerpt(big);
  // The whole array would print as over half a megabyte; the 40 bytes leave room for text added
  // around the excerpt.
  EXPECT_LE(text.size(), Log::kExcerptBytes + 40);
  EXPECT_EQ(text.rfind("[0,1,2,", 0), 0u) << text;
  EXPECT_EQ(JsonText::Excerpt(nlohmann::json{{"a", 1}}), R"({"a":1})");
}

}  // namespace
}  // namespace engine
