#pragma once
// A real Mosquitto broker and its command-line subscriber as children of a test: the broker on
// 127.0.0.1 with a config of its own, stopped when its holder goes.
#include "support/temp_files.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvo::testing {

// The installed broker program, or empty when Mosquitto is not installed.
QString MosquittoProgram();

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 FreeLocalPort();

class MosquittoBroker {
  public:
    explicit MosquittoBroker(const TempFiles& files) : files_(files) {}
    ~MosquittoBroker() { Stop(); }

    // Starts on `port` (0: a free one) and waits until it takes connections; `config` lines
    // are added to the listener's (e.g. "allow_anonymous false").
    bool Start(quint16 port = 0, const QByteArray& config = {});
    void Stop();
    quint16 port() const { return port_; }

  private:
    const TempFiles& files_;
    QProcess process_;
    quint16 port_ = 0;
};

// Child processes whose output arrives while the test waits for a condition on it.
class ChildLines {
  public:
    explicit ChildLines(QProcess& process) : process_(process) {}
    // Output read so far.
    const QByteArray& Out();
    const QByteArray& Err();
    QStringList OutLines();

  private:
    QProcess& process_;
    QByteArray out_;
    QByteArray err_;
};

// Lets the event loop run (child output arrives through it) until `done` or the timeout.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// mosquitto_sub -v on TOPIC, ready once a probe message it was given has come back.
class Subscriber {
  public:
    ~Subscriber();
    bool Start(quint16 port, const QString& topicFilter);
    // "topic payload" per message received so far, the probe left out.
    QStringList Messages();
    QStringList Payloads(const QString& topic);

  private:
    QProcess process_;
    ChildLines lines_{process_};
};

} // namespace korvo::testing
