#pragma once
// [SECTION] HttpBounds: the limits every HTTP backend puts on one request, and the error texts it
// reports when a limit is passed, so that every backend fails the same way.

#include <cstddef>
#include <string>

namespace engine {

/// Limits of one request. A passed limit aborts the transfer at once; the request fails with the
/// matching text below, exactly as a network error does. The defaults fit a configuration answer.
struct HttpBounds {
  std::size_t maxBodyBytes = 1024 * 1024;  // bytes of the answer's body after decompression
  long connectTimeoutMs = 10000;           // ms to reach the server (name lookup, TCP and TLS)
  long totalTimeoutMs = 30000;             // ms for the whole request
  long stallTimeoutMs = 10000;             // ms in which not one byte arrives (rounded up to whole seconds)

  /// "answer larger than 1048576 bytes"
  std::string TooLargeText() const;
  /// "no connection within 10000 ms"
  std::string ConnectTimeoutText() const;
  /// "no answer within 30000 ms"
  std::string TotalTimeoutText() const;
  /// "answer stalled: nothing for 10000 ms"
  std::string StallText() const;
};

}  // namespace engine
