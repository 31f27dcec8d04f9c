#pragma once
// A broker address that swallows connection attempts, without root: a local port whose listen
// queue is full and never accepted from, so the kernel drops every further SYN, as a firewall
// that drops packets does.
#include <QtGlobal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace korvo::testing {

class BlackHole {
  public:
    BlackHole() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
        port_ = ntohs(address.sin_port);
    }
    ~BlackHole() {
        for (const int fd : fillers_) {
            ::close(fd);
        }
        ::close(listener_);
    }
    quint16 port() const { return port_; }

  private:
    int listener_ = -1;
    std::vector<int> fillers_;
    quint16 port_ = 0;
};

} // namespace korvo::testing
