#pragma once
// [SECTION] FolderLock: one process at a time on a data folder.
//
// An advisory lock (flock) on a lock file in the folder, held for as long as the FolderLock lives;
// the system drops it when the process ends however it ends, so a lock file left behind by a
// crash never blocks the next start. The file stays and names the last holder's process id.
// Where processes cannot share a folder (the browser), taking the lock always succeeds.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
 public:
  /// How an attempt to take the lock ended.
  enum class Outcome {
    Held,         ///< this process holds it now
    Busy,         ///< another process holds it
    Unavailable,  ///< the lock file cannot be made or locked here (a read-only folder, no locks on the file system)
  };

  /// Tries once, without waiting, to lock `lockFile` (created if missing; its folder must exist).
  /// Returns the lock when Held, else null with `error` saying why (Busy names the holder's pid
  /// when the file tells it).
  static std::unique_ptr<FolderLock> Acquire(const std::filesystem::path& lockFile, Outcome& outcome,
                                             std::string& error);

  /// Releases the lock.
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;  // the locked file; -1 where locking is a no-op
};

}  // namespace engine
