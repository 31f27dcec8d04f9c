// A serial device that hangs up (USB adapter pulled, the other end of a pty closed): the reply
// wait ends at once with the reason, the port is closed, and nothing spins afterwards.
#include "link/clock.h"
#include "link/sensor_link.h"
#include "platform/serial_transport.h"
#include "support/cpu_time.h"
#include "support/pty_pair.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using korvo::link::SensorLink;
using korvo::link::SteadyClock;
using korvo::platform::SerialTransport;
using korvo::testing::ProcessCpuSeconds;
using korvo::testing::PtyPair;

// This is the exact status text the link reports once the serial device has hung up.
constexpr const char* kGone = "SERIAL DEVICE HAS GONE!";
// A spinning second costs about one CPU second; a sleeping one a few milliseconds.
constexpr double kIdleCpuBound = 0.3;

// Runs a local event loop for ms milliseconds, so the transport can notice a hang-up without any
// exchange in progress.
void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class SerialHangUpTest : public ::testing::Test {
  protected:
    // The pty's slave end is opened at baud index 4. DeviceGone signals are counted, and the link
    // is attached last so it sees a transport that is already open.
    void SetUp() override {
        ASSERT_TRUE(pty_.ok());
        ASSERT_TRUE(
            transport_.OpenSerialDevice(QString::fromStdString(pty_.SlaveName()), 4).opened);
        QObject::connect(&transport_, &SerialTransport::DeviceGone, [this] { ++goneSignals_; });
        link_.Attach(&transport_);
    }

    PtyPair pty_;
    SerialTransport transport_;
    SteadyClock clock_;
    SensorLink link_{clock_};
    int goneSignals_ = 0;
};

TEST_F(SerialHangUpTest, AHangUpDuringTheReplyWaitEndsItAtOnce) {
    // The device thread waits for the 8-byte request, then hangs up 100 ms later, so the hang-up
    // lands inside the reply wait.
    std::thread device([this] {
        pty_.ReadFromPort(8, 3000);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty_.CloseMaster();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    const double cpuBefore = ProcessCpuSeconds();
    // Exchange blocks this thread while the device thread closes the master end.
    const korvo::link::LinkResult result = link_.Exchange(5, 0);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const qint64 waited = elapsed.elapsed();
    device.join();

    EXPECT_EQ(result, korvo::link::LinkResult::Failed);
    EXPECT_EQ(link_.Status().str(), kGone);
    // The serial header wait alone is 1.5 s; the hang-up came after about 0.1 s.
    EXPECT_LT(waited, 1200) << "the wait ran on after the hang-up";
    EXPECT_LT(cpu, kIdleCpuBound) << "the wait spun";
    EXPECT_FALSE(transport_.IsOpen());
    // One hang-up must raise DeviceGone exactly once, even though both the wait and the transport
    // see it.
    EXPECT_EQ(goneSignals_, 1);
}

TEST_F(SerialHangUpTest, AfterAHangUpWhileIdleNothingSpinsAndTheNextExchangeSaysWhy) {
    pty_.CloseMaster();
    const double cpuBefore = ProcessCpuSeconds();
    RunEventsFor(1000);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    EXPECT_LT(cpu, kIdleCpuBound) << "the hung-up port kept the event loop busy";
    EXPECT_FALSE(transport_.IsOpen());
    EXPECT_EQ(goneSignals_, 1);

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(link_.Exchange(5, 0), korvo::link::LinkResult::Failed);
    EXPECT_EQ(link_.Status().str(), kGone);
    EXPECT_LT(elapsed.elapsed(), 1200) << "a closed port cannot answer; no need to wait";
    // Once the operator opens the port again the text goes with the old connection.
    EXPECT_TRUE(link_.PollPeerClosed());
    link_.Attach(&transport_);
    EXPECT_FALSE(link_.PollPeerClosed());
}

TEST_F(SerialHangUpTest, BytesThatCameBeforeTheHangUpStayReadableUntilTheFlush) {
    // Bytes that were already taken in before the hang-up must survive the close. TakePeerClosed
    // reports the hang-up exactly once, and only FlushQueues drops the bytes.
    pty_.WriteToPort({1, 2, 3});
    QElapsedTimer elapsed;
    elapsed.start();
    while (transport_.BytesAvailable() < 3 && elapsed.elapsed() < 5000) {
        transport_.WaitForActivity(0.2);
    }
    ASSERT_EQ(transport_.BytesAvailable(), 3u);
    pty_.CloseMaster();
    while (transport_.IsOpen() && elapsed.elapsed() < 5000) {
        transport_.WaitForActivity(0.2);
    }
    ASSERT_FALSE(transport_.IsOpen());
    EXPECT_TRUE(transport_.TakePeerClosed());
    EXPECT_FALSE(transport_.TakePeerClosed()) << "reported once";
    ASSERT_EQ(transport_.BytesAvailable(), 3u);
    std::vector<std::uint8_t> got(8);
    ASSERT_EQ(transport_.Read(got), 3u);
    EXPECT_EQ(got[2], 3);
    transport_.FlushQueues();
    EXPECT_EQ(transport_.BytesAvailable(), 0u);
}

// Closing our own side first and the master afterwards must leave no peer-closed flag and raise no
// DeviceGone signal.
TEST_F(SerialHangUpTest, OurOwnCloseIsNoHangUp) {
    transport_.Close();
    pty_.CloseMaster();
    RunEventsFor(200);
    EXPECT_FALSE(transport_.TakePeerClosed());
    EXPECT_EQ(goneSignals_, 0);
}

} // namespace
