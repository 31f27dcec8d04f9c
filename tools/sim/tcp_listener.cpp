/*
 * Owns the non-blocking listening socket of the TCP transport. Open resolves the host and keeps
 * the first address that binds and listens; BoundAddress reports what was actually bound; Accept
 * hands out client sockets set up for paced replies. The destructor closes only the listening
 * socket, and client sockets belong to the caller.
 */
#include "sim/tcp_listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvo::sim {

TcpListener::~TcpListener() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Tries each resolved address in turn, with a listen backlog of 8. error describes the last
// failure but may still hold text on success, so callers go by the return value.
bool TcpListener::Open(const std::string& host, std::uint16_t port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return false;
    }
    error = "no address for " + host;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            continue;
        }
        const int on = 1;
        // Lets a restarted sim bind a port whose old connections are still in TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 8) == 0) {
            fd_ = fd;
            break;
        }
        error = "cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
        close(fd);
    }
    freeaddrinfo(found);
    return fd_ >= 0;
}

// Any family other than IPv4 is formatted as bracketed IPv6, e.g. "[::1]:10001". With port 0 this
// shows the port the system chose.
std::string TcpListener::BoundAddress() const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return "?";
    }
    char host[INET6_ADDRSTRLEN] = "?";
    std::uint16_t port = 0;
    if (addr.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
        port = ntohs(in->sin_port);
        return std::string(host) + ":" + std::to_string(port);
    }
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    port = ntohs(in6->sin6_port);
    return "[" + std::string(host) + "]:" + std::to_string(port);
}

int TcpListener::Accept() const {
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // Any error, including no pending client, gives -1.
    if (fd < 0) {
        return -1;
    }
    // Replies go out in small paced slices; Nagle would hold them back.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A paced reply counts from when the request reached the machine, not from when the sim
    // woke up to read it.
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    return fd;
}

} // namespace korvo::sim
