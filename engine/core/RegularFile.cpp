#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool RegularFile::Read(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error) {
  // O_NONBLOCK: opening a FIFO with no writer must not wait; the type is checked on the opened
  // file, so nothing can be swapped in between the check and the read.
  Fd f{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (f.fd < 0) {
    error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    error = "cannot read " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = file.string() + " is not a regular file";
    return false;
  }
  const auto tooLarge = [&] {
    error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  };
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  // The file may grow while it is read: read to its end, never past the bound.
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() >= maxBytes + 1) return tooLarge();
      // One byte more than the stated size finds the end; a file that grew gets room to double.
      const std::size_t stated = static_cast<std::size_t>(st.st_size);
      bytes.resize(std::min(maxBytes + 1, have == stated ? have + 1 : std::max<std::size_t>(have * 2, 4096)));
    }
    const ssize_t n = ::read(f.fd, bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + file.string() + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > maxBytes) return tooLarge();
  bytes.resize(have);
  out = std::move(bytes);
  return true;
}

}  // namespace engine
