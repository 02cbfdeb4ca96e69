#pragma once
// An HTTP server on 127.0.0.1 (an ephemeral port) that answers as a hostile or broken server
// would: endless chunked bodies, gzip that inflates without end, a Content-Length that lies or is
// missing, answers that stall. Raw sockets, so nothing in a library tidies the answer up. Bounded:
// it serves at most maxRequests connections, each for at most `lifetime`, and stops (closing every
// socket) when destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

enum class Hostile {
  Body,            // 200 with Content-Length and the given body (e.g. JSON nested 50 000 deep)
  NoLength,        // 200, no Content-Length: the body then close
  HugeLength,      // Content-Length: 100 MB, and that many bytes if the client reads them
  EndlessChunked,  // chunked, 64 KB chunks for ever
  GzipBomb,        // Content-Encoding: gzip, zeros deflated on the fly: about 1000 bytes inflate per byte sent
  Stall,           // headers and 10 bytes of a 1000-byte body, then nothing
  Silent,          // accepts and reads the request, never answers
  Trickle,         // a byte every 100 ms: never stalled, never done
};

class HostileServer {
 public:
  using Ms = std::chrono::milliseconds;

  explicit HostileServer(Hostile kind, std::string body = {}, int maxRequests = 8, Ms lifetime = Ms(30000))
      : kind_(kind), body_(std::move(body)), maxRequests_(maxRequests), lifetime_(lifetime) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0) {
      return;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~HostileServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_) t.join();
    if (listener_ >= 0) ::close(listener_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path = "/config.json") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  /// Requests whose headers arrived.
  int Requests() const { return requests_; }
  /// Bytes of answer written so far (as sent: compressed for GzipBomb).
  long long BytesSent() const { return sent_; }

 private:
  void AcceptLoop() {
    int accepted = 0;
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      if (accepted++ >= maxRequests_) {
        ::close(fd);
        continue;
      }
      connections_.emplace_back([this, fd] {
        Serve(fd);
        ::close(fd);
      });
    }
  }

  bool Alive(std::chrono::steady_clock::time_point until) const {
    return !stop_ && std::chrono::steady_clock::now() < until;
  }

  // Writes all of data unless the client has gone, the server stops or the connection's time is up.
  bool Send(int fd, const char* data, size_t size, std::chrono::steady_clock::time_point until) {
    while (size > 0) {
      if (!Alive(until)) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP)) return false;
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      sent_ += n;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  bool Send(int fd, const std::string& text, std::chrono::steady_clock::time_point until) {
    return Send(fd, text.data(), text.size(), until);
  }

  // Waits until the client closes (or time is up), reading and dropping what it sends.
  void Hold(int fd, std::chrono::steady_clock::time_point until) {
    char buffer[1024];
    while (Alive(until)) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      if (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) == 0) return;
    }
  }

  void Serve(int fd) {
    const auto until = std::chrono::steady_clock::now() + lifetime_;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      if (!Alive(until)) return;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return;
      if (n > 0) request.append(buffer, static_cast<size_t>(n));
    }
    ++requests_;
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    switch (kind_) {
      case Hostile::Body:
        Send(fd, ok + "Content-Length: " + std::to_string(body_.size()) + "\r\n\r\n" + body_, until);
        Hold(fd, until);
        return;
      case Hostile::NoLength:
        Send(fd, ok + "\r\n" + body_, until);
        return;  // the close ends the body
      case Hostile::HugeLength: {
        constexpr long long kLength = 100ll << 20;
        if (!Send(fd, ok + "Content-Length: " + std::to_string(kLength) + "\r\n\r\n", until)) return;
        const std::string block(65536, 'x');
        for (long long left = kLength; left > 0; left -= static_cast<long long>(block.size())) {
          if (!Send(fd, block, until)) return;
        }
        Hold(fd, until);
        return;
      }
      case Hostile::EndlessChunked: {
        if (!Send(fd, ok + "Transfer-Encoding: chunked\r\n\r\n", until)) return;
        const std::string chunk = "10000\r\n" + std::string(65536, '[') + "\r\n";
        while (Send(fd, chunk, until)) {
        }
        return;
      }
      case Hostile::GzipBomb:
        GzipBomb(fd, ok, until);
        return;
      case Hostile::Stall:
        if (Send(fd, ok + "Content-Length: 1000\r\n\r\n{\"short\":1", until)) Hold(fd, until);
        return;
      case Hostile::Silent:
        Hold(fd, until);
        return;
      case Hostile::Trickle:
        if (!Send(fd, ok + "Content-Length: 1000000\r\n\r\n", until)) return;
        while (Send(fd, " ", until)) std::this_thread::sleep_for(Ms(100));
        return;
    }
  }

  void GzipBomb(int fd, const std::string& ok, std::chrono::steady_clock::time_point until) {
    if (!Send(fd, ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n", until)) return;
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return;
    std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 16);
    bool open = true;
    while (open) {
      z.next_in = zeros.data();
      z.avail_in = static_cast<uInt>(zeros.size());
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_SYNC_FLUSH);  // flushed, so each megabyte of zeros goes out at once
        const size_t have = out.size() - z.avail_out;
        if (have == 0) continue;
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", have);
        open = Send(fd, size, until) && Send(fd, reinterpret_cast<const char*>(out.data()), have, until) &&
               Send(fd, "\r\n", until);
      } while (open && z.avail_out == 0);
    }
    deflateEnd(&z);
  }

  const Hostile kind_;
  const std::string body_;
  const int maxRequests_;
  const Ms lifetime_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<long long> sent_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor thread only, joined after it
};

}  // namespace testsupport
