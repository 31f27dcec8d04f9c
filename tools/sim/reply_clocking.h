#pragma once
// The paced line seen from the client's side: when each piece of a reply became readable,
// counted from the moment the request was handed to the line. Benchmarks and tests hold the
// sim to its line model with it from the outside, through a real socket or pseudo-terminal.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvo::sim {

// The client's end, non-blocking: a loopback TCP connection with Nagle off, or the terminal in
// raw mode. -1 when it cannot be opened.
int ConnectLoopback(int port);
int OpenRawTerminal(const std::string& path);

struct ReplyPiece {
    double seconds = 0.0;       // read, counted from the start of the request's write
    std::size_t bytesSoFar = 0; // reply bytes read up to and including this piece
};

struct ClockedExchange {
    std::size_t requestBytes = 0;
    std::size_t replyBytes = 0; // expected
    std::vector<ReplyPiece> pieces;
    bool Complete() const { return !pieces.empty() && pieces.back().bytesSoFar >= replyBytes; }
};

// Writes the request to fd (non-blocking) and reads until replyBytes came or the time-out
// passed. The clock starts before the write, so a line that delivers early cannot hide.
ClockedExchange ClockExchange(int fd, std::span<const std::uint8_t> request, std::size_t replyBytes,
                              double timeoutSeconds);

struct PacingVerdict {
    double lineSeconds = 0.0;     // request and reply back to back on the line
    double lastByteSeconds = 0.0; // when the last reply byte was read
    double lateness = 0.0;        // lastByteSeconds / lineSeconds - 1
    // Smallest (read time - time the piece's last byte leaves the line); negative: early.
    double earliestMargin = 0.0;
    std::size_t earlyPieces = 0;
};

// A piece read before its last byte could have been clocked out proves the line early; a
// piece read after that may still have been readable a little sooner than it was read.
PacingVerdict JudgePacing(const ClockedExchange& exchange, double byteSeconds);

} // namespace korvo::sim
