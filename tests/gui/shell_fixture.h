#pragma once
// What the shell's GUI tests share: the simulated sensor pair as a child process, a program
// folder with a settings file that points at it, and popups answered by the test.
#include "app/application.h"
#include "app/popups.h"
#include "params/app_settings.h"
#include "simlaunch/sim_launch.h"
#include "ui/panel_set.h"
#include "ui_PANEL.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

namespace korvo::test {

// The sim binary: built beside the tests (the path comes from the build), or named by
// KORVO_SIM for a run outside the build tree.
inline QString SimPath() {
    const QByteArray fromEnv = qgetenv("KORVO_SIM");
    if (!fromEnv.isEmpty()) {
        return QString::fromLocal8Bit(fromEnv);
    }
#ifdef KORVO_SIM_PATH
    return QStringLiteral(KORVO_SIM_PATH);
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../tools/sim/korvo-sim");
#endif
}

class SimProcess {
  public:
    ~SimProcess() { Stop(); }

    // Starts the sim with `args` and waits for its "TCP host:port" or "PTY path" line.
    bool Start(const QStringList& args, const QString& logFile = {}) {
        QStringList all = args;
        if (!logFile.isEmpty()) {
            all << QStringLiteral("--log") << logFile;
        }
        const auto address = launch::StartSim(process_, SimPath(), all);
        if (!address) {
            return false;
        }
        tcpPort_ = address->port;
        ptyPath_ = address->ptyPath;
        return true;
    }

    void Stop() { launch::StopSim(process_, 3000); }

    int tcpPort() const { return tcpPort_; }
    const QString& ptyPath() const { return ptyPath_; }

  private:
    QProcess process_;
    int tcpPort_ = 0;
    QString ptyPath_;
};

// Popups answered from queues; every message is kept for the test to read.
class ScriptedPopups final : public app::Popups {
  public:
    struct Shown {
        QString title;
        QString text;
    };

    void Message(const QString& title, const QString& text) override {
        messages.push_back({title, text});
    }
    bool AskYesNo(const QString& title, const QString& question) override {
        questions.push_back({title, question});
        const bool answer = yesNoAnswers.empty() ? false : yesNoAnswers.front();
        if (!yesNoAnswers.empty()) {
            yesNoAnswers.pop_front();
        }
        return answer;
    }
    std::optional<QString> ChooseSaveFile(const app::FileDialogSpec& spec) override {
        dialogs.push_back(spec);
        return Next(saveAnswers);
    }
    std::optional<QString> ChooseLoadFile(const app::FileDialogSpec& spec) override {
        dialogs.push_back(spec);
        return Next(loadAnswers);
    }

    std::vector<Shown> messages;
    std::vector<Shown> questions;
    std::vector<app::FileDialogSpec> dialogs;
    std::deque<bool> yesNoAnswers;
    // The chosen paths in turn; an empty path (or none left) is a cancelled dialog.
    std::deque<QString> saveAnswers;
    std::deque<QString> loadAnswers;

  private:
    static std::optional<QString> Next(std::deque<QString>& q) {
        if (q.empty()) {
            return std::nullopt;
        }
        const QString path = q.front();
        q.pop_front();
        if (path.isEmpty()) {
            return std::nullopt;
        }
        return path;
    }
};

// A window as the operator left it: normal, at its standard size.
inline params::AppSettings WindowSettings() {
    params::AppSettings s;
    s.panelX = 100;
    s.panelY = 80;
    s.panelWidth = 777;
    s.panelHeight = 534;
    return s;
}

inline params::AppSettings TcpSettings(int port) {
    params::AppSettings s = WindowSettings();
    s.commType = base::CommType::Tcp;
    s.ipAddress = "127.0.0.1";
    s.tcpPort = std::to_string(port);
    return s;
}

inline params::AppSettings SerialDeviceSettings(const QString& device) {
    params::AppSettings s = WindowSettings();
    s.commType = base::CommType::Rs232;
    s.serialDevice = device.toStdString();
    return s;
}

inline QString SettingsFile(const QString& programDir) {
    return QDir(programDir).filePath(QStringLiteral("DX-MS-Rivev.ini"));
}

inline bool WriteSettings(const QString& programDir, const params::AppSettings& s) {
    return params::SaveSettings(SettingsFile(programDir).toStdString(), s);
}

// The requests the sim logged, as "order=O param=P" pairs in arrival order.
inline QStringList LoggedRequests(const QString& logFile) {
    QFile f(logFile);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) {
        return out;
    }
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw);
        const int at = line.indexOf(QStringLiteral("REQ "));
        if (at >= 0) {
            out << line.mid(at + 4).section(QLatin1Char(' '), 0, 1);
        }
    }
    return out;
}

// Clicks a button whose callback runs a transfer and returns once the loop has ended. A click
// on `stop` far beyond the test keeps a broken loop from hanging the run.
inline void ClickUntilEnded(QWidget* start, QWidget* stop, int safetyMs = 20000) {
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout,
                     [stop] { QTest::mouseClick(stop, Qt::LeftButton); });
    safety.start(safetyMs);
    QTest::mouseClick(start, Qt::LeftButton);
}

inline bool AnyOverlap(const QString& logFile) {
    QFile f(logFile);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("OVERLAP");
}

// An application on a scratch program folder, loaded and started.
struct RunningApp {
    ScriptedPopups popups;
    std::unique_ptr<app::Application> app;
    app::StartupResult startup;

    bool Start(const QString& programDir) {
        app = std::make_unique<app::Application>(programDir, &popups);
        if (!app->Load()) {
            return false;
        }
        startup = app->Start();
        return true;
    }
    ui::PanelSet& panels() { return app->panels(); }
    app::AppState& state() { return app->state(); }
    app::AppContext& context() { return app->context(); }
    app::LinkAccess& access() { return app->context().access; }
    QString mainStatus() { return panels().PANEL().statusLine->text(); }
};

// What every test against the simulator holds for one test function: a fresh program folder,
// the simulator and the panel. The test's init and cleanup bracket the function with these.
class SimRunFixture {
  protected:
    bool BeginRun() {
        dir_ = std::make_unique<QTemporaryDir>();
        return dir_->isValid();
    }
    void EndRun() {
        app_.app.reset();
        app_.popups = {};
        sim_.Stop();
        dir_.reset();
    }

    QString simLogFile() const { return QDir(dir_->path()).filePath(QStringLiteral("sim.log")); }

    // korvo-sim on a free TCP port or a pseudo-terminal, and the panel started against it.
    bool StartSimAndApp(QStringList simArgs, bool overPty = false) {
        if (overPty) {
            simArgs << QStringLiteral("--pty");
        } else {
            simArgs << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:0");
        }
        if (!sim_.Start(simArgs, simLogFile())) {
            return false;
        }
        const auto settings =
            overPty ? SerialDeviceSettings(sim_.ptyPath()) : TcpSettings(sim_.tcpPort());
        return WriteSettings(dir_->path(), settings) && app_.Start(dir_->path());
    }

    std::unique_ptr<QTemporaryDir> dir_;
    SimProcess sim_;
    RunningApp app_;
};

} // namespace korvo::test
