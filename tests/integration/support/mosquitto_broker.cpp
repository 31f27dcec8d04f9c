/*
 * Runs the Mosquitto broker and its mosquitto_sub client as child processes for tests, with
 * helpers to collect their output and wait on it. MosquittoBroker::Start writes a config into the
 * scratch folder, starts the broker, and polls until the port accepts TCP connections.
 * Subscriber::Start subscribes to the caller's filter plus a probe topic, and keeps publishing
 * probes until one echoes back. WaitUntil pumps the Qt event loop so that ChildLines can gather
 * output while a condition is polled.
 */
#include "support/mosquitto_broker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace korvo::testing {

namespace {
constexpr int kStartTimeoutMs = 10000;
constexpr const char* kProbeTopic = "korvo-test-probe";

// Searches PATH first, then the sbin folders; an empty result means the program is not installed.
QString FindProgram(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/local/sbin"});
    }
    return path;
}

bool TakesConnections(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    // Each probe gives up after 200 ms, so a broker still starting costs one short retry, not a
    // long block.
    return socket.waitForConnected(200);
}
} // namespace

QString MosquittoProgram() {
    return FindProgram("mosquitto");
}

quint16 FreeLocalPort() {
    QTcpServer server;
    // The server closes when it goes out of scope, so another process may take the port before it
    // is used; 0 means listening failed.
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

bool MosquittoBroker::Start(quint16 port, const QByteArray& extra) {
    port_ = port != 0 ? port : FreeLocalPort();
    // The port is in the file name, so brokers sharing one scratch folder each get their own
    // config.
    const QString config = files_.Path(QString("mosquitto-%1.conf").arg(port_));
    const QByteArray text = "listener " + QByteArray::number(port_) + " 127.0.0.1\n" +
                            (extra.isEmpty() ? QByteArray("allow_anonymous true\n") : extra) +
                            "persistence false\n";
    // A port of 0 here means FreeLocalPort failed.
    if (port_ == 0 || !files_.Write(QFileInfo(config).fileName(), text)) {
        return false;
    }
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(files_.Path("mosquitto.log"), QIODevice::Append);
    process_.start(MosquittoProgram(), {"-c", config});
    if (!process_.waitForStarted(kStartTimeoutMs)) {
        return false;
    }
    // The wait also ends if the broker exits, for example on a bad config, so the final running
    // check decides.
    return WaitUntil(
               [this] { return process_.state() != QProcess::Running || TakesConnections(port_); },
               kStartTimeoutMs) &&
           process_.state() == QProcess::Running;
}

void MosquittoBroker::Stop() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        // Escalates to kill when the broker ignores terminate for 10 s.
        if (!process_.waitForFinished(kStartTimeoutMs)) {
            process_.kill();
            process_.waitForFinished(kStartTimeoutMs);
        }
    }
}

const QByteArray& ChildLines::Out() {
    // Reading drains Qt's buffer, so the bytes are appended to keep the whole output for later
    // calls.
    out_ += process_.readAllStandardOutput();
    return out_;
}

const QByteArray& ChildLines::Err() {
    err_ += process_.readAllStandardError();
    return err_;
}

QStringList ChildLines::OutLines() {
    QStringList lines = QString::fromUtf8(Out()).split('\n');
    // Drops the empty piece after a trailing newline; a partly received last line is still kept.
    lines.removeAll(QString());
    return lines;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        // Done is checked before the first pass, so a condition that already holds returns at
        // once.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

Subscriber::~Subscriber() {
    process_.kill();
    process_.waitForFinished(kStartTimeoutMs);
}

bool Subscriber::Start(quint16 port, const QString& topicFilter) {
    const QString host = "127.0.0.1";
    const QString portText = QString::number(port);
    process_.start(FindProgram("mosquitto_sub"),
                   {"-h", host, "-p", portText, "-v", "-t", topicFilter, "-t", kProbeTopic});
    if (!process_.waitForStarted(kStartTimeoutMs)) {
        return false;
    }
    // Published until it comes back: then the subscription stands.
    return WaitUntil(
               [&] {
                   if (process_.state() != QProcess::Running) {
                       return true;
                   }
                   QProcess::execute(
                       FindProgram("mosquitto_pub"),
                       {"-h", host, "-p", portText, "-t", kProbeTopic, "-m", "probe"});
                   // The probe is published again on each round until it comes back within 300 ms.
                   return WaitUntil([&] { return lines_.Out().contains(kProbeTopic); }, 300);
               },
               kStartTimeoutMs) &&
           process_.state() == QProcess::Running;
}

QStringList Subscriber::Messages() {
    QStringList messages;
    for (const QString& line : lines_.OutLines()) {
        if (!line.startsWith(kProbeTopic)) {
            messages << line;
        }
    }
    return messages;
}

QStringList Subscriber::Payloads(const QString& topic) {
    QStringList payloads;
    for (const QString& message : Messages()) {
        if (message.startsWith(topic + ' ')) {
            // For -v output "a/b 42" and topic "a/b", this yields "42".
            payloads << message.mid(topic.size() + 1);
        }
    }
    return payloads;
}

} // namespace korvo::testing
