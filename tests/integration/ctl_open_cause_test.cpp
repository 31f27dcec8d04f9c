// A link that does not open says, on the cause line before its status text, what failed: the
// serial device by its path, the server by host:port and why.
#include "support/mosquitto_broker.h"
#include "support/sim_process.h"
#include "support/temp_files.h"

#include <QTcpSocket>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvo::testing {
namespace {

// A listening socket whose queue is full: the kernel drops further connection attempts
// without an answer, as a firewall or an overloaded server does.
class SilentServer {
  public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(fd_, 0) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        filler_.connectToHost("127.0.0.1", port_);
        if (!filler_.waitForConnected(2000)) {
            port_ = 0;
        }
    }
    ~SilentServer() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    quint16 port() const { return port_; }

  private:
    int fd_ = -1;
    quint16 port_ = 0;
    QTcpSocket filler_;
};

TEST(CtlOpenCause, NamesTheDeviceOrServerAndWhy) {
    TempFiles files;
    ASSERT_TRUE(files.Write("plain.txt", "not a port\n"));
    const quint16 closedPort = FreeLocalPort();
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    const QString refused = QString("127.0.0.1:%1").arg(closedPort);
    const QString dropping = QString("127.0.0.1:%1").arg(silent.port());
    const struct {
        QStringList link;
        QString cause;
        QString status; // the specified text, unchanged
    } cases[] = {
        {{"--tcp", refused},
         "Cause: " + refused + ": connection refused (nothing listens on the port)",
         "TCP FailedToConnect"},
        {{"--tcp", "korvo-no-such-host.invalid:5000"},
         "Cause: korvo-no-such-host.invalid:5000: host name not resolved",
         "TCP UnableToEstablishConnection"},
        {{"--tcp", dropping},
         "Cause: " + dropping + ": connection timed out (no answer)",
         "TCP TimeOutError"},
        {{"--device", "/dev/korvo-no-such-port"},
         "Cause: /dev/korvo-no-such-port does not exist",
         "No serial port found"},
        {{"--device", files.Path("plain.txt")},
         "Cause: " + files.Path("plain.txt") + " is not a serial port",
         "Invalid parameter"},
        {{"--device", "/dev/null"}, "Cause: /dev/null is not a serial port", "Invalid parameter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.join(' ').toStdString());
        const CtlRun run = RunCtl(c.link + QStringList{"echo"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.ErrLineFromEnd(1), c.cause) << run.err.toStdString();
        EXPECT_EQ(run.LastErrLine(), c.status) << run.err.toStdString();
    }
}

} // namespace
} // namespace korvo::testing
