#pragma once
// The on-screen keyboard program the touch layout starts and ends. It is started without a
// shell from the program and arguments of its setting, and only a program given by an absolute
// path or found in the absolute folders of the system's program path is started.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

class QProcess;

namespace korvo::app {

class KeyboardProgram : public QObject {
    Q_OBJECT

  public:
    explicit KeyboardProgram(QObject* parent) : QObject(parent) {}
    // A keyboard still open when the panel goes is ended with it.
    ~KeyboardProgram() override;
    KeyboardProgram(const KeyboardProgram&) = delete;
    KeyboardProgram& operator=(const KeyboardProgram&) = delete;

    // Starts the program unless the one started before still runs. Empty when it was started
    // (or already runs); otherwise the text for the status line.
    QString Start(const std::string& setting, const std::string& searchPath);
    // Asks the started program to close and kills it if it has not gone after a short wait.
    void End();

    bool Running() const;
    qint64 ProcessId() const;

    // Called when the started keyboard closes by itself (the operator closed its window), so
    // the toggle no longer shows a keyboard that is gone.
    void OnClosedByItself(std::function<void()> closed) { closed_ = std::move(closed); }

  private:
    QPointer<QProcess> process_;
    std::function<void()> closed_;
};

} // namespace korvo::app
