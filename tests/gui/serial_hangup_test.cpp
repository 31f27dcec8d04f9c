// The panel on a pseudo-terminal whose other end goes away (korvo-sim ends, as an unplugged
// USB adapter would): the port is closed, the operator reads why, and the idle panel sleeps
// instead of polling the dead descriptor.
#include "../integration/support/cpu_time.h"
#include "shell_fixture.h"
#include "ui_PANEL.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using korvo::testing::ProcessCpuSeconds;

constexpr const char* kGone = "SERIAL DEVICE HAS GONE!";
// A spinning second costs about one CPU second; an idle panel a few milliseconds.
constexpr double kIdleCpuBound = 0.3;

// The CPU seconds the panel uses while it idles for `ms`.
double IdleCpuFor(int ms) {
    const double before = ProcessCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return ProcessCpuSeconds() - before;
}

class SerialHangUpTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    bool StartOverPty() {
        return sim_.Start({QStringLiteral("--pty")}) &&
               korvo::test::WriteSettings(dir_->path(),
                                          korvo::test::SerialDeviceSettings(sim_.ptyPath())) &&
               app_.Start(dir_->path()) && app_.startup.Ready();
    }
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    void aHangUpWhileIdleIsShownAndNothingSpins() {
        QVERIFY(StartOverPty());
        sim_.Stop();
        const double cpu = IdleCpuFor(1000);
        QVERIFY2(cpu < kIdleCpuBound, qPrintable(QStringLiteral("%1 CPU-s idle").arg(cpu)));
        QCOMPARE(app_.mainStatus(), QString::fromLatin1(kGone));
        QVERIFY(!app_.app->context().link.SerialOpen());
    }

    void aHangUpDuringTheTransferEndsItAndTheIdlePanelSleeps() {
        QVERIFY(StartOverPty());
        QTimer::singleShot(300, this, [this] { sim_.Stop(); });
        // A STOP far beyond the test keeps a broken loop from hanging the run.
        QTimer::singleShot(20000, this, [this] { Click(main().BTNStop); });
        QElapsedTimer elapsed;
        elapsed.start();
        Click(main().BTNRun);
        QVERIFY2(elapsed.elapsed() < 10000, "the transfer ran on after the hang-up");
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Failed);
        // The loop's own failure text first, then the reason, which stays.
        QTRY_COMPARE(app_.mainStatus(), QString::fromLatin1(kGone));
        QVERIFY(!app_.app->context().link.SerialOpen());
        const double cpu = IdleCpuFor(1000);
        QVERIFY2(cpu < kIdleCpuBound, qPrintable(QStringLiteral("%1 CPU-s idle").arg(cpu)));
        // The next exchange tells why at once instead of waiting for the dead line.
        QCOMPARE(korvo::app::LinkOperationScope(app_.access()).Link().Exchange(5, 0), korvo::link::LinkResult::Failed);
        QCOMPARE(QString::fromStdString(app_.access().Link().Status().str()),
                 QString::fromLatin1(kGone));
    }
};

} // namespace

QTEST_MAIN(SerialHangUpTest)
#include "serial_hangup_test.moc"
