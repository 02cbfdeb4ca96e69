#include "engine/storage/FolderLock.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)

// One page owns its storage; there is no second process to keep out.
std::unique_ptr<FolderLock> FolderLock::Acquire(const std::filesystem::path&, Outcome& outcome, std::string&) {
  outcome = Outcome::Held;
  return std::unique_ptr<FolderLock>(new FolderLock(-1));
}

FolderLock::~FolderLock() { (void)fd_; }

#else

namespace {

/// The process id the holder wrote into the file, or "" when it holds none.
std::string HolderPid(int fd) {
  char text[24] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
  return pid;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::filesystem::path& lockFile, Outcome& outcome,
                                                std::string& error) {
  // No link is followed: a link planted here must not make the pid overwrite another file.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    outcome = Outcome::Unavailable;
    error = "cannot open the lock file " + lockFile.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    outcome = Outcome::Unavailable;
    error = "the lock file " + lockFile.string() + " is not a regular file";
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    outcome = why == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
    if (outcome == Outcome::Busy) {
      const std::string pid = HolderPid(fd);
      error = "another process" + (pid.empty() ? std::string() : " (pid " + pid + ")") + " holds " + lockFile.string();
    } else {
      error = "cannot lock " + lockFile.string() + ": " + std::strerror(why);
    }
    ::close(fd);
    return nullptr;
  }
  // Only for people looking at the folder: the lock itself is the flock, not the text.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock is held all the same; a full disk must not stop the game over a courtesy.
    Log::Warn("cannot write the process id into " + lockFile.string() + ": " + std::strerror(errno));
  }
  outcome = Outcome::Held;
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

#endif

}  // namespace engine
