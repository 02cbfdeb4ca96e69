/*
 * Checks Utf8ToUtf16 and Utf16ToUtf8 against tables of literal pairs, one test per direction. Both
 * tables share one row type, and each row's reason goes into a SCOPED_TRACE, so a failure names
 * the row it came from. The malformed rows pin down how many U+FFFD replacements come out, not
 * just that a replacement happens.
 */
#include "engine/native/detail/Utf16.h"

#include <gtest/gtest.h>

namespace engine::detail {
namespace {

struct Utf8Case {
  std::string utf8;
  std::u16string utf16;
  const char* reason;
};

TEST(Utf16Test, Utf8ToUtf16) {
  // Some literals are split, as in "a\xff" "b", because a hex escape takes every hex digit after
  // it and would swallow the b.
  const Utf8Case rows[] = {
      {"", u"", "empty"},
      {"bottom", u"bottom", "ASCII"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), "NUL is a character, not an end (modified UTF-8 differs here)"},
      {"\xc3\xa9\xe4\xb8\xad", u"\u00e9\u4e2d", "two- and three-byte forms"},
      {"\xf0\x9f\x98\x80", u"\U0001F600", "beyond the BMP: a surrogate pair (modified UTF-8 differs here)"},
      {"a\xff" "b", u"a\uFFFDb", "a byte that never starts a character"},
      {"\xe4\xb8", u"\uFFFD", "a sequence cut short at the end"},
      {"\xe4\xb8" "a", u"\uFFFDa", "a sequence cut short before ASCII keeps the ASCII"},
      {"\xc0\xaf", u"\uFFFD\uFFFD", "overlong form of '/'"},
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD", "an encoded surrogate is not UTF-8"},
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", "above U+10FFFF"},
  };
  for (const Utf8Case& row : rows) {
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
  }
}

// Not the first table reversed: an unpaired surrogate becomes EF BF BD, the UTF-8 form of U+FFFD,
// so those rows cannot be converted back to their input.
TEST(Utf16Test, Utf16ToUtf8) {
  const Utf8Case rows[] = {
      {"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", u"\u00e9\u4e2d\U0001F600", "every length of UTF-8"},
      {std::string("\0", 1), std::u16string(u"\0", 1), "NUL stays one byte"},
      {"\xef\xbf\xbd" "a", std::u16string(u"\xD83D" u"a"), "a high surrogate without its pair"},
      {"a\xef\xbf\xbd", std::u16string(u"a\xDE00"), "a low surrogate alone"},
      {"\xef\xbf\xbd", std::u16string(u"\xD83D"), "a high surrogate at the very end"},
  };
  for (const Utf8Case& row : rows) {
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8);
  }
}

}  // namespace
}  // namespace engine::detail
