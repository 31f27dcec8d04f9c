// korvo-ctl monitor serving Modbus TCP, read by mbpoll: the registers against the JSON record
// of the same cycle, the exceptions, many clients at once, clients that stall or speak no
// Modbus, and a link that is lost and comes back.
#include "plant/modbus_register_map.h"
#include "support/ctl_sim_fixture.h"
#include "support/modbus_poll.h"
#include "support/monitor_process.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvo::testing {
namespace {

namespace a = plant::modbus_address;

class MonitorModbusTest : public CtlSimFixture {
  protected:
    void SetUp() override {
        if (MbpollProgram().isEmpty()) {
            GTEST_SKIP() << "mbpoll is not installed";
        }
    }
    // A moving object, so that one cycle's values differ from the next one's.
    void StartMovingSim() {
        // Binds the simulator's TCP link to port 0 on the loopback address; the monitor later gets
        // the link arguments from sim_->CtlLinkArgs(), so every test must call this or StartSim
        // before StartMonitor.
        sim_ = SimProcess::Start(LinkKind::Tcp, {"--tcp", "127.0.0.1:0"});
        ASSERT_NE(sim_, nullptr);
    }
    // The port the monitor names once it serves.
    int StartMonitor(MonitorProcess& ctl, const QStringList& extra) {
        // "--modbus 0" leaves the choice of port to the monitor, and the real port is read back
        // from its stderr. A failed start, or no "serving" line, returns 0, which each caller
        // rejects with ASSERT_NE(port, 0).
        if (!ctl.Start(sim_->CtlLinkArgs() + QStringList{"monitor", "--modbus", "0"} + extra) ||
            !ctl.WaitForErr("serving Modbus TCP on")) {
            return 0;
        }
        const auto match =
            QRegularExpression("serving Modbus TCP on 127\\.0\\.0\\.1:(\\d+)").match(ctl.Err());
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    // One mbpoll run reads one input register. Any reply that does not hold exactly one register
    // gives 0xDEAD, so the caller's comparison fails instead of indexing an empty vector.
    static std::uint16_t Register(int port, std::size_t address) {
        const ModbusReply reply =
            ModbusOnce(port, ModbusTable::Input, static_cast<int>(address), 1);
        return reply.registers.size() == 1 ? reply.registers[0] : 0xDEAD;
    }
};

// Asks for the whole block again and again and never reads an answer, with a small receive
// buffer so that the answers back up soon. A plain socket: it sees the server's reset on its
// next send, which a Qt socket with nothing left to write would not look for.
class NeverReadingClient {
  public:
    // Closes the descriptor only if Connect got one from socket().
    ~NeverReadingClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // The small SO_RCVBUF is set before connect. O_NONBLOCK is set only after connect, so connect
    // blocks until it finishes. The method returns false if connect or fcntl fails. If socket()
    // fails, fd_ stays -1 and connect fails on it.
    bool Connect(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
               ::fcntl(fd_, F_SETFL, O_NONBLOCK) == 0;
    }
    // False once the server has closed the connection.
    bool AskMore() {
        // The same fixed request frame is sent each time. No replies are ever read, so the
        // server's answers fill this socket's small receive buffer and then back up on the
        // server's side.
        static constexpr unsigned char kRead[] = {0, 1, 0, 0, 0, 6, 1, 4, 0, 0, 0, 0x41};
        // Sends up to 1000 frames per call. A send that would block (EAGAIN) means the buffers are
        // full but the connection is still open, so it returns true. Any other error, such as a
        // reset or a broken pipe after the server closed, returns false. MSG_NOSIGNAL stops a send
        // on a closed socket from raising SIGPIPE in the test process.
        for (int i = 0; i < 1000; ++i) {
            const ssize_t n = ::send(fd_, kRead, sizeof kRead, MSG_NOSIGNAL);
            if (n < 0) {
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
        }
        // Reached only when all 1000 sends went through. A 10 ms poll then reports a hang-up or
        // error flag. No flag counts as still open.
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 10);
        return (p.revents & (POLLERR | POLLHUP)) == 0;
    }

  private:
    // Stays -1 until socket() succeeds in Connect.
    int fd_ = -1;
};

// Turns JSON millimetres into the integer micrometres the registers carry, rounded to the nearest.
// For example, 12.3456 mm gives 12345.6, which becomes 12346.
std::int32_t Micrometres(const QJsonValue& mm) {
    return static_cast<std::int32_t>(std::lround(mm.toDouble() * 1000.0));
}

TEST_F(MonitorModbusTest, HeadAndRestMatchTheJsonRecordOfTheSameCycle) {
    StartMovingSim();
    MonitorProcess ctl;
    const int port = StartMonitor(ctl, {"--interval", "30"});
    ASSERT_NE(port, 0) << ctl.Err().toStdString();
    // The whole block is read from both the input and the holding table, so both tables must carry
    // the same map with the same values.
    for (const ModbusTable table : {ModbusTable::Input, ModbusTable::Holding}) {
        SCOPED_TRACE(static_cast<int>(table));
        ASSERT_TRUE(ctl.WaitForOutLines(3)) << ctl.Err().toStdString();
        // One request is one block: every value below comes from the same cycle.
        const ModbusReply reply =
            ModbusOnce(port, table, 0, static_cast<int>(plant::kModbusRegisterCount));
        ASSERT_EQ(reply.registers.size(), plant::kModbusRegisterCount)
            << reply.failure.toStdString();
        const std::vector<std::uint16_t>& r = reply.registers;
        // Registers 4 and 5 hold a 32-bit cycle counter that starts at 1. It picks the matching
        // stdout record: counter 7 selects OutLines().at(6), the seventh JSON line. That ties
        // every register below to the record of the same cycle.
        const std::uint32_t counter = ModbusU32(r, 4);
        ASSERT_GE(counter, 1U);
        // The block can be served before that cycle's JSON line reaches stdout, so the test waits
        // until that many lines exist.
        ASSERT_TRUE(ctl.WaitForOutLines(static_cast<int>(counter)));
        const QJsonObject record =
            QJsonDocument::fromJson(ctl.OutLines().at(static_cast<int>(counter) - 1).toUtf8())
                .object();
        EXPECT_EQ(ModbusS32(r, 0), Micrometres(record["value_mm"]));
        const QString tolerance = record["tolerance"].toString();
        // Tolerance is encoded as 0 for "in", 1 for "above" and 2 for anything else.
        EXPECT_EQ(r[2], tolerance == "in" ? 0 : tolerance == "above" ? 1 : 2) << r[2];
        // Register 3 is 1 while the link to the simulator is up.
        // LinkLostAndBackShowsInTheLinkRegister watches it drop to 0.
        EXPECT_EQ(r[3], 1) << "measuring";
        EXPECT_EQ(ModbusS32(r, 6), Micrometres(record["master_mm"]));
        EXPECT_EQ(ModbusS32(r, 8), Micrometres(record["slave_mm"]));
        EXPECT_EQ(ModbusS32(r, a::kUpperLimit), Micrometres(record["upper_limit_mm"]));
        EXPECT_EQ(ModbusS32(r, a::kLowerLimit), Micrometres(record["lower_limit_mm"]));
        EXPECT_EQ(r[a::kMasterPos], record["master_pos"].toInt());
        EXPECT_EQ(r[a::kSlavePos], record["slave_pos"].toInt());
        EXPECT_EQ(r[a::kCombinedPos], record["combined_pos"].toInt());
        EXPECT_EQ(r[a::kMasterState], record["master_state"].toInt());
        EXPECT_EQ(r[a::kSlaveState], record["slave_state"].toInt());
        // The time is split into whole seconds since the epoch, held as a 32-bit pair, plus the
        // millisecond remainder in its own register. For example, 1234567 ms gives 1234 s and 567
        // ms.
        const qint64 timeMs =
            QDateTime::fromString(record["time"].toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
        EXPECT_EQ(ModbusU32(r, a::kTimeSeconds), static_cast<std::uint32_t>(timeMs / 1000));
        EXPECT_EQ(r[a::kTimeMillis], timeMs % 1000);
        // Only the range 0 to 5 is checked for the evaluation mode, not a value taken from the
        // record.
        EXPECT_LE(r[a::kEvalMode], 5);
        EXPECT_EQ(r[a::kMapVersion], plant::kModbusMapVersion);
        EXPECT_EQ(ModbusU32(r, a::kFamily), 402058U);
        EXPECT_EQ(ModbusU32(r, a::kModel), 801726U);
        // Each firmware register carries two characters, high byte first. For example, a register
        // holding 0x4142 adds "AB".
        QByteArray firmware;
        for (std::size_t i = 0; i < plant::kFirmwareTextRegisters; ++i) {
            firmware.append(static_cast<char>(r[a::kFirmwareText + i] >> 8));
            firmware.append(static_cast<char>(r[a::kFirmwareText + i] & 0xFF));
        }
        EXPECT_TRUE(firmware.startsWith("KORVO-DX-8-HUB7-3Q")) << firmware.toStdString();
    }
    ctl.Signal(SIGTERM);
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
    // Each of the two tables was read at least once in a single request, so the monitor's final
    // "requests" figure is at least 2.
    EXPECT_GE(ctl.Figure("requests"), 2);
}

TEST_F(MonitorModbusTest, ReadsPastTheMapAndWritesAnswerExceptions) {
    StartSim();
    MonitorProcess ctl;
    const int port = StartMonitor(ctl, {"--interval", "50"});
    ASSERT_NE(port, 0) << ctl.Err().toStdString();
    // end is one past the last register. A read of count 1 at end - 1 is the last legal one, and
    // any read that reaches end must be refused.
    const int end = static_cast<int>(plant::kModbusRegisterCount);
    struct Case {
        ModbusTable table;
        int address;
        int count;
        int unit;
        QStringList values;
        const char* failure; // mbpoll's words for the exception, "" for an answer
    };
    const Case cases[] = {
        {ModbusTable::Input, end - 1, 1, 1, {}, ""},
        {ModbusTable::Holding, 0, end, 1, {}, ""},
        {ModbusTable::Input, end, 1, 1, {}, "Illegal data address"},
        {ModbusTable::Holding, end - 1, 2, 1, {}, "Illegal data address"},
        {ModbusTable::Input, 1000, 10, 1, {}, "Illegal data address"},
        {ModbusTable::Holding, 0, 1, 1, {"5"}, "Illegal function"},
        {ModbusTable::Holding, 0, 2, 1, {"5", "6"}, "Illegal function"},
        // Any unit id is answered.
        {ModbusTable::Input, 0, 10, 0, {}, ""},
        {ModbusTable::Input, 0, 10, 247, {}, ""},
        {ModbusTable::Holding, 0, 10, 255, {}, ""},
    };
    for (const Case& c : cases) {
        const ModbusReply reply = ModbusOnce(port, c.table, c.address, c.count, c.unit, c.values);
        SCOPED_TRACE(QString("table %1 address %2 count %3 unit %4 values %5")
                         .arg(static_cast<int>(c.table))
                         .arg(c.address)
                         .arg(c.count)
                         .arg(c.unit)
                         .arg(c.values.join(' '))
                         .toStdString());
        // An empty failure text means mbpoll got an answer. In that case it must hold exactly the
        // requested count of registers.
        EXPECT_EQ(reply.failure.toStdString(), c.failure);
        if (*c.failure == '\0') {
            EXPECT_EQ(reply.registers.size(), static_cast<std::size_t>(c.count));
        }
    }
    // Nothing was written: the block still says what it said.
    EXPECT_EQ(Register(port, a::kMapVersion), plant::kModbusMapVersion);
    EXPECT_NE(Register(port, 0), 5);
    EXPECT_NE(Register(port, 1), 6);
    ctl.Signal(SIGTERM);
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
}

TEST_F(MonitorModbusTest, EightClientsPollAtOnceWhileTheMonitorMeasures) {
    StartMovingSim();
    MonitorProcess ctl;
    const int port = StartMonitor(ctl, {"--interval", "20"});
    ASSERT_NE(port, 0) << ctl.Err().toStdString();
    // Eight separate mbpoll processes each poll registers 0 to 9 every 50 ms ("-l 50"). The
    // monitor measures every 20 ms, so the counter should rise between one client's polls.
    constexpr int kClients = 8;
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < kClients; ++i) {
        auto poll = std::make_unique<QProcess>();
        poll->start(MbpollProgram(),
                    MbpollArgs(port, ModbusTable::Input, 0, 10, 1) + QStringList{"-l", "50"});
        ASSERT_TRUE(poll->waitForStarted());
        clients.push_back(std::move(poll));
    }
    // Each client sees the counter move on between its own polls.
    const auto counters = [](QProcess& poll, QString& seen) {
        seen += QString::fromUtf8(poll.readAllStandardOutput());
        std::vector<std::uint32_t> values;
        const std::vector<std::uint16_t> r = PolledRegisters(seen);
        for (std::size_t at = 0; at + 10 <= r.size(); at += 10) {
            values.push_back(ModbusU32(r, at + 4));
        }
        return values;
    };
    std::vector<QString> seen(kClients);
    const bool allPolled = WaitUntil([&] {
        for (int i = 0; i < kClients; ++i) {
            const auto values = counters(*clients[i], seen[i]);
            // Each client needs at least five polls, and its latest counter must exceed its first.
            if (values.size() < 5 || values.back() <= values.front()) {
                return false;
            }
        }
        return true;
    });
    EXPECT_TRUE(allPolled);
    // "failed" anywhere in a client's mbpoll output marks a poll that got no answer.
    for (int i = 0; i < kClients; ++i) {
        EXPECT_FALSE(seen[i].contains("failed")) << seen[i].toStdString();
    }
    // The clients are killed before SIGTERM so that the monitor's final figures count all of their
    // connections.
    for (auto& poll : clients) {
        poll->kill();
        poll->waitForFinished();
    }
    ctl.Signal(SIGTERM);
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
    // Exactly one connection per client: each mbpoll process keeps a single connection across all
    // of its polls.
    EXPECT_EQ(ctl.Figure("connections"), kClients);
    EXPECT_EQ(ctl.Figure("exceptions"), 0);
}

TEST_F(MonitorModbusTest, StalledHalfFramedAndGarbageClientsHoldUpNeitherMeasuringNorOthers) {
    StartSim();
    MonitorProcess ctl;
    const int port = StartMonitor(ctl, {"--interval", "20"});
    ASSERT_NE(port, 0) << ctl.Err().toStdString();
    const auto connect = [port](QTcpSocket& socket) {
        socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        return socket.waitForConnected(5000);
    };
    QTcpSocket silent;
    QTcpSocket halfFrame;
    QTcpSocket garbage;
    ASSERT_TRUE(connect(silent) && connect(halfFrame) && connect(garbage));
    NeverReadingClient neverReads;
    ASSERT_TRUE(neverReads.Connect(port));
    // halfFrame sends the start of a Modbus header and then stops. garbage sends an HTTP request,
    // which is not Modbus at all.
    halfFrame.write(QByteArray::fromHex("0001000000"));
    garbage.write("GET / HTTP/1.0\r\n\r\n");
    for (QTcpSocket* s : {&halfFrame, &garbage}) {
        s->waitForBytesWritten(1000);
    }
    // Fills the buffers of the never-reading client before the well-behaved request below.
    neverReads.AskMore();

    // Twenty more stdout records after the stalled clients connected show that measuring went on
    // while they held their sockets.
    const int linesBefore = static_cast<int>(ctl.OutLines().size());
    const ModbusReply reply = ModbusOnce(port, ModbusTable::Input, 0, 10);
    EXPECT_EQ(reply.registers.size(), 10U) << reply.failure.toStdString();
    ASSERT_TRUE(ctl.WaitForOutLines(linesBefore + 20)) << "the measuring stalled";

    // Garbage goes at once; half a frame when its time is up; the client that takes no
    // replies once its socket is full. The silent one may stay.
    EXPECT_TRUE(garbage.state() == QAbstractSocket::UnconnectedState ||
                garbage.waitForDisconnected(5000));
    EXPECT_TRUE(halfFrame.state() == QAbstractSocket::UnconnectedState ||
                halfFrame.waitForDisconnected(15000));
    // WaitUntil keeps sending until a send error or a hang-up flag shows that the server dropped
    // this client.
    EXPECT_TRUE(WaitUntil([&] { return !neverReads.AskMore(); }));
    // An idle client with no partial frame is not dropped within the time this test runs.
    EXPECT_EQ(silent.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(ModbusOnce(port, ModbusTable::Holding, 0, 10).registers.size(), 10U);
    ctl.Signal(SIGTERM);
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
}

TEST_F(MonitorModbusTest, LinkLostAndBackShowsInTheLinkRegister) {
    StartSim();
    // The argument after the link option is the simulator's address. The restarted simulator binds
    // to the same place so the monitor can find it again.
    const QString where = sim_->CtlLinkArgs().at(1);
    MonitorProcess ctl;
    const int port = StartMonitor(ctl, {"--interval", "20"});
    ASSERT_NE(port, 0) << ctl.Err().toStdString();
    ASSERT_TRUE(ctl.WaitForOutLines(3)) << ctl.Err().toStdString();
    EXPECT_EQ(Register(port, 3), 1);
    // Destroying the simulator process cuts the monitor's link.
    sim_.reset();
    ASSERT_TRUE(ctl.WaitForErr("link lost"));
    EXPECT_TRUE(WaitUntil([&] { return Register(port, 3) == 0; }));
    const int linesWhileLost = static_cast<int>(ctl.OutLines().size());
    // While the link is down no cycles complete. The counter in registers 4 and 5 therefore stays
    // equal to the number of stdout records written so far.
    EXPECT_EQ(ModbusU32(ModbusOnce(port, ModbusTable::Input, 4, 2).registers, 0),
              static_cast<std::uint32_t>(linesWhileLost));

    sim_ = SimProcess::Start(LinkKind::Tcp, {"--still", "--tcp", where});
    ASSERT_NE(sim_, nullptr);
    ASSERT_TRUE(ctl.WaitForOutLines(linesWhileLost + 3)) << ctl.Err().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return Register(port, 3) == 1; }));
    // After reconnection new cycles push the counter past its value while the link was lost.
    EXPECT_GT(ModbusU32(ModbusOnce(port, ModbusTable::Input, 4, 2).registers, 0),
              static_cast<std::uint32_t>(linesWhileLost));
    ctl.Signal(SIGTERM);
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
}

// holder keeps a loopback port busy, and the monitor is pointed at it. The run must end with exit
// code 1 before any measurement, so stdout stays empty.
TEST_F(MonitorModbusTest, APortInUseEndsTheRunBeforeTheLinkOpens) {
    StartSim();
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(sim_->CtlLinkArgs() + QStringList{"monitor", "--modbus",
                                                            QString::number(holder.serverPort())}));
    EXPECT_EQ(ctl.Finish(), 1);
    EXPECT_TRUE(ctl.Err().contains("Modbus: cannot listen on 127.0.0.1:"))
        << ctl.Err().toStdString();
    EXPECT_TRUE(ctl.Err().trimmed().endsWith("Modbus server could not start - monitor stopped!"))
        << ctl.Err().toStdString();
    EXPECT_TRUE(ctl.OutLines().isEmpty());
}

} // namespace
} // namespace korvo::testing
