#pragma once
// The listening socket of the TCP transport. Clients are taken one at a time: while one is
// connected the listener is not polled, so the next waits in the backlog.
#include <cstdint>
#include <string>

namespace korvo::sim {

class TcpListener {
  public:
    TcpListener() = default;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;
    ~TcpListener();

    // Port 0 binds a free port; BoundAddress tells which.
    bool Open(const std::string& host, std::uint16_t port, std::string& error);
    int fd() const { return fd_; }
    // "HOST:PORT" as bound, numeric.
    std::string BoundAddress() const;
    // A non-blocking client socket with Nagle off and receive time stamps on, or -1.
    int Accept() const;

  private:
    int fd_ = -1;
};

} // namespace korvo::sim
