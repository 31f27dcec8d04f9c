/*
 * SerialTransport is exercised against a pseudo-terminal pair that stands in for a serial device.
 * The tests cover opening by COM number or device path, the line settings for each baud index, and
 * the error codes and status texts for invalid, missing and busy ports. They also cover moving and
 * flushing bytes, the minimum-count hold-back set by ExpectBytes, and hang-ups. The later tests
 * run SensorLink exchanges over the transport, with a thread on the master side playing the
 * device.
 */
#include "link/clock.h"
#include "link/sensor_link.h"
#include "platform/serial_transport.h"
#include "support/pty_pair.h"
#include "support/replies_in_pieces.h"
#include "support/reply_frame.h"

#include <QElapsedTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>
#include <vector>

namespace {

using korvo::link::StatusText;
using korvo::platform::SerialDeviceName;
using korvo::platform::SerialTransport;
using korvo::testing::ExpectOutcome;
using korvo::testing::PtyPair;
using korvo::testing::RepliesInPieces;
using korvo::testing::ReplyInPieces;

class SerialTransportTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(pty_.ok()); }

    // 1, or the serial error code; the status text kept as the link keeps it.
    int Open(int baudIndex = 4) { return Opened(transport_, baudIndex); }
    // Opens the pty's slave end, the side a device path names, and turns the result into a code
    // with Code.
    int Opened(SerialTransport& transport, int baudIndex = 4) {
        return Code(
            transport.OpenSerialDevice(QString::fromStdString(pty_.SlaveName()), baudIndex));
    }
    // The status is stored in status_ whether or not the open worked, so each test can check its
    // text. The result is 1 when opened, otherwise the error code, which is negative in every test
    // here.
    int Code(const korvo::link::OpenResult& result) {
        status_.Set(result.status);
        return result.opened ? 1 : result.errorCode;
    }

    PtyPair pty_;
    SerialTransport transport_;
    StatusText status_;
};

// COM n maps to /dev/ttyS(n-1): 1 gives ttyS0 and 256 gives ttyS255. 0 and 257 give an empty name.
TEST(SerialDeviceName, FollowsTheComPortNumber) {
    EXPECT_EQ(SerialDeviceName(1), "/dev/ttyS0");
    EXPECT_EQ(SerialDeviceName(256), "/dev/ttyS255");
    EXPECT_TRUE(SerialDeviceName(0).isEmpty());
    EXPECT_TRUE(SerialDeviceName(257).isEmpty());
}

TEST_F(SerialTransportTest, OpensAndReportsSuccess) {
    EXPECT_EQ(Open(), 1);
    EXPECT_TRUE(transport_.IsOpen());
    EXPECT_EQ(status_.str(), "RS232 open-com-port: successful!");
}

TEST_F(SerialTransportTest, TheLineRunsAtTheRateOfTheBaudIndex) {
    // Index 7 gives 115200, the same as index 4. Each case also checks 8 data bits, no parity, one
    // stop bit and no hardware flow control.
    struct Case {
        int index;
        speed_t speed;
    };
    for (const Case c : {Case{0, B9600}, Case{1, B19200}, Case{2, B38400}, Case{3, B57600},
                         Case{4, B115200}, Case{7, B115200}}) {
        ASSERT_EQ(Open(c.index), 1) << c.index;
        termios settings{};
        // The settings are read back through the slave descriptor because they belong to the
        // terminal, not to the transport object.
        ASSERT_EQ(::tcgetattr(pty_.SlaveFd(), &settings), 0);
        EXPECT_EQ(::cfgetospeed(&settings), c.speed) << "index " << c.index;
        EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8)) << c.index;
        EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << c.index;
        // Closing after each case matters, because opening the same device while it is held is
        // refused (see APortInUseCannotBeOpened).
        transport_.Close();
    }
}

TEST_F(SerialTransportTest, ComPortNumbersOutsideTheRangeAreInvalid) {
    for (int port : {0, 257}) {
        // COM numbers outside 1 to 256 give -2 and "Invalid port number" before any device is
        // tried.
        EXPECT_EQ(Code(transport_.OpenSerialPort(port, 4)), -2) << port;
        EXPECT_EQ(status_.str(), "Invalid port number");
    }
}

TEST_F(SerialTransportTest, AMissingDeviceIsNoSerialPortFound) {
    EXPECT_EQ(Code(transport_.OpenSerialDevice("/dev/korvo-no-such-port", 4)), -6);
    EXPECT_EQ(status_.str(), "No serial port found");
    EXPECT_FALSE(transport_.IsOpen());
}

TEST_F(SerialTransportTest, APortInUseCannotBeOpened) {
    ASSERT_EQ(Open(), 1);
    SerialTransport second;
    // A second transport on a slave end already held by the first gets -7 and "Cannot open port".
    EXPECT_EQ(Opened(second), -7);
    EXPECT_EQ(status_.str(), "Cannot open port");
}

TEST_F(SerialTransportTest, MovesBytesBothWaysAndWakesOnArrival) {
    ASSERT_EQ(Open(), 1);
    // The request is written raw, and the master end must read back exactly these 8 bytes.
    const std::vector<std::uint8_t> request{0x55, 0x05, 0, 0, 0, 0, 0xAA, 0x3C};
    transport_.Write(request);
    EXPECT_EQ(pty_.ReadFromPort(8, 2000),
              std::vector<unsigned char>(request.begin(), request.end()));

    pty_.WriteToPort({1, 2, 3});
    QElapsedTimer elapsed;
    elapsed.start();
    while (transport_.BytesAvailable() < 3 && elapsed.elapsed() < 5000) {
        transport_.WaitForActivity(5.0);
    }
    // Finishing well under the 5 s limit of each WaitForActivity shows the wait woke when the
    // bytes arrived, not at its deadline.
    EXPECT_LT(elapsed.elapsed(), 4000);
    std::vector<std::uint8_t> got(8);
    ASSERT_EQ(transport_.Read(got), 3u);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[2], 3);
}

TEST_F(SerialTransportTest, FlushDropsStaleBytes) {
    ASSERT_EQ(Open(), 1);
    pty_.WriteToPort({9, 9, 9, 9});
    QElapsedTimer elapsed;
    elapsed.start();
    while (transport_.BytesAvailable() < 4 && elapsed.elapsed() < 5000) {
        transport_.WaitForActivity(0.1);
    }
    ASSERT_EQ(transport_.BytesAvailable(), 4u);
    // The loop first makes sure all 4 bytes are counted as available, so the flush is shown to
    // drop bytes the transport had already received.
    transport_.FlushQueues();
    EXPECT_EQ(transport_.BytesAvailable(), 0u);
}

TEST_F(SerialTransportTest, APseudoTerminalReportsNoLineErrors) {
    ASSERT_EQ(Open(), 1);
    pty_.WriteToPort({1, 2, 3, 4, 5, 6, 7, 8});
    transport_.WaitForActivity(0.2);
    // A pseudo-terminal has no framing or parity, so TakeLineStatus must report 0 after real
    // traffic.
    EXPECT_EQ(transport_.TakeLineStatus(), 0);
}

TEST_F(SerialTransportTest, AnExchangeOverTheLinkWorksAndAVanishedDeviceIsReportedGone) {
    ASSERT_EQ(Open(), 1);
    korvo::link::SteadyClock clock;
    korvo::link::SensorLink link(clock);
    link.Attach(&transport_);
    // The device answers as soon as the request is on the line.
    const auto reply = korvo::testing::ReplyFrame(7, 0, std::vector<std::uint8_t>(72, 'K'));
    std::thread device([&] {
        pty_.ReadFromPort(8, 3000);
        pty_.WriteToPort(std::vector<unsigned char>(reply.begin(), reply.end()));
    });
    const korvo::link::LinkResult result = link.Exchange(7, 0);
    device.join();
    EXPECT_EQ(result, korvo::link::LinkResult::Ok);
    EXPECT_EQ(link.ReplyData().size(), 72u);

    // Closing the master end makes the next exchange fail with the gone text well within 5 s.
    pty_.CloseMaster();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(link.Exchange(5, 0), korvo::link::LinkResult::Failed);
    EXPECT_EQ(link.Status().str(), "SERIAL DEVICE HAS GONE!");
    EXPECT_LT(elapsed.elapsed(), 5000);
}

// With a count expected the terminal holds fewer bytes back (its minimum count, which poll
// honours in raw mode): the wait is not woken for them. They come through once the count is
// there, or once no count is expected.
TEST_F(SerialTransportTest, BytesShortOfTheExpectedCountWaitInTheTerminal) {
    ASSERT_EQ(Open(), 1);
    // With 8 bytes expected, 3 bytes do not wake a 0.3 s wait. After 5 more bytes arrive, all 8
    // come through. Once ExpectBytes(0) is set, a single extra byte makes 9.
    transport_.ExpectBytes(8);
    pty_.WriteToPort({1, 2, 3});
    transport_.WaitForActivity(0.3);
    EXPECT_EQ(transport_.BytesAvailable(), 0u) << "three bytes woke a wait for eight";
    pty_.WriteToPort({4, 5, 6, 7, 8});
    QElapsedTimer elapsed;
    elapsed.start();
    while (transport_.BytesAvailable() < 8 && elapsed.elapsed() < 5000) {
        transport_.WaitForActivity(5.0);
    }
    EXPECT_EQ(transport_.BytesAvailable(), 8u);
    transport_.ExpectBytes(0);
    pty_.WriteToPort({9});
    while (transport_.BytesAvailable() < 9 && elapsed.elapsed() < 5000) {
        transport_.WaitForActivity(5.0);
    }
    EXPECT_EQ(transport_.BytesAvailable(), 9u);
}

// A hang-up ends a wait for more bytes at once. (What the terminal held back below the count
// goes with the hang-up, as everything the line discipline holds does; a whole reply never
// stays below it.)
TEST_F(SerialTransportTest, AHangUpWakesAWaitForMoreBytesAtOnce) {
    ASSERT_EQ(Open(), 1);
    // Only 3 of the 60 expected bytes are written before the hang-up, so the wait can end only
    // because of the hang-up itself.
    transport_.ExpectBytes(60);
    pty_.WriteToPort({1, 2, 3});
    pty_.CloseMaster();
    QElapsedTimer elapsed;
    elapsed.start();
    while (transport_.IsOpen() && elapsed.elapsed() < 5000) {
        transport_.WaitForActivity(5.0);
    }
    EXPECT_LT(elapsed.elapsed(), 4000);
    EXPECT_FALSE(transport_.IsOpen());
    EXPECT_TRUE(transport_.TakePeerClosed());
}

// Each exchange is answered with the next reply of the table, piece by piece.
TEST_F(SerialTransportTest, RepliesInPiecesArriveWholeAndAHeaderAloneEndsTheWait) {
    ASSERT_EQ(Open(), 1);
    korvo::link::SteadyClock clock;
    korvo::link::SensorLink link(clock);
    link.Attach(&transport_);
    // For each table row, the device thread reads the request and writes the pieces
    // kPieceSpacingMs apart. ExpectOutcome then checks the row's result and wait time, and
    // SCOPED_TRACE names the row on failure.
    for (const ReplyInPieces& c : RepliesInPieces()) {
        SCOPED_TRACE(c.what);
        // The lambda captures c by reference. Joining before the next iteration keeps that
        // reference valid.
        std::thread device([&] {
            pty_.ReadFromPort(8, 3000);
            for (const auto& piece : c.Pieces()) {
                pty_.WriteToPort(std::vector<unsigned char>(piece.begin(), piece.end()));
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(korvo::testing::kPieceSpacingMs));
            }
        });
        QElapsedTimer elapsed;
        elapsed.start();
        const korvo::link::LinkResult result = link.Exchange(8, 0);
        const qint64 waited = elapsed.elapsed();
        device.join();
        EXPECT_EQ(result, c.result);
        ExpectOutcome(link, c, waited);
    }
}

} // namespace
