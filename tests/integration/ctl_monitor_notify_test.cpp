// korvo-ctl monitor under a service manager's eyes: the notification socket systemd hands a
// Type=notify service, here a datagram socket of the test's own.
#include "support/monitor_process.h"
#include "support/sim_process.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvo::testing {
namespace {

// Binds a datagram socket at `path` and collects the lines each message carries.
class NotifySocket {
  public:
    explicit NotifySocket(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        if (fd_ < 0 || name.size() >= static_cast<int>(sizeof(address.sun_path))) {
            return;
        }
        std::copy(name.begin(), name.end(), address.sun_path);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~NotifySocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool ok() const { return bound_; }
    // Every line received so far.
    const QStringList& Lines() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (n < 0) {
                break;
            }
            lines_ +=
                QString::fromUtf8(buffer, static_cast<int>(n)).split('\n', Qt::SkipEmptyParts);
        }
        return lines_;
    }
    int Count(const QString& line) { return static_cast<int>(Lines().count(line)); }

  private:
    int fd_ = -1;
    bool bound_ = false;
    QStringList lines_;
};

// The variables systemd sets for the service; gone again with the test.
class ServiceEnvironment {
  public:
    ServiceEnvironment(const QString& socket, const char* watchdogUsec) {
        qputenv("NOTIFY_SOCKET", socket.toLocal8Bit());
        qunsetenv("WATCHDOG_PID");
        if (watchdogUsec != nullptr) {
            qputenv("WATCHDOG_USEC", watchdogUsec);
        } else {
            qunsetenv("WATCHDOG_USEC");
        }
    }
    ~ServiceEnvironment() {
        qunsetenv("NOTIFY_SOCKET");
        qunsetenv("WATCHDOG_USEC");
    }
};

struct NotifyCase {
    const char* name;
    const char* watchdogUsec; // nullptr: no watchdog asked for
    const char* interval;     // ms between measurements
    int pings;                // WATCHDOG=1 messages to wait for
};

class MonitorNotifyTest : public ::testing::TestWithParam<NotifyCase> {};

TEST_P(MonitorNotifyTest, TellsReadyAliveAndStopping) {
    const NotifyCase& c = GetParam();
    TempFiles files;
    NotifySocket notify(files.Path("notify"));
    ASSERT_TRUE(notify.ok());
    const ServiceEnvironment environment(files.Path("notify"), c.watchdogUsec);
    auto sim = SimProcess::Start(LinkKind::Tcp);
    ASSERT_NE(sim, nullptr);
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(sim->CtlLinkArgs() + QStringList{"monitor", "--interval", c.interval}));
    ASSERT_TRUE(WaitUntil([&] { return notify.Count("READY=1") > 0; })) << ctl.Err().toStdString();
    if (c.pings > 0) {
        EXPECT_TRUE(WaitUntil([&] { return notify.Count("WATCHDOG=1") >= c.pings; }))
            << notify.Lines().join(' ').toStdString() << "\n"
            << ctl.Err().toStdString();
    } else {
        ASSERT_TRUE(ctl.WaitForOutLines(20)) << ctl.Err().toStdString();
        EXPECT_EQ(notify.Count("WATCHDOG=1"), 0) << notify.Lines().join(' ').toStdString();
    }
    ctl.Signal(SIGTERM);
    EXPECT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
    EXPECT_EQ(notify.Count("READY=1"), 1);
    EXPECT_EQ(notify.Count("STOPPING=1"), 1) << notify.Lines().join(' ').toStdString();
}

// A quarter of a 0.4 s watchdog between pings; the minute's wait between two measurements must
// be cut into pieces that ping, or the service manager would kill a healthy monitor.
INSTANTIATE_TEST_SUITE_P(Cases, MonitorNotifyTest,
                         ::testing::Values(NotifyCase{"MeasuringLoop", "400000", "10", 3},
                                           NotifyCase{"LongWaitBetweenMeasurements", "400000",
                                                      "60000", 3},
                                           NotifyCase{"NoWatchdog", nullptr, "10", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvo::testing
