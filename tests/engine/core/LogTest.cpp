/*
 * Checks how text becomes a log line and how lines reach the log file. Escaping and excerpts are
 * pure text functions, tested with tables of input and exact output. The file tests work in a
 * fresh temporary directory, point the static Log at a file there, write, detach the log and then
 * read the bytes back. Since Log is shared by the whole process, a test must detach its file and
 * its sinks before what they refer to goes away.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written. A file that cannot be opened reads as empty text, so
// callers assert on the content afterwards.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A line counts only once its newline is there: "a\nb" gives just "a", so an unfinished last line
// is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

struct EscapeCase {
  std::string text;
  std::string line;
  const char* reason;
};

TEST(LogEscapeTest, ControlCharactersAndBadBytesAreEscaped) {
  // The NUL case passes its length, 5, since a plain literal would end at the NUL. The CSI case is
  // split in two literals because "\x9b31" would be read as one long hex escape.
  const EscapeCase cases[] = {
      {"plain text", "plain text", "printable ASCII stays"},
      {"a\nE key-value store: forged", "a\\nE key-value store: forged", "a newline cannot start a forged line"},
      {"a\r\nb", "a\\r\\nb", "carriage return as well"},
      {"tab\there", "tab\\there", "tabs are shown, not expanded"},
      {std::string("nul\0x", 5), "nul\\x00x", "NUL would end the line for C readers"},
      {"\x1b[2Jcleared", "\\x1b[2Jcleared", "terminal escapes are not run"},
      {"del\x7f", "del\\x7f", "DEL"},
      {"\xc2\x9b" "31m", "\\u009b31m", "C1 control in UTF-8 (CSI)"},
      {"\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87", "Chinese text stays as it is"},
      {"\xff\xfe", "\\xff\\xfe", "bytes that are not UTF-8"},
      {"\xe4\xb8", "\\xe4\\xb8", "a character cut short"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "an encoded surrogate is not UTF-8"},
      {"\xc0\xaf", "\\xc0\\xaf", "an overlong form"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(Log::Escape(c.text), c.line);
  }
}

TEST(LogEscapeTest, LongLinesAreCutWithTheirSize) {
  const std::string huge(100000, 'x');
  const std::string line = Log::Escape(huge);
  // The extra 40 bytes leave room for the cut marker, which takes 19 characters for this input.
  EXPECT_LE(line.size(), Log::kMaxLineBytes + 40);
  EXPECT_NE(line.find("[cut, 100000 bytes]"), std::string::npos) << line.substr(line.size() - 40);
  // Escaping grows the text: the bound holds on what is written, not on what was given.
  const std::string newlines(10000, '\n');
  // Each newline becomes two characters, so 10000 bytes of input would grow to 20000 if the limit
  // applied before escaping.
  EXPECT_LE(Log::Escape(newlines).size(), Log::kMaxLineBytes + 40);
}

TEST(LogExcerptTest, CutsOnACharacterBoundaryAndSaysHowLongItWas) {
  struct Case {
    std::string text;
    size_t max;
    std::string expected;
    const char* reason;
  };
  // In the last case the text has 5 bytes, "aa" and one character of three. A cut at 4 would fall
  // inside that character, so it moves back to 2.
  const Case cases[] = {
      {"short", 10, "short", "short text is kept whole"},
      {"0123456789abc", 10, "0123456789 [cut, 13 bytes]", "long text is cut and its size given"},
      {"aa\xe4\xb8\xad", 4, "aa [cut, 5 bytes]", "never half a character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(Log::Excerpt(c.text, c.max), c.expected);
  }
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and is copied
    // to dir_ only afterwards.
    char pattern[] = "/tmp/pomelix_log_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Detach the log first: it outlives the fixture and would otherwise keep using a file in a
    // deleted directory.
    Log::SetFile("");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(LogFileTest, ForgedLinesNeverReachTheFile) {
  const fs::path file = dir_ / "pomelix.log";
  Log::SetFile(file.string());
  Log::Info("Server Response:{}\nE key-value store: cannot write\r\nI fine");
  Log::SetFile("");
  const std::vector<std::string> lines = Lines(ReadAll(file));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "I Server Response:{}\\nE key-value store: cannot write\\r\\nI fine");
}

TEST_F(LogFileTest, RotatesAndKeepsTheLastTwoFiles) {
  const fs::path file = dir_ / "pomelix.log";
  constexpr size_t kMax = 4096;
  Log::SetFile(file.string(), kMax);
  const std::string line(100, 'a');
  // Lines take 105 to 107 bytes, 21290 in all, so the 4096-byte limit forces several rotations and
  // at most 38 of the longest lines fit in one file.
  for (int i = 0; i < 200; ++i) Log::Info(std::to_string(i) + " " + line);
  Log::SetFile("");
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(fs::exists(dir_ / "pomelix.log.1"));
  EXPECT_FALSE(fs::exists(dir_ / "pomelix.log.2"));
  EXPECT_LE(fs::file_size(file), kMax);
  EXPECT_LE(fs::file_size(dir_ / "pomelix.log.1"), kMax);
  // The newest line is in the current file, the one before the current file's first in the older.
  const std::vector<std::string> current = Lines(ReadAll(file));
  const std::vector<std::string> older = Lines(ReadAll(dir_ / "pomelix.log.1"));
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(older.empty());
  EXPECT_EQ(current.back(), "I 199 " + line);
  // Skips the level prefix "I "; stoi then stops at the space after the number. Consecutive
  // numbers across the two files show that rotation neither lost nor repeated a line.
  const int firstCurrent = std::stoi(current.front().substr(2));
  const int lastOlder = std::stoi(older.back().substr(2));
  EXPECT_EQ(lastOlder + 1, firstCurrent);
}

TEST_F(LogFileTest, AFullLogFromAnEarlierRunRotatesAtOnce) {
  const fs::path file = dir_ / "pomelix.log";
  // The temporary stream closes at the end of this statement, so all 5001 bytes are on disk before
  // the log opens the file.
  std::ofstream(file) << std::string(5000, 'x') << '\n';
  Log::SetFile(file.string(), 4096);
  Log::Info("first line of this run");
  Log::SetFile("");
  EXPECT_EQ(ReadAll(file), "I first line of this run\n");
  EXPECT_EQ(fs::file_size(dir_ / "pomelix.log.1"), 5001u);
}

TEST_F(LogFileTest, AFifoInPlaceOfTheLogIsRefusedWithoutWaiting) {
  const fs::path fifo = dir_ / "pomelix.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::vector<std::string> errors;
  const int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  // Opening a FIFO for writing with no reader would block here for ever.
  Log::SetFile(fifo.string());
  // Must return at once and add no second error: the count below stays at 1.
  Log::Info("still logging to stderr");
  Log::RemoveSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(fifo.string() + " is not a regular file"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine
