// korvo-ctl --trace: every frame as a line on stderr while the run goes on, and still the
// status text as the last line.
#include "support/sim_process.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using korvo::testing::CtlRun;
using korvo::testing::LinkKind;
using korvo::testing::RunCtl;
using korvo::testing::SimProcess;

QStringList ErrLines(const CtlRun& run) {
    // SkipEmptyParts drops blank lines, including the one after the last newline.
    return QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts);
}

// The index of the first line that matches `pattern` whole, or -1.
qsizetype FindLine(const QStringList& lines, const QString& pattern) {
    // anchoredPattern makes the pattern match the whole line, not a part of it.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (re.match(lines[i]).hasMatch()) {
            return i;
        }
    }
    return -1;
}

// A trace timestamp: digits, a dot, then exactly six digits.
const QString kTime = QStringLiteral("\\d+\\.\\d{6}");
// The echo request line with the exact bytes the tool must send.
const QString kEchoRequest =
    kTime + QStringLiteral(" TX request order=5 param=0 length=0 sent: 55 05 00 00 00 00 AA 3C");

class CtlTraceTest : public ::testing::TestWithParam<LinkKind> {};

INSTANTIATE_TEST_SUITE_P(Links, CtlTraceTest, ::testing::Values(LinkKind::Tcp, LinkKind::Pty),
                         [](const auto& info) {
                             return std::string(info.param == LinkKind::Tcp ? "Tcp" : "Pty");
                         });

TEST_P(CtlTraceTest, EchoShowsRequestAndReplyThenTheStatus) {
    auto sim = SimProcess::Start(GetParam(), {"--still"});
    ASSERT_NE(sim, nullptr);
    const CtlRun run = RunCtl(QStringList{"--trace"} + sim->CtlLinkArgs() + QStringList{"echo"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = ErrLines(run);
    const qsizetype request = FindLine(lines, kEchoRequest);
    const qsizetype reply = FindLine(
        lines,
        kTime + QStringLiteral(
                    " RX header order=5 param=\\d+ length=0 CRC ok: 55 05( [0-9A-F]{2}){6}"));
    EXPECT_GE(request, 0) << run.err.toStdString();
    // The reply must be traced after the request, not merely be present.
    EXPECT_GT(reply, request) << run.err.toStdString();
    EXPECT_EQ(run.LastErrLine(), "Echo Check - Line Ok!");
    EXPECT_EQ(run.out, QByteArray()) << "the trace stays off stdout";
    EXPECT_EQ(sim->Stop(), 0) << "overlapping requests";
}

TEST_P(CtlTraceTest, ABadReplyIsShownAsSuchAndTheFailureStillEndsStderr) {
    // The simulator damages the header CRC in its replies to order 5.
    auto sim = SimProcess::Start(GetParam(), {"--bad-header-crc-order", "5"});
    ASSERT_NE(sim, nullptr);
    const CtlRun run = RunCtl(sim->CtlLinkArgs() + QStringList{"--trace", "echo"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = ErrLines(run);
    const qsizetype bad =
        FindLine(lines, kTime + QStringLiteral(" RX header order=5 .* CRC BAD: .*"));
    EXPECT_GE(bad, 0) << run.err.toStdString();
    // The failed exchange closes with its cause right after the frame that was judged.
    EXPECT_EQ(FindLine(lines, kTime + QStringLiteral(" FAILED order=5: reply header CRC damaged")),
              bad + 1)
        << run.err.toStdString();
    EXPECT_EQ(run.ErrLineFromEnd(1), "Cause: reply header CRC damaged (order 5)");
    // The cause line comes second to last and the status text last, as in a run without a trace.
    EXPECT_EQ(run.LastErrLine(), "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!");
}

TEST_P(CtlTraceTest, WithoutTheOptionNothingIsTraced) {
    auto sim = SimProcess::Start(GetParam(), {"--still"});
    ASSERT_NE(sim, nullptr);
    const CtlRun run = RunCtl(sim->CtlLinkArgs() + QStringList{"echo"});
    EXPECT_EQ(run.exitCode, 0);
    // Without --trace no request line reaches stderr.
    EXPECT_FALSE(run.err.contains(" TX request ")) << run.err.toStdString();
}

} // namespace
