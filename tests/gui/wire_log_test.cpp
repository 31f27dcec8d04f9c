// The panel's wire trace: with the logging category switched on, every frame of an exchange
// becomes one debug line; switched off, the link has no observer at all.
#include "app/wire_log.h"
#include "link_harness.h"
#include "offline_app_fixture.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QTest>

namespace {

using korvo::testing::ScriptedTransport;
using korvo::testing::SensorReply;

// Catches the link's wire trace through a Qt message handler. init installs CollectWireLines,
// which keeps the debug messages of the korvo.link.wire category in gWireLines and hands every
// other message to the handler it replaced, and cleanup puts that handler back and clears the
// filter rules. Each test sets the category on or off before BeginRun, runs exchanges over a
// ScriptedTransport attached to the app's access, and counts or matches the collected lines.
QStringList gWireLines;
QtMessageHandler gPrevious = nullptr;

// Only messages that are debug and carry the category name are kept; all others go to gPrevious,
// so normal output is not swallowed.
void CollectWireLines(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg && context.category != nullptr &&
        QLatin1String(context.category) == QLatin1String("korvo.link.wire")) {
        gWireLines << text;
        return;
    }
    gPrevious(type, context, text);
}

class WireLogTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private slots:
    void init() {
        gWireLines.clear();
        gPrevious = qInstallMessageHandler(CollectWireLines);
    }
    void cleanup() {
        // EndRun only runs when a run was begun, since a test may fail before BeginRun.
        if (app_ != nullptr) {
            EndRun();
        }
        qInstallMessageHandler(gPrevious);
        // An empty rule string clears the rules set by the test, so the next test starts from the
        // defaults.
        QLoggingCategory::setFilterRules(QString());
    }

    void switchedOnEveryFrameIsOneLine() {
        // The category is switched on before BeginRun, because the link's observer is set up when
        // the run begins.
        QLoggingCategory::setFilterRules(QStringLiteral("korvo.link.wire.debug=true"));
        QVERIFY(BeginRun());
        QVERIFY(access().Link().frameObserver() != nullptr);

        korvo::testing::FakeClock clock;
        ScriptedTransport transport(clock, korvo::base::CommType::Rs232);
        // The scripted transport replaces the real line, so each exchange answers with the replies
        // queued on it.
        access().Attach(&transport, transport.Type());
        transport.Queue({SensorReply(5)});
        // The scope object lives only for this statement; the exchange result is thrown away,
        // since only the trace lines matter.
        static_cast<void>(korvo::app::LinkOperationScope(access()).Link().Exchange(5, 0));
        auto corrupt = SensorReply(8, 0, std::vector<std::uint8_t>(60, 1));
        // Flipping every bit of the last byte spoils the reply so the data check fails, as the RX
        // data line below expects.
        corrupt.back() ^= 0xFF;
        transport.Queue({corrupt});
        static_cast<void>(korvo::app::LinkOperationScope(access()).Link().Exchange(8, 0));
        access().Detach();

        // Six lines: two for the order 5 exchange (request and header), four for the failed order
        // 8 exchange, ending with its cause.
        QCOMPARE(gWireLines.size(), 6);
        QVERIFY2(gWireLines[0].contains(QLatin1String(
                     " TX request order=5 param=0 length=0 sent: 55 05 00 00 00 00 AA 3C")),
                 qPrintable(gWireLines[0]));
        QVERIFY2(
            gWireLines[1].contains(QLatin1String(" RX header order=5 param=0 length=0 CRC ok:")),
            qPrintable(gWireLines[1]));
        QVERIFY2(gWireLines[2].contains(QLatin1String(" TX request order=8 ")),
                 qPrintable(gWireLines[2]));
        QVERIFY2(
            gWireLines[4].contains(QLatin1String(" RX data order=8 param=0 length=60 CRC BAD:")),
            qPrintable(gWireLines[4]));
        // The failed exchange ends with its cause, the words the operator reads elsewhere.
        QVERIFY2(gWireLines[5].endsWith(QLatin1String(" FAILED order=8: reply data CRC damaged")),
                 qPrintable(gWireLines[5]));
    }

    void switchedOffTheLinkHasNoObserver() {
        QLoggingCategory::setFilterRules(QStringLiteral("korvo.link.wire.debug=false"));
        QVERIFY(BeginRun());
        // With the category off, BeginRun attaches no observer to the link.
        QCOMPARE(access().Link().frameObserver(), nullptr);

        korvo::testing::FakeClock clock;
        ScriptedTransport transport(clock, korvo::base::CommType::Rs232);
        access().Attach(&transport, transport.Type());
        transport.Queue({SensorReply(5)});
        static_cast<void>(korvo::app::LinkOperationScope(access()).Link().Exchange(5, 0));
        access().Detach();
        // The request still goes out without an observer; only the trace is gone.
        QCOMPARE(transport.requests.size(), std::size_t{1});
        QVERIFY(gWireLines.isEmpty());
    }
};

} // namespace

QTEST_MAIN(WireLogTest)
#include "wire_log_test.moc"
