// The panel as a package installs it: a program folder it may not write to, and a serial
// device the user has no rights to. Run as root, the test drops to "nobody" first, since root
// may write anywhere and open any device.
#include "shell_fixture.h"
#include "ui/event_adapter.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_RecorderPanel.h"
#include "ui_TSDPANEL.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

QString GroupName(gid_t gid) {
    const struct group* entry = ::getgrgid(gid);
    return entry != nullptr ? QString::fromLocal8Bit(entry->gr_name) : QString();
}

} // namespace

class InstalledCopyTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(base_.isValid());
        const QDir base(base_.path());
        QVERIFY(base.mkpath(QStringLiteral("bin")) && base.mkpath(QStringLiteral("home/run")));
        device_ = base.filePath(QStringLiteral("ttyNORIGHTS"));
        QFile deviceFile(device_);
        QVERIFY(deviceFile.open(QIODevice::WriteOnly));
        deviceFile.close();
        programDir_ = base.filePath(QStringLiteral("bin"));
        home_ = base.filePath(QStringLiteral("home"));
        QVERIFY(::chmod(QFile::encodeName(programDir_).constData(), 0555) == 0);
        if (::geteuid() == 0) {
            DropToNobody();
        } else {
            // The owner's own file without any rights; its group is the user's.
            QVERIFY(::chmod(QFile::encodeName(device_).constData(), 0) == 0);
            deviceGroup_ = GroupName(::getegid());
        }
        qputenv("HOME", QFile::encodeName(home_));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_ + QStringLiteral("/.config")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home_ + QStringLiteral("/run")));
        QVERIFY(::chmod(QFile::encodeName(home_ + QStringLiteral("/run")).constData(), 0700) == 0);
    }

    void cleanupTestCase() {
        // Back to root, if the test began as root, so the scratch folder can be removed.
        if (droppedRoot_) {
            QVERIFY(::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0);
        }
    }

    void init() { QDir(home_ + QStringLiteral("/.config")).removeRecursively(); }

    // The settings file goes to the user's configuration folder, the default recorder file and
    // the parameter file dialog to the documents folder; nothing is written beside the program.
    void readOnlyProgramFolderUsesUserFolders() {
        korvo::test::RunningApp app;
        QVERIFY(app.Start(programDir_));
        const QString documents = home_ + QStringLiteral("/Documents");
        QCOMPARE(app.state().recorder.file, documents + QStringLiteral("/RECORD.DAT"));
        QCOMPARE(app.panels().RecorderPanel().textRecFile->text(), app.state().recorder.file);

        auto& main = app.panels().PANEL();
        QTest::mouseClick(main.RBTFile, Qt::LeftButton);
        QTest::mouseClick(main.BTNSend, Qt::LeftButton);
        QVERIFY(!app.popups.dialogs.empty());
        QCOMPARE(app.popups.dialogs.back().directory, documents);

        app.app->CC_PANEL(korvo::ui::kEventClose);
        app.app.reset();
        QVERIFY(QFile::exists(UserSettingsFile()));
        QCOMPARE(QDir(programDir_).entryList(QDir::Files), QStringList());
    }

    // The next start reads what the last one saved in the user's folder.
    void userSettingsAreReadBack() {
        QVERIFY(QDir().mkpath(QFileInfo(UserSettingsFile()).path()));
        korvo::params::AppSettings s = korvo::test::SerialDeviceSettings(device_);
        s.ipAddress = "10.1.2.3";
        QVERIFY(korvo::params::SaveSettings(UserSettingsFile().toStdString(), s));
        korvo::test::RunningApp app;
        QVERIFY(app.Start(programDir_));
        QCOMPARE(app.state().linkSettings.ipAddress, std::string("10.1.2.3"));
        QCOMPARE(app.state().serialDevice, device_.toStdString());
    }

    // The status text stays "Cannot open port"; the cause beside it says what to do.
    void serialDeviceWithoutRightsNamesTheGroup() {
        QVERIFY(QDir().mkpath(QFileInfo(UserSettingsFile()).path()));
        QVERIFY(korvo::params::SaveSettings(UserSettingsFile().toStdString(),
                                            korvo::test::SerialDeviceSettings(device_)));
        korvo::test::RunningApp app;
        QVERIFY(app.Start(programDir_));
        QCOMPARE(QString::fromStdString(app.access().Link().Status().str()),
                 QStringLiteral("Cannot open port"));
        const QString cause = ExpectedCause();
        QCOMPARE(app.mainStatus(), QStringLiteral("Cannot open port - ") + cause);
        QCOMPARE(app.panels().TSDPANEL().statusLine->text(),
                 QStringLiteral("Cannot open port - ") + cause);
        QVERIFY(app.panels().ConnectPanel().statusBox->toPlainText().contains(cause));
        auto* indicator = app.panels().PANEL().comPortIndicator;
        QVERIFY2(indicator->toolTip().contains(cause), qPrintable(indicator->toolTip()));
        QCOMPARE(indicator->accessibleDescription(), cause);
    }

    // korvo-ctl prints the cause on the line before the last status text.
    void ctlNamesTheGroup() {
        QProcess ctl;
        ctl.start(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/../../tools/ctl/korvo-ctl"),
                  {QStringLiteral("--device"), device_, QStringLiteral("echo")});
        QVERIFY(ctl.waitForFinished(20000));
        QCOMPARE(ctl.exitCode(), 1);
        const QStringList lines = QString::fromLocal8Bit(ctl.readAllStandardError())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.last(), QStringLiteral("Cannot open port"));
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Cause: ") + ExpectedCause());
    }

  private:
    void DropToNobody() {
        const struct group* dialout = ::getgrnam("dialout");
        QVERIFY(dialout != nullptr);
        const QByteArray path = QFile::encodeName(device_);
        QVERIFY(::chown(path.constData(), 0, dialout->gr_gid) == 0);
        QVERIFY(::chmod(path.constData(), 0660) == 0);
        QVERIFY(::chown(QFile::encodeName(home_).constData(), kNobody, kNobody) == 0);
        QVERIFY(::chown(QFile::encodeName(home_ + QStringLiteral("/run")).constData(), kNobody,
                        kNobody) == 0);
        // The scratch folder stays root's, so it can still be removed at the end; the way in
        // must stay open for nobody.
        QVERIFY(::chmod(QFile::encodeName(base_.path()).constData(), 0755) == 0);
        QVERIFY(::setgroups(0, nullptr) == 0);
        QVERIFY(::setresgid(kNobody, kNobody, 0) == 0);
        QVERIFY(::setresuid(kNobody, kNobody, 0) == 0);
        deviceGroup_ = QStringLiteral("dialout");
        droppedRoot_ = true;
    }

    QString ExpectedCause() const {
        return QStringLiteral("No permission to open ") + device_ +
               QStringLiteral(": add the user to group ") + deviceGroup_ +
               QStringLiteral(" (then log in again)");
    }

    QString UserSettingsFile() const {
        return home_ + QStringLiteral("/.config/") + QCoreApplication::applicationName() +
               QStringLiteral("/DX-MS-Rivev.ini");
    }

    QTemporaryDir base_;
    QString programDir_;
    QString home_;
    QString device_;
    QString deviceGroup_;
    bool droppedRoot_ = false;
};

QTEST_MAIN(InstalledCopyTest)
#include "installed_copy_test.moc"
