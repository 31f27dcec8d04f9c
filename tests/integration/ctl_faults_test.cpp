// Each fault the simulator can inject, seen through korvo-ctl: the exact status text as the
// last line on stderr, exit status 1, and no request sent over a reply still under way.
#include "support/sim_process.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using korvo::testing::CtlRun;
using korvo::testing::LinkKind;
using korvo::testing::RunCtl;
using korvo::testing::SimProcess;

// One row of the fault table: the link to use, the simulator's arguments, the ctl command, and the
// expected exit code, status and cause.
struct FaultCase {
    const char* name;
    LinkKind link;
    QStringList simArgs;
    QStringList command;
    int exitCode;
    const char* status;
    // The line before the status: why the last exchange failed (none for a success).
    const char* cause;
};

// gtest calls this to print a parameter, so failures show the case's name instead of the struct's
// bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CtlFaultTest, EndsWithItsStatusText) {
    const FaultCase& c = GetParam();
    // Each case starts its own simulator with the case's fault arguments.
    auto sim = SimProcess::Start(c.link, c.simArgs);
    ASSERT_NE(sim, nullptr);
    // The timer covers only the ctl run, not the simulator's start.
    QElapsedTimer elapsed;
    elapsed.start();
    const CtlRun run = RunCtl(sim->CtlLinkArgs() + c.command);
    // A run that did not finish has no meaningful exit code or stderr, so the case stops here.
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_EQ(run.LastErrLine(), c.status) << run.err.toStdString();
    // For a success the cause is null, and then no "Cause: " line may appear anywhere on stderr.
    if (c.cause != nullptr) {
        EXPECT_EQ(run.ErrLineFromEnd(1), QString("Cause: ") + c.cause) << run.err.toStdString();
    } else {
        EXPECT_FALSE(run.err.contains("Cause: ")) << run.err.toStdString();
    }
    // Every wait is bounded: a header within 2.0 s, data within 1.5 s.
    EXPECT_LT(elapsed.elapsed(), 15000);
    // Zero means the simulator saw no request arrive while a reply was still under way.
    EXPECT_EQ(sim->Stop(), 0) << "overlapping requests";
}

// Most cases send only echo.
const QStringList kEcho{"echo"};

// clang-format off
const FaultCase kFaults[] = {
    // A TCP header may take 2.0 s, a serial one 1.5 s.
    {"TcpReplyAfter1700ms", LinkKind::Tcp, {"--delay-ms", "1700"}, kEcho, 0,
     "Echo Check - Line Ok!", nullptr},
    {"PtyReplyAfter1800ms", LinkKind::Pty, {"--delay-ms", "1800"}, kEcho, 1,
     "TIMEOUT!", "no reply within the time-out (order 5)"},
    {"TcpReplyAfter2500ms", LinkKind::Tcp, {"--delay-ms", "2500"}, kEcho, 1,
     "TIMEOUT!", "no reply within the time-out (order 5)"},
    {"PtyReplyAfter1000ms", LinkKind::Pty, {"--delay-ms", "1000"}, kEcho, 0,
     "Echo Check - Line Ok!", nullptr},
    {"TcpSilence", LinkKind::Tcp, {"--silent"}, kEcho, 1,
     "TIMEOUT!", "no reply within the time-out (order 5)"},
    {"PtySilence", LinkKind::Pty, {"--silent"}, kEcho, 1,
     "TIMEOUT!", "no reply within the time-out (order 5)"},
    {"TcpHeaderCrc", LinkKind::Tcp, {"--bad-header-crc-order", "5"}, kEcho, 1,
     "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!", "reply header CRC damaged (order 5)"},
    {"PtyHeaderCrc", LinkKind::Pty, {"--bad-header-crc-order", "5"}, kEcho, 1,
     "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!", "reply header CRC damaged (order 5)"},
    // An echo reply made to carry data, whose checksum is then damaged.
    {"TcpDataCrc", LinkKind::Tcp, {"--reply-length", "5:4", "--bad-data-crc-order", "5"}, kEcho, 1,
     "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!", "reply data CRC damaged (order 5)"},
    {"PtyDataCrc", LinkKind::Pty, {"--reply-length", "5:4", "--bad-data-crc-order", "5"}, kEcho, 1,
     "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!", "reply data CRC damaged (order 5)"},
    {"TcpErrorCode0", LinkKind::Tcp, {"--error-reply", "5:0"}, kEcho, 1,
     "INVALID ORDER NUMBER!", "error reply, code 0 (order 5)"},
    {"PtyErrorCode0", LinkKind::Pty, {"--error-reply", "5:0"}, kEcho, 1,
     "INVALID ORDER NUMBER!", "error reply, code 0 (order 5)"},
    {"TcpErrorCode25", LinkKind::Tcp, {"--error-reply", "5:25"}, kEcho, 1,
     "COMM ERROR! YOU MAY REDUCE BAUDRATE!", "error reply, code 25 (order 5)"},
    {"PtyErrorCode25", LinkKind::Pty, {"--error-reply", "5:25"}, kEcho, 1,
     "COMM ERROR! YOU MAY REDUCE BAUDRATE!", "error reply, code 25 (order 5)"},
    // Any other code fails without a text of its own: the connect's text stays.
    {"TcpErrorCode7", LinkKind::Tcp, {"--error-reply", "5:7"}, kEcho, 1,
     "TCP-server-connect successfully!", "error reply, code 7 (order 5)"},
    // The server closes instead of answering.
    {"TcpServerCloses", LinkKind::Tcp, {"--close-after", "1", "--silent-order", "5"}, kEcho, 1,
     "SERVER HAS CLOSED CONNECTION!", "server closed the connection (order 5)"},
    // Operations with their own failure wording replace the exchange's text.
    {"TcpMeasureDataCrc", LinkKind::Tcp, {"--bad-data-crc-order", "8"}, {"measure"}, 1,
     "TCP-Server-error!", "reply data CRC damaged (order 8)"},
    {"PtyMeasureDataCrc", LinkKind::Pty, {"--bad-data-crc-order", "8"}, {"measure"}, 1,
     "Timeout RS232-Line!", "reply data CRC damaged (order 8)"},
    {"TcpGetSilence", LinkKind::Tcp, {"--silent-order", "2"}, {"get", "--source", "ram"}, 1,
     "Timeout-RS-232...", "no reply within the time-out (order 2)"},
    {"TcpTeachHeaderCrc", LinkKind::Tcp, {"--bad-header-crc-order", "6"}, {"teach"}, 1,
     "Teach-Error:Timeout TCP-Server-error!", "reply header CRC damaged (order 6)"},
    {"PtyResetError", LinkKind::Pty, {"--error-reply", "11:25"}, {"reset"}, 1,
     "Reset-Error:Timeout RS232-Line!", "error reply, code 25 (order 11)"},
    {"PtyCalibReadSilence", LinkKind::Pty, {"--silent-order", "24"}, {"calib", "read"}, 1,
     "CALIB-Read-Error:Timeout RS232-Line!", "no reply within the time-out (order 24)"},
    {"TcpBaudSilence", LinkKind::Tcp, {"--silent-order", "190"}, {"baud", "1"}, 1,
     "Timeout: changing RS-232-baudrate...", "no reply within the time-out (order 190)"},
    {"TcpFirmwareTooShort", LinkKind::Tcp, {"--reply-length", "7:40"}, {"info"}, 1,
     "Timeout/Error reading firmware-info!", "reply too short (order 7)"},
    {"TcpCalibReadFailsInInfo", LinkKind::Tcp, {"--silent-order", "24"}, {"info"}, 1,
     "Error reading Xflash-Data", "no reply within the time-out (order 24)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(SimFaults, CtlFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CtlLinkFailure, AServerClosingBetweenFramesEndsTheMeasurement) {
    // The server is told to close after two exchanges.
    auto sim = SimProcess::Start(LinkKind::Tcp, {"--close-after", "2"});
    ASSERT_NE(sim, nullptr);
    const CtlRun run = RunCtl(sim->CtlLinkArgs() + QStringList{"measure", "--count", "5"});
    EXPECT_EQ(run.exitCode, 1);
    // The rows received before the close are printed, and the run still ends with exit 1.
    EXPECT_EQ(run.out.count('\n'), 2) << run.out.toStdString();
    EXPECT_EQ(run.LastErrLine(), "TCP-Server-error!");
    // The cause names order 8, the exchange that was under way when the server closed.
    EXPECT_EQ(run.ErrLineFromEnd(1), "Cause: server closed the connection (order 8)");
}

TEST(CtlLinkFailure, ARefusedConnectionIsReportedWithoutAnExchange) {
    auto sim = SimProcess::Start(LinkKind::Tcp);
    ASSERT_NE(sim, nullptr);
    // The link arguments are kept and the simulator is stopped, so nothing listens on that address
    // any more.
    const QStringList link = sim->CtlLinkArgs();
    sim->Stop();
    const CtlRun run = RunCtl(link + QStringList{"echo"});
    EXPECT_EQ(run.exitCode, 1);
    // The status comes from the connect itself, because no request was ever sent.
    EXPECT_EQ(run.LastErrLine(), "TCP FailedToConnect");
    // No exchange, so no cause of one: the cause is the connection's.
    EXPECT_EQ(run.ErrLineFromEnd(1),
              "Cause: " + link.last() + ": connection refused (nothing listens on the port)")
        << run.err.toStdString();
    // Exactly one cause line appears, the connection's.
    EXPECT_EQ(run.err.count("Cause: "), 1) << run.err.toStdString();
}

TEST(CtlLinkFailure, AMissingSerialDeviceIsReported) {
    // A device path that does not exist; no simulator is started.
    const CtlRun run = RunCtl({"--device", "/dev/korvo-no-such-port", "echo"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.LastErrLine(), "No serial port found");
}

} // namespace

namespace {

TEST(CtlHardwareReply, AReplyOfAnotherOrderLeavesTheFamilySettingsAndTheCheckGoesOn) {
    // The simulator replies to one order with another order's number.
    auto sim = SimProcess::Start(LinkKind::Tcp, {"--reply-order", "10:11"});
    ASSERT_NE(sim, nullptr);
    const CtlRun run = RunCtl(sim->CtlLinkArgs() + QStringList{"info"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole check still finishes with the firmware status and exit 0.
    EXPECT_EQ(run.LastErrLine(), "KORVO-DX-8-HUB7-3Q.V4   2014-10-17");
    // The 10-bit video of the sensor family is not applied: the start value stays.
    EXPECT_TRUE(run.out.contains("Video full scale: 256\n")) << run.out.toStdString();
    // The sensor info line is printed with nothing after the label, while the calibration part of
    // the check still runs.
    EXPECT_TRUE(run.out.contains("Sensor info 0: \n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("MASTER calibration: A=1055")) << run.out.toStdString();
}

} // namespace
