/*
 * Checks that a bounded file reader accepts regular files, directly or through a link, and turns
 * down everything else with an error naming the path. One test fills a temporary directory with
 * the different kinds of file and runs a table over them with a limit of 1000 bytes. The other
 * reads from /proc, where the reported size cannot be relied on, so the limit has to hold for the
 * bytes actually read.
 */
#include "engine/core/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pomelix_file_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(RegularFileTest, OnlyRegularFilesWithinTheBoundAreRead) {
  std::ofstream(dir_ / "small.json") << R"({"a": 1})";
  // Twice the limit of 1000 used below, while small.json has 8 bytes.
  std::ofstream(dir_ / "large.json") << std::string(2000, ' ');
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir_ / "dir");
  fs::create_symlink("/dev/zero", dir_ / "zero");
  fs::create_symlink(dir_ / "small.json", dir_ / "link.json");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sockPath = (dir_ / "sock").string();
  // Strictly less, so that at least one zero byte of the cleared address stays behind the path,
  // which is copied without a terminator.
  ASSERT_LT(sockPath.size(), sizeof address.sun_path);
  sockPath.copy(address.sun_path, sockPath.size());
  // Binding is what creates the socket's entry in the directory.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    const char* name;
    bool ok;
    const char* error;  // part of the error, after the file's path
    const char* reason;
  };
  const Case cases[] = {
      {"small.json", true, "", "a small regular file"},
      {"link.json", true, "", "a link to a regular file is followed"},
      {"large.json", false, " is larger than 1000 bytes", "a file above its kind's bound is not read at all"},
      {"fifo", false, " is not a regular file", "a FIFO with no writer would block the open and every read"},
      {"zero", false, " is not a regular file", "a link to an endless device"},
      {"dir", false, " is not a regular file", "a folder where the file belongs"},
      {"sock", false, "", "a socket cannot even be opened"},
      {"dangling", false, ": No such file or directory", "a link to nothing"},
      {"missing", false, ": No such file or directory", "no file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Fresh for every case: the marker text shows whether Read wrote to its output, and an earlier
    // error cannot satisfy a later check.
    std::string text = "untouched", error;
    const fs::path file = dir_ / c.name;
    EXPECT_EQ(RegularFile::Read(file, 1000, text, error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(text, R"({"a": 1})");
    } else {
      EXPECT_EQ(text, "untouched") << "nothing is delivered on failure";
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  ::close(sock);
}

TEST_F(RegularFileTest, AFileOfSizeZeroThatHasContentIsReadToItsEnd) {
  // Files in /proc say they are empty; a reader trusting the size would read nothing.
  std::string text, error;
  ASSERT_TRUE(RegularFile::Read("/proc/self/status", 1 << 20, text, error)) << error;
  EXPECT_NE(text.find("Name:"), std::string::npos);
  // A check of the reported size, 0, against 10 would pass; the refusal has to come from counting
  // what was read.
  EXPECT_FALSE(RegularFile::Read("/proc/self/status", 10, text, error));
  EXPECT_NE(error.find("is larger than 10 bytes"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
