// korvo-sim's paced line seen by a plain client through the real socket and pseudo-terminal:
// no piece of a reply may be readable before its last byte could have been clocked out by an
// 8N1 line that started with the request's write. Only this lower bound is checked; how late
// the pieces come depends on the machine's load and is the pacing benchmark's business.
#include "link/orders.h"
#include "measure/measurement_frame.h"
#include "measure/video_frame.h"
#include "sim/frame_codec.h"
#include "sim/reply_clocking.h"
#include "support/sim_process.h"

#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace korvo::testing {
namespace {

constexpr double kReplyTimeoutSeconds = 5.0;

struct PacingCase {
    const char* name;
    LinkKind kind;
    int baud;
    std::uint8_t order;
    std::size_t replyBytes;
    int exchanges;
};

void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << c.name;
}

class SimPacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(SimPacing, NoPieceOfAReplyIsReadableBeforeTheLineDeliversIt) {
    const PacingCase& c = GetParam();
    auto sim = SimProcess::Start(c.kind, {"--baud", QString::number(c.baud)});
    ASSERT_NE(sim, nullptr);
    const QString where = sim->CtlLinkArgs().at(1);
    const int fd = c.kind == LinkKind::Tcp ? sim::ConnectLoopback(where.section(':', -1).toInt())
                                           : sim::OpenRawTerminal(where.toStdString());
    ASSERT_GE(fd, 0) << where.toStdString();
    const std::vector<std::uint8_t> request = sim::EncodeFrame(c.order, 0);
    const double byteSeconds = 10.0 / c.baud;
    for (int i = 0; i < c.exchanges; ++i) {
        const sim::ClockedExchange exchange =
            sim::ClockExchange(fd, request, c.replyBytes, kReplyTimeoutSeconds);
        ASSERT_TRUE(exchange.Complete()) << "exchange " << i;
        const sim::PacingVerdict verdict = sim::JudgePacing(exchange, byteSeconds);
        EXPECT_EQ(verdict.earlyPieces, 0u)
            << "exchange " << i << ": a piece came " << -verdict.earliestMargin * 1e6
            << " us before the line could deliver it";
        EXPECT_GE(verdict.lastByteSeconds, verdict.lineSeconds) << "exchange " << i;
    }
    close(fd);
    EXPECT_EQ(sim->Stop(), 0) << "overlapping requests";
}

constexpr std::size_t kMeasurementReply = 8 + measure::MeasurementFrame::kSize;
constexpr std::size_t kVideoReply = 8 + measure::VideoFrame::kSize;
constexpr std::size_t kEchoReply = 8;

INSTANTIATE_TEST_SUITE_P(
    SimPacedLine, SimPacing,
    ::testing::Values(
        PacingCase{"TcpMeasurementAt9600", LinkKind::Tcp, 9600, link::kOrderMeasurement,
                   kMeasurementReply, 5},
        PacingCase{"PtyMeasurementAt9600", LinkKind::Pty, 9600, link::kOrderMeasurement,
                   kMeasurementReply, 5},
        PacingCase{"TcpMeasurementAt115200", LinkKind::Tcp, 115200, link::kOrderMeasurement,
                   kMeasurementReply, 50},
        PacingCase{"PtyMeasurementAt115200", LinkKind::Pty, 115200, link::kOrderMeasurement,
                   kMeasurementReply, 50},
        PacingCase{"TcpVideoAt115200", LinkKind::Tcp, 115200, link::kOrderVideo, kVideoReply, 5},
        PacingCase{"PtyVideoAt115200", LinkKind::Pty, 115200, link::kOrderVideo, kVideoReply, 5},
        PacingCase{"TcpEchoAt9600", LinkKind::Tcp, 9600, link::kOrderEcho, kEchoReply, 5},
        PacingCase{"PtyEchoAt9600", LinkKind::Pty, 9600, link::kOrderEcho, kEchoReply, 5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvo::testing
