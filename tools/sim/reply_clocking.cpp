/*
 * Client-side helpers that measure a paced line from outside. It opens a non-blocking socket or
 * terminal, writes a request and records the time and running byte count of every read of the
 * reply. It then compares those times with the moments the line model says each byte could have
 * been clocked out.
 */
#include "sim/reply_clocking.h"

#include "sim/line_pace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace korvo::sim {
namespace {

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Returns true only once every byte is written before giveUpAt. EINTR is retried. EAGAIN waits at
// most 10 ms for the descriptor to become writable and then checks the deadline again. A zero
// write or any other error fails at once.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, double giveUpAt) {
    std::size_t done = 0;
    while (done < bytes.size() && MonotonicSeconds() < giveUpAt) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 10);
    }
    return done == bytes.size();
}

} // namespace

int ConnectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    const int on = 1;
    // With Nagle off, a short frame goes out at once instead of waiting to be merged with later
    // data.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

int OpenRawTerminal(const std::string& path) {
    // Raw mode is set only if tcgetattr succeeds. The descriptor is still returned when it does
    // not.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (fd >= 0 && tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

ClockedExchange ClockExchange(int fd, std::span<const std::uint8_t> request, std::size_t replyBytes,
                              double timeoutSeconds) {
    ClockedExchange exchange;
    exchange.requestBytes = request.size();
    exchange.replyBytes = replyBytes;
    // The clock starts before the write. If the write fails, no pieces are recorded and Complete()
    // is false.
    const double start = MonotonicSeconds();
    const double giveUpAt = start + timeoutSeconds;
    if (!WriteAll(fd, request, giveUpAt)) {
        return exchange;
    }
    // The buffer has at least one byte, so data() stays valid when replyBytes is 0. Only the byte
    // counts are kept, not the contents.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(replyBytes, 1));
    std::size_t got = 0;
    while (got < replyBytes) {
        const double left = giveUpAt - MonotonicSeconds();
        if (left <= 0.0) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        // The +1 ms rounds the wait up, so less than a millisecond left gives a 1 ms wait rather
        // than a busy loop of zero waits.
        if (poll(&p, 1, static_cast<int>(left * 1000.0) + 1) <= 0) {
            continue;
        }
        // Reading no more than the bytes still expected keeps bytes of any later data out of the
        // count.
        const ssize_t n = read(fd, buffer.data(), replyBytes - got);
        const double now = MonotonicSeconds();
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            break;
        }
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            exchange.pieces.push_back({now - start, got});
        }
    }
    return exchange;
}

PacingVerdict JudgePacing(const ClockedExchange& exchange, double byteSeconds) {
    PacingVerdict verdict;
    // With both times at 0, the reply can start once the request has been clocked out. At 9600
    // baud, one byte takes about 1.042 ms, so an 8-byte request gives replyStart 8.33 ms, and an
    // 8-byte reply gives lineSeconds 16.67 ms.
    const double replyStart = RequestCompleteTime(0.0, 0.0, exchange.requestBytes, byteSeconds);
    verdict.lineSeconds = replyStart + static_cast<double>(exchange.replyBytes) * byteSeconds;
    verdict.earliestMargin = std::numeric_limits<double>::infinity();
    for (const ReplyPiece& piece : exchange.pieces) {
        if (piece.bytesSoFar == 0) {
            continue;
        }
        // Continuing that example: a piece ending at byte 8 is due at 16.67 ms, so reading it at
        // 16.0 ms gives a margin of -0.67 ms and counts as early.
        const double due = ByteDoneTime(replyStart, piece.bytesSoFar - 1, byteSeconds);
        const double margin = piece.seconds - due;
        verdict.earliestMargin = std::min(verdict.earliestMargin, margin);
        if (margin < 0.0) {
            ++verdict.earlyPieces;
        }
    }
    if (!exchange.pieces.empty()) {
        verdict.lastByteSeconds = exchange.pieces.back().seconds;
    }
    // A last read at 20 ms against 16.67 ms gives a lateness of 0.2. With byteSeconds 0, lateness
    // is 0. With no pieces, earliestMargin stays infinite and lastByteSeconds stays 0.
    verdict.lateness =
        verdict.lineSeconds > 0.0 ? verdict.lastByteSeconds / verdict.lineSeconds - 1.0 : 0.0;
    return verdict;
}

} // namespace korvo::sim
