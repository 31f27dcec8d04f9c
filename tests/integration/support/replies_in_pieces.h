#pragma once
// Replies handed over a few bytes at a time, as a slow line or a serial-to-Ethernet server
// delivers them, each with the outcome the link must reach: the transport tests of both kinds
// of line play them. The link waits for what is certain to come, the header and then the data
// it announces, so a header alone (an error reply) must end the exchange as soon as it is
// there, and a reply in pieces must arrive whole; both well before the reply time-out.
#include "link/sensor_link.h"
#include "support/reply_frame.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace korvo::testing {

// Between two pieces: many times a byte's time at any baud rate, far below the time-out.
inline constexpr int kPieceSpacingMs = 20;

struct ReplyInPieces {
    const char* what;
    std::vector<std::uint8_t> reply;
    std::vector<std::size_t> sizes; // the last piece takes what is left
    link::LinkResult result;
    link::FailureCause cause; // of a failed exchange

    std::vector<std::vector<std::uint8_t>> Pieces() const {
        std::vector<std::vector<std::uint8_t>> pieces;
        std::size_t at = 0;
        for (std::size_t i = 0; i < sizes.size() && at < reply.size(); ++i) {
            const std::size_t n =
                i + 1 == sizes.size() ? reply.size() - at : std::min(sizes[i], reply.size() - at);
            pieces.emplace_back(reply.begin() + static_cast<std::ptrdiff_t>(at),
                                reply.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
        }
        return pieces;
    }
};

// 60 data bytes counting up, so that a lost or repeated piece shows.
inline std::vector<std::uint8_t> CountingData() {
    std::vector<std::uint8_t> data(60);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i + 1);
    }
    return data;
}

inline std::vector<ReplyInPieces> RepliesInPieces() {
    using link::FailureCause;
    using link::LinkResult;
    const auto error = ReplyFrame(0, 0); // INVALID ORDER NUMBER, a header alone
    const auto data = ReplyFrame(8, 0, CountingData());
    return {
        {"error reply, one piece", error, {8}, LinkResult::Failed, FailureCause::ErrorReply},
        {"error reply, two pieces", error, {3, 5}, LinkResult::Failed, FailureCause::ErrorReply},
        {"data reply, small pieces", data, {3, 5, 1, 20, 39}, LinkResult::Ok, FailureCause::None},
        {"data reply, paced slices", data, {16, 16, 16, 20}, LinkResult::Ok, FailureCause::None},
    };
}

// The exchange that `c` answered, `elapsedMs` after the request went out.
inline void ExpectOutcome(const link::SensorLink& link, const ReplyInPieces& c,
                          long long elapsedMs) {
    EXPECT_LT(elapsedMs, 1000 * link::kReplyTimeoutSeconds) << "the reply waited for the time-out";
    if (c.result != link::LinkResult::Ok) {
        EXPECT_EQ(link.LastFailure().cause, c.cause);
        return;
    }
    const std::vector<std::uint8_t> data = CountingData();
    EXPECT_TRUE(
        std::equal(data.begin(), data.end(), link.ReplyData().begin(), link.ReplyData().end()));
}

} // namespace korvo::testing
