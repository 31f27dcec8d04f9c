#include "link/clock.h"
#include "link/sensor_link.h"
#include "platform/tcp_transport.h"
#include "support/replies_in_pieces.h"
#include "support/reply_frame.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using korvo::link::StatusText;
using korvo::platform::TcpTransport;
using korvo::testing::ExpectOutcome;
using korvo::testing::RepliesInPieces;
using korvo::testing::ReplyInPieces;

// A serial server on the loopback that the test drives by hand.
class TcpTransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection,
                         [this] { peer_ = server_.nextPendingConnection(); });
    }

    int Connect() { return ConnectTo("127.0.0.1", server_.serverPort()); }
    // The new TcpConnected; the status text kept as the link keeps it.
    int ConnectTo(const QString& host, int port) {
        const korvo::link::OpenResult result = transport_.ConnectTcp(host, port);
        status_.Set(result.status);
        return result.opened ? 1 : 0;
    }

    // Runs the transport's wait until the condition holds or `seconds` passed.
    template <typename Condition> bool WaitUntil(Condition condition, double seconds = 5.0) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!condition()) {
            if (elapsed.elapsed() > seconds * 1000) {
                return false;
            }
            transport_.WaitForActivity(0.05);
        }
        return true;
    }

    // Sleeps in the transport's wait until the server's close is seen; the milliseconds it took.
    qint64 WaitForTheClose() {
        QElapsedTimer elapsed;
        elapsed.start();
        while (transport_.TcpConnected() == 1 && elapsed.elapsed() < 5000) {
            transport_.WaitForActivity(5.0);
        }
        return elapsed.elapsed();
    }

    void ServerSends(const QByteArray& bytes) {
        ASSERT_TRUE(WaitUntil([this] { return peer_ != nullptr; }));
        peer_->write(bytes);
        peer_->flush();
    }

    // The link over this transport, set up as the panel sets it up for a TCP server.
    korvo::link::SensorLink& TcpLink() {
        link_.Attach(&transport_);
        link_.SetCommType(korvo::base::CommType::Tcp);
        return link_;
    }

    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    TcpTransport transport_;
    StatusText status_;
    korvo::link::SteadyClock clock_;
    korvo::link::SensorLink link_{clock_};
};

TEST_F(TcpTransportTest, ConnectsAndReportsIt) {
    EXPECT_EQ(Connect(), 1);
    EXPECT_EQ(transport_.TcpConnected(), 1);
    EXPECT_EQ(status_.str(), "TCP-server-connect successfully!");
}

// A request of 8 bytes waits for nothing: with Nagle's delay a loop would carry some twenty
// exchanges a second instead of the line's rate.
TEST_F(TcpTransportTest, TheConnectedSocketSendsWithoutDelay) {
    ASSERT_EQ(Connect(), 1);
    EXPECT_TRUE(transport_.SendsWithoutDelay());
}

TEST_F(TcpTransportTest, ARefusedConnectionIsFailedToConnect) {
    const quint16 port = server_.serverPort();
    server_.close();
    EXPECT_EQ(ConnectTo("127.0.0.1", port), 0);
    EXPECT_EQ(transport_.TcpConnected(), 0);
    EXPECT_EQ(status_.str(), "TCP FailedToConnect");
}

TEST_F(TcpTransportTest, AnUnknownHostCannotEstablishAConnection) {
    EXPECT_EQ(ConnectTo("no-such-host.invalid", 10001), 0);
    EXPECT_EQ(status_.str(), "TCP UnableToEstablishConnection");
}

TEST_F(TcpTransportTest, APortOutsideTheRangeIsAnInvalidParameter) {
    EXPECT_EQ(ConnectTo("127.0.0.1", 70000), 0);
    EXPECT_EQ(status_.str(), "TCP InvalidParameter");
}

// A listener whose accept queue is full drops further connection attempts unanswered.
class FullListener {
  public:
    FullListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(filler);
        }
    }
    ~FullListener() {
        for (int fd : fillers_) {
            ::close(fd);
        }
        ::close(fd_);
    }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

TEST_F(TcpTransportTest, AServerThatNeverAnswersTimesOutAfterFourSeconds) {
    FullListener listener;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(ConnectTo("127.0.0.1", listener.port()), 0);
    EXPECT_EQ(status_.str(), "TCP TimeOutError");
    EXPECT_GE(elapsed.elapsed(), 3900);
    EXPECT_LT(elapsed.elapsed(), 10000);
}

TEST_F(TcpTransportTest, KeepsAtMostOneBufferOfBytesPerExchange) {
    ASSERT_EQ(Connect(), 1);
    transport_.FlushQueues();
    ServerSends(QByteArray(5000, 'x'));
    // The close comes after all data, so once it is seen every byte has been through.
    peer_->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([this] { return transport_.TcpConnected() == 0; }));
    EXPECT_EQ(transport_.BytesAvailable(), TcpTransport::kStoreLimit);
}

TEST_F(TcpTransportTest, TheNextExchangeIsStoredAgainAfterAFlush) {
    ASSERT_EQ(Connect(), 1);
    transport_.FlushQueues();
    ServerSends(QByteArray(TcpTransport::kStoreLimit, 'x'));
    ASSERT_TRUE(WaitUntil([this] { return transport_.BytesAvailable() == 2048; }));
    transport_.FlushQueues();
    EXPECT_EQ(transport_.BytesAvailable(), 0u);
    ServerSends(QByteArray("12345678"));
    ASSERT_TRUE(WaitUntil([this] { return transport_.BytesAvailable() == 8; }));
    std::vector<std::uint8_t> got(16);
    ASSERT_EQ(transport_.Read(got), 8u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got.data()), 8), "12345678");
}

TEST_F(TcpTransportTest, AServerCloseIsReportedOnceAndDropsTheConnection) {
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitUntil([this] { return peer_ != nullptr; }));
    peer_->disconnectFromHost();
    // The close itself ends the sleep.
    EXPECT_LT(WaitForTheClose(), 4000);
    EXPECT_EQ(transport_.TcpConnected(), 0);
    EXPECT_TRUE(transport_.TakePeerClosed());
    EXPECT_FALSE(transport_.TakePeerClosed());
}

TEST_F(TcpTransportTest, OurOwnDisconnectIsNoServerClose) {
    ASSERT_EQ(Connect(), 1);
    transport_.Disconnect();
    transport_.WaitForActivity(0.1);
    EXPECT_EQ(transport_.TcpConnected(), 0);
    EXPECT_FALSE(transport_.TakePeerClosed());
}

TEST_F(TcpTransportTest, AnExchangeOverTheLinkWakesOnTheReply) {
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitUntil([this] { return peer_ != nullptr; }));
    std::vector<std::uint8_t> request;
    QObject::connect(peer_, &QTcpSocket::readyRead, [&] {
        const QByteArray got = peer_->readAll();
        request.insert(request.end(), got.begin(), got.end());
        const auto reply = korvo::testing::ReplyFrame(5, 0x1234);
        peer_->write(reinterpret_cast<const char*>(reply.data()),
                     static_cast<qint64>(reply.size()));
    });
    korvo::link::SensorLink& link = TcpLink();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(link.Exchange(5, 0), korvo::link::LinkResult::Ok);
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_EQ(link.LastHeader().param, 0x1234);
    EXPECT_EQ(request, (std::vector<std::uint8_t>{0x55, 0x05, 0, 0, 0, 0, 0xAA, 0x3C}));
}

// The server closes while the reply is awaited: nothing more can come, so the wait ends when the
// close arrives, not at the reply time-out (2 s), and says why.
TEST_F(TcpTransportTest, AServerCloseDuringTheExchangeEndsTheWaitAtOnce) {
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitUntil([this] { return peer_ != nullptr; }));
    QObject::connect(peer_, &QTcpSocket::readyRead, [this] {
        peer_->readAll();
        peer_->disconnectFromHost();
    });
    korvo::link::SensorLink& link = TcpLink();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(link.Exchange(5, 0), korvo::link::LinkResult::Failed);
    EXPECT_LT(elapsed.elapsed(), 1000) << "the close waited for the reply time-out";
    EXPECT_EQ(link.Status().str(), "SERVER HAS CLOSED CONNECTION!");
    EXPECT_EQ(link.LastFailure().cause, korvo::link::FailureCause::ServerClosed);
}

TEST_F(TcpTransportTest, AnExchangeAfterTheServerClosedSaysSo) {
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitUntil([this] { return peer_ != nullptr; }));
    peer_->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([this] { return transport_.TcpConnected() == 0; }));
    korvo::link::SteadyClock clock;
    korvo::link::SensorLink link(clock);
    link.Attach(&transport_);
    EXPECT_EQ(link.Exchange(5, 0), korvo::link::LinkResult::Failed);
    EXPECT_EQ(link.Status().str(), "SERVER HAS CLOSED CONNECTION!");
}

// With a count expected the socket holds fewer bytes back (its low-water mark): the wait is not
// woken for them. They come through once the count is there, or once no count is expected.
TEST_F(TcpTransportTest, BytesShortOfTheExpectedCountWaitInTheSocket) {
    ASSERT_EQ(Connect(), 1);
    transport_.FlushQueues();
    transport_.ExpectBytes(8);
    ServerSends(QByteArray("123"));
    transport_.WaitForActivity(0.3);
    EXPECT_EQ(transport_.BytesAvailable(), 0u) << "three bytes woke a wait for eight";
    ServerSends(QByteArray("45678"));
    ASSERT_TRUE(WaitUntil([this] { return transport_.BytesAvailable() == 8; }));
    transport_.ExpectBytes(0);
    ServerSends(QByteArray("9"));
    ASSERT_TRUE(WaitUntil([this] { return transport_.BytesAvailable() == 9; }));
}

// The server's close ends a wait for more bytes at once, and what it sent before counts.
TEST_F(TcpTransportTest, AServerCloseWakesAWaitForMoreBytesAtOnce) {
    ASSERT_EQ(Connect(), 1);
    transport_.FlushQueues();
    transport_.ExpectBytes(60);
    ServerSends(QByteArray("123"));
    peer_->disconnectFromHost();
    EXPECT_LT(WaitForTheClose(), 4000);
    EXPECT_TRUE(transport_.TakePeerClosed());
    EXPECT_EQ(transport_.BytesAvailable(), 3u);
}

// Each exchange is answered with the next reply of the table, piece by piece.
TEST_F(TcpTransportTest, RepliesInPiecesArriveWholeAndAHeaderAloneEndsTheWait) {
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitUntil([this] { return peer_ != nullptr; }));
    const std::vector<ReplyInPieces> cases = RepliesInPieces();
    std::size_t current = 0;
    QObject::connect(peer_, &QTcpSocket::readyRead, [&] {
        peer_->readAll();
        int delay = 0;
        for (const auto& piece : cases[current].Pieces()) {
            const QByteArray bytes(reinterpret_cast<const char*>(piece.data()),
                                   static_cast<qsizetype>(piece.size()));
            QTimer::singleShot(delay, peer_, [this, bytes] {
                peer_->write(bytes);
                peer_->flush();
            });
            delay += korvo::testing::kPieceSpacingMs;
        }
    });
    korvo::link::SensorLink& link = TcpLink();
    for (current = 0; current < cases.size(); ++current) {
        SCOPED_TRACE(cases[current].what);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(link.Exchange(8, 0), cases[current].result);
        ExpectOutcome(link, cases[current], elapsed.elapsed());
    }
}

} // namespace
