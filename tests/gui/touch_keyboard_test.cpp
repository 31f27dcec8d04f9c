// The keyboard toggle of the touch layout with a stand-in keyboard program: started from an
// absolute path or through the program path, seen running, ended when the toggle goes off,
// left open when the touch layout is left, ended with the panel; a relative path or a program
// that is nowhere starts nothing and says so.
#include "app/keyboard_program.h"
#include "offline_app_fixture.h"
#include "ui_TSDPANEL.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace {

using korvo::ui::PanelId;

// True while a process of that id exists (and has not been reaped).
bool Alive(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

} // namespace

class TouchKeyboardTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private:
    QTemporaryDir programs_;
    QByteArray savedPath_;
    QString savedCurrent_;

    QString PidFile() const { return programs_.filePath(QStringLiteral("pid")); }
    QString ArgsFile() const { return programs_.filePath(QStringLiteral("args")); }

    // A keyboard that notes its id and arguments and then stays open like a real one.
    QString WriteStandIn(const QString& folder) {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("kbd-standin"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            return {};
        }
        f.write(
            QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\necho $$ > '%2'\nexec /bin/sleep 60\n")
                .arg(ArgsFile(), PidFile())
                .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    qint64 StartedPid() {
        QFile f(PidFile());
        if (!QTest::qWaitFor([&] { return f.exists() && f.size() > 0; }, 5000) ||
            !f.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return f.readAll().trimmed().toLongLong();
    }

    QPushButton* toggle() { return panels().TSDPANEL().TTOGG_Keyboard; }
    korvo::app::KeyboardProgram* keyboard() {
        return toggle()->findChild<korvo::app::KeyboardProgram*>();
    }
    QString touchStatus() { return panels().TSDPANEL().statusLine->text(); }

    // The screen reader's way to switch it on, the finger's to switch it off.
    void SwitchOn() {
        QVERIFY(!toggle()->isChecked());
        QAccessible::queryAccessibleInterface(toggle())->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        QVERIFY(QTest::qWaitFor([&] { return toggle()->isChecked(); }, 3000));
        QCoreApplication::processEvents();
    }
    void SwitchOff() { QTest::mouseClick(toggle(), Qt::LeftButton); }

  private slots:
    void initTestCase() {
        QVERIFY(programs_.isValid());
        savedPath_ = qgetenv("PATH");
        savedCurrent_ = QDir::currentPath();
    }
    void init() {
        QFile::remove(PidFile());
        QFile::remove(ArgsFile());
        QVERIFY(BeginRun());
        state().touchMode = true;
        panels().Widget(PanelId::PANEL)->show();
        panels().Widget(PanelId::TSDPANEL)->show();
    }
    void cleanup() {
        if (app_) {
            EndRun();
        }
        qputenv("PATH", savedPath_);
        QDir::setCurrent(savedCurrent_);
    }

    void absolutePathStartsAndTheToggleEndsIt() {
        const QString program = WriteStandIn(programs_.filePath(QStringLiteral("abs")));
        QVERIFY(!program.isEmpty());
        state().keyboardProgram =
            ('"' + program + QStringLiteral("\" --layout \"Full Keyboard\"")).toStdString();
        QVERIFY(toggle()->isEnabled());
        SwitchOn();
        const qint64 pid = StartedPid();
        QVERIFY(Alive(pid));
        QCOMPARE(keyboard()->ProcessId(), pid);
        QFile args(ArgsFile());
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(args.readAll().trimmed(), QByteArray("--layout Full Keyboard"));
        SwitchOff();
        QVERIFY(!toggle()->isChecked());
        QVERIFY2(QTest::qWaitFor([&] { return !Alive(pid); }, 5000), "keyboard still running");
    }

    // Found through the program path; leaving the touch layout keeps it open, the panel's end
    // ends it.
    void programPathFindsItAndLeavingTheLayoutKeepsItOpen() {
        const QString folder = programs_.filePath(QStringLiteral("onpath"));
        QVERIFY(!WriteStandIn(folder).isEmpty());
        qputenv("PATH", (QStringLiteral("relative/bin:") + folder).toLocal8Bit());
        state().keyboardProgram = "kbd-standin";
        SwitchOn();
        const qint64 pid = StartedPid();
        QVERIFY(Alive(pid));
        QTest::mouseClick(panels().TSDPANEL().BTNexittouch, Qt::LeftButton);
        QVERIFY(!toggle()->isChecked());
        QTest::qWait(300);
        QVERIFY(Alive(pid));
        // Switched on again while it is still open: no second keyboard.
        QFile::remove(PidFile());
        SwitchOn();
        QTest::qWait(300);
        QVERIFY(!QFile::exists(PidFile()));
        QCOMPARE(keyboard()->ProcessId(), pid);
        access().Detach();
        app_.reset();
        QVERIFY2(QTest::qWaitFor([&] { return !Alive(pid); }, 5000), "keyboard outlived the panel");
    }

    // The operator closes the keyboard's window: the toggle shows it gone, and one touch
    // starts it again.
    void keyboardClosedByItselfSwitchesTheToggleOff() {
        const QString program = WriteStandIn(programs_.filePath(QStringLiteral("abs")));
        state().keyboardProgram = program.toStdString();
        SwitchOn();
        const qint64 pid = StartedPid();
        QVERIFY(Alive(pid));
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return !toggle()->isChecked(); }, 5000));
        QFile::remove(PidFile());
        SwitchOn();
        const qint64 again = StartedPid();
        QVERIFY(Alive(again));
        QVERIFY(again != pid);
    }

    void relativePathOrCurrentFolderStartsNothing_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("status");
        QTest::newRow("dot path") << QStringLiteral("./kbd-standin")
                                  << QStringLiteral(
                                         "On-screen keyboard not started, relative path: "
                                         "./kbd-standin");
        QTest::newRow("folder path")
            << QStringLiteral("cwd/kbd-standin")
            << QStringLiteral("On-screen keyboard not started, relative path: "
                              "cwd/kbd-standin");
        QTest::newRow("bare name only in the current folder")
            << QStringLiteral("kbd-standin")
            << QStringLiteral("On-screen keyboard not found: kbd-standin");
    }
    void relativePathOrCurrentFolderStartsNothing() {
        QFETCH(QString, setting);
        QFETCH(QString, status);
        const QString cwd = programs_.filePath(QStringLiteral("cwd"));
        QVERIFY(!WriteStandIn(cwd).isEmpty());
        QVERIFY(!WriteStandIn(programs_.filePath(QStringLiteral("cwd/cwd"))).isEmpty());
        QVERIFY(QDir::setCurrent(cwd));
        // An empty entry and "." both mean the current folder to a shell; not here.
        qputenv("PATH", QByteArray(":.:"));
        state().keyboardProgram = setting.toStdString();
        SwitchOn();
        QTest::qWait(300);
        QVERIFY(!QFile::exists(PidFile()));
        QVERIFY(!keyboard()->Running());
        QVERIFY(toggle()->isChecked());
        QCOMPARE(touchStatus(), status);
    }
};

QTEST_MAIN(TouchKeyboardTest)
#include "touch_keyboard_test.moc"
