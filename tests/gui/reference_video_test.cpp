// The reference video on the real widgets against korvo-sim: storing writes a file that reads
// back as the video shown, draws it grey under the live curves and gives a deviation near zero
// on a still line; a restart reads it again; a damaged file is refused by name, left as it was
// and draws nothing; clearing removes file and curves. The buttons answer keys and the
// accessibility layer as they answer the mouse.
#include "app/handlers/reference_video_controls.h"
#include "event_trace.h"
#include "flush_displays.h"
#include "measure/reference_video.h"
#include "measure/video_curves.h"
#include "shell_fixture.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_TouchVideoPanel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using korvo::params::Sensor;

namespace {

std::vector<double> Values(const korvo::measure::VideoCurve& curve) {
    return {curve.begin(), curve.end()};
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Press(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class ReferenceVideoTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    korvo::app::AppContext& context() { return app_.context(); }
    QString referenceFile() { return korvo::app::ReferenceVideoPath(app_.state()); }

    void At(int ms, std::function<void()> action) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        connect(timer.get(), &QTimer::timeout, this, action);
        timer->start(ms);
        timers_.push_back(std::move(timer));
    }
    std::vector<std::unique_ptr<QTimer>> timers_;

    // A video transfer on the still line; `during` runs once video has come in, and the
    // transfer goes on for a while after it.
    void RunVideo(std::function<void()> during) {
        At(500, [this, during] {
            korvo::test::FlushDisplays(context());
            during();
        });
        At(1000, [this] {
            korvo::test::FlushDisplays(context());
            QTest::mouseClick(main().BTNStop, Qt::LeftButton);
        });
        At(20000, [this] { QTest::mouseClick(main().BTNStop, Qt::LeftButton); });
        QTest::mouseClick(main().BTNVideo, Qt::LeftButton);
        timers_.clear();
    }

    // The graphs of both layouts draw `curves` (nothing when empty) under the live video.
    void CheckOverlay(const korvo::measure::ReferenceVideo* reference) {
        korvo::ui::PanelSet& p = app_.panels();
        const std::pair<korvo::ui::VideoGraph*, Sensor> graphs[] = {
            {p.PANEL().GRAPHVideoMaster, Sensor::Master},
            {p.PANEL().GRAPHVideoSlave, Sensor::Slave},
            {p.TouchVideoPanel().GRAPHVideoMaster, Sensor::Master},
            {p.TouchVideoPanel().GRAPHVideoSlave, Sensor::Slave},
        };
        for (const auto& [graph, sensor] : graphs) {
            QCOMPARE(graph->referenceCurve(),
                     reference ? Values(reference->Of(sensor)) : std::vector<double>{});
        }
    }

    void StoreOnStillLine() {
        QVERIFY(StartSimAndApp({QStringLiteral("--still")}));
        QVERIFY(app_.startup.Ready());
        QVERIFY(!QFile::exists(referenceFile()));
        RunVideo([this] { QTest::keyClick(main().BTNStoreRef, Qt::Key_Space); });
        QVERIFY(app_.state().referenceVideo.has_value());
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() {
        timers_.clear();
        EndRun();
    }

    void storingWritesTheFileDrawsItAndGivesNoDeviationOnAStillLine() {
        StoreOnStillLine();
        const auto& state = app_.state();
        const auto read = korvo::measure::LoadReferenceVideo(referenceFile().toStdString());
        QVERIFY2(read.reference, read.error.c_str());
        QCOMPARE(*read.reference, *state.referenceVideo);
        QCOMPARE(read.reference->master, korvo::measure::VideoOf(state.video, Sensor::Master));
        QCOMPARE(read.reference->slave, korvo::measure::VideoOf(state.video, Sensor::Slave));
        QVERIFY(std::any_of(read.reference->master.begin(), read.reference->master.end(),
                            [](std::uint16_t v) { return v > 0; }));
        CheckOverlay(&*read.reference);
        QVERIFY(main().GRAPHVideoMaster->accessibleDescription().contains(
            QStringLiteral("reference curve in grey")));
        // Later cycles of the still line drew the same video over it.
        for (QLineEdit* display : {main().NDISPrefDevMaster, main().NDISPrefDevSlave}) {
            bool isNumber = false;
            const double deviation = display->text().toDouble(&isNumber);
            QVERIFY2(isNumber, qPrintable(display->text()));
            QVERIFY(deviation < 1.0);
            QVERIFY(display->isVisible());
        }
        QVERIFY(app_.popups.questions.empty());

        // The next start reads it back and draws it before any video comes.
        const korvo::measure::ReferenceVideo stored = *state.referenceVideo;
        app_.app.reset();
        app_.popups = {};
        QVERIFY(app_.Start(dir_->path()));
        QVERIFY(app_.startup.Ready());
        QVERIFY(app_.state().referenceVideo.has_value());
        QCOMPARE(*app_.state().referenceVideo, stored);
        CheckOverlay(&stored);
        QCOMPARE(main().NDISPrefDevMaster->text(), QStringLiteral("-"));
        QVERIFY(app_.popups.messages.empty());

        // A second store asks before it replaces the reference; no keeps the file.
        const QByteArray before = FileBytes(referenceFile());
        app_.popups.yesNoAnswers = {false};
        RunVideo([this] { Press(main().BTNStoreRef); });
        QCOMPARE(app_.popups.questions.size(), std::size_t(1));
        QCOMPARE(FileBytes(referenceFile()), before);
    }

    void storingWithoutVideoWritesNothing() {
        // The reference buttons show with the video graphs only: a video transfer that gets no
        // reply leaves them shown, with no video to store.
        QVERIFY(StartSimAndApp(
            {QStringLiteral("--still"), QStringLiteral("--silent-order"), QStringLiteral("9")}));
        QVERIFY(!main().BTNStoreRef->isVisible());
        QTest::mouseClick(main().BTNVideo, Qt::LeftButton);
        QVERIFY(main().BTNStoreRef->isVisible());
        QTest::mouseClick(main().BTNStoreRef, Qt::LeftButton);
        QVERIFY(!QFile::exists(referenceFile()));
        QVERIFY(!app_.state().referenceVideo);
        QVERIFY(app_.mainStatus().contains(QStringLiteral("No video")));
        CheckOverlay(nullptr);
    }

    void aDamagedFileIsNamedLeftAsItIsAndDrawsNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("named");
        QByteArray shortSlave = "KORVO-REFERENCE-VIDEO 1\r\nMASTER 4096 128\r\n";
        for (int i = 0; i < 128; ++i) {
            shortSlave += "100\r\n";
        }
        shortSlave += "SLAVE 4096 128\r\n7\r\n";
        QTest::newRow("cut short") << shortSlave << QStringLiteral("line ");
        QTest::newRow("other format")
            << QByteArray("[PARA0]\r\nEval-Mode = 1\r\n") << QStringLiteral("line 1");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("line 1");
    }

    void aDamagedFileIsNamedLeftAsItIsAndDrawsNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, named);
        const QString path =
            QDir(dir_->path()).filePath(QStringLiteral("KORVO-REFERENCE-VIDEO.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(StartSimAndApp({QStringLiteral("--still")}));
        QCOMPARE(referenceFile(), path);
        QCOMPARE(app_.popups.messages.size(), std::size_t(1));
        const auto& shown = app_.popups.messages.front();
        QCOMPARE(shown.title, QStringLiteral("Reference video not loaded"));
        QVERIFY2(shown.text.contains(named), qPrintable(shown.text));
        QVERIFY(shown.text.contains(QDir::toNativeSeparators(path)));
        QVERIFY(!app_.state().referenceVideo);
        QCOMPARE(FileBytes(path), content);
        CheckOverlay(nullptr);

        RunVideo([] {});
        CheckOverlay(nullptr);
        QCOMPARE(main().NDISPrefDevMaster->text(), QStringLiteral("-"));
        QCOMPARE(main().NDISPrefDevSlave->text(), QStringLiteral("-"));
        QCOMPARE(FileBytes(path), content);
    }

    void clearingRemovesFileAndCurvesAfterAsking() {
        StoreOnStillLine();
        // No to the question keeps everything.
        app_.popups.yesNoAnswers = {false};
        Press(main().BTNClearRef);
        // The accessibility layer's press is an animated click: it lands a moment later.
        QTRY_COMPARE(app_.popups.questions.size(), std::size_t(1));
        QVERIFY(QFile::exists(referenceFile()));
        CheckOverlay(&*app_.state().referenceVideo);

        app_.popups.yesNoAnswers = {true};
        QTest::keyClick(main().BTNClearRef, Qt::Key_Return);
        QCOMPARE(app_.popups.questions.size(), std::size_t(2));
        QVERIFY(!QFile::exists(referenceFile()));
        QVERIFY(!app_.state().referenceVideo);
        CheckOverlay(nullptr);
        QCOMPARE(main().NDISPrefDevMaster->text(), QStringLiteral("-"));
        QCOMPARE(main().NDISPrefDevSlave->text(), QStringLiteral("-"));
        QVERIFY(
            !main().GRAPHVideoSlave->accessibleDescription().contains(QStringLiteral("reference")));
    }
};

QTEST_MAIN(ReferenceVideoTest)
#include "reference_video_test.moc"
