// Nothing an operator works or reads lies under another control, in any state the two layouts
// reach against korvo-sim: every visible button, field, graph, lamp and label is compared, by
// its rectangle in the window, with every other one that is neither its ancestor nor its child.
// Pages that are made to lie over others (the touch window over the main window, touch pages
// over one another, the connection boxes over what they are opened on) hide what is below
// them; anything else that meets another control is a fault, named with both controls and
// the state. Publishing is on, to an address where no broker listens, so that the broker
// indicators show in every state, and so is the Modbus server, for its labels.
#include "control_overlap.h"
#include "flush_displays.h"
#include "shell_fixture.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchConnectPanel.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

using korvo::ui::PanelId;

namespace {

// One state of a layout: how the operator gets there, and a widget that shows it was reached.
struct Step {
    const char* state;
    std::function<void()> action;
    QWidget* shows;
};

} // namespace

using korvo::test::Overlap;
using korvo::test::Overlaps;
using korvo::test::SeenControls;

class ControlOverlapTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    Ui::TSDPANEL& touch() { return app_.panels().TSDPANEL(); }
    QWidget* window() { return app_.panels().Widget(PanelId::PANEL); }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void Choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    bool StartPublishing() {
        if (!sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}, simLogFile())) {
            return false;
        }
        auto settings = korvo::test::TcpSettings(sim_.tcpPort());
        // Nothing listens there: the indicators show, red, and the panel goes on without it.
        settings.publishEnabled = true;
        settings.publishBroker = "127.0.0.1:1";
        // The Modbus label shows beside it while the server serves.
        settings.modbusEnabled = true;
        settings.modbusAddress = "127.0.0.1:0";
        return korvo::test::WriteSettings(dir_->path(), settings) && app_.Start(dir_->path());
    }

    void Check(const QString& state) {
        QVERIFY2(window()->isVisible(), qPrintable(state));
        const std::vector<QWidget*> seen = SeenControls(window());
        // The layout in use is what is compared: its START button is among the controls seen.
        QWidget* start = app_.state().touchMode ? touch().BTNRun : main().BTNRun;
        QVERIFY2(std::find(seen.begin(), seen.end(), start) != seen.end(), qPrintable(state));
        for (const Overlap& o : Overlaps(seen, window())) {
            const QString pair = QStringLiteral("%1 overlaps %2 at %3,%4 %5x%6")
                                     .arg(o.upper, o.lower)
                                     .arg(o.where.x())
                                     .arg(o.where.y())
                                     .arg(o.where.width())
                                     .arg(o.where.height());
            faults_[pair] << state;
        }
    }

    // One line per pair of controls, with the states it was seen in.
    QString Faults() const {
        QStringList lines;
        for (auto it = faults_.cbegin(); it != faults_.cend(); ++it) {
            lines << QStringLiteral("%1 (%2)").arg(it.key(), it.value().join(QStringLiteral("; ")));
        }
        return lines.join(QLatin1Char('\n'));
    }

    void VerifyNoFault() {
        if (!faults_.isEmpty()) {
            qWarning().noquote() << Faults();
        }
        QVERIFY2(
            faults_.isEmpty(),
            qPrintable(QStringLiteral("%1 overlapping pairs, listed above").arg(faults_.size())));
    }

    // Each step, then the window as it stands.
    void Walk(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            step.action();
            QVERIFY2(step.shows->isVisible(), step.state);
            Check(QString::fromLatin1(step.state));
        }
    }

    // A transfer started with `start`; `steps` are walked once it shows its cycles, and STOP
    // ends it. The transfer loop returns only then, so the steps run from a timer.
    void DuringTransfer(QAbstractButton* start, QAbstractButton* stop,
                        const std::vector<Step>& steps) {
        bool walked = false;
        QTimer::singleShot(400, this, [&] {
            korvo::test::FlushDisplays(app_.context());
            Walk(steps);
            walked = true;
            Click(stop);
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [stop] { Click(stop); });
        guard.start(30000);
        Click(start);
        QTRY_VERIFY(walked);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Stopped);
    }

    QMap<QString, QStringList> faults_;

  private slots:
    void init() {
        faults_.clear();
        QVERIFY(BeginRun());
        QVERIFY(StartPublishing());
        QVERIFY(app_.startup.Ready());
        QTRY_VERIFY(main().brokerIndicator->isVisible());
        QVERIFY(main().modbusIndicator->isVisible());
    }
    void cleanup() { EndRun(); }

    void desktopLayoutHasNoCoveredControl() {
        korvo::ui::PanelSet& p = app_.panels();
        QWidget* connect = p.Widget(PanelId::ConnectPanel);
        QWidget* desktopStats = window()->findChild<QWidget*>(QStringLiteral("StatisticsPanel"));
        QVERIFY(desktopStats != nullptr);
        Check(QStringLiteral("desktop idle"));
        Walk({
            {"desktop connection dialog open", [&] { Click(main().TOGGBTNConnect); }, connect},
            {"desktop idle after DISCARD", [&] { Click(p.ConnectPanel().CBTNDiscardComSetting); },
             main().STRIPChart},
            {"desktop MASTER page", [&] { Click(main().TOGGBTN_Para1); },
             p.Widget(PanelId::Para1Panel)},
            {"desktop SLAVE page", [&] { Click(main().TOGGBTN_Para2); },
             p.Widget(PanelId::Para2Panel)},
            {"desktop CALIB page", [&] { Click(main().TOGGBTN_Calib); },
             p.Widget(PanelId::CalibPanel)},
            {"desktop RECORD page", [&] { Click(main().TOGGBTN_Recorder); },
             p.Widget(PanelId::RecorderPanel)},
            {"desktop STATISTICS page", [&] { Click(main().TOGGBTN_Statistics); }, desktopStats},
            {"desktop PARA-0 page", [&] { Click(main().TOGGBTN_Para0); },
             p.Widget(PanelId::Para0Panel)},
            {"desktop millimetre chart", [&] { Choose(main().RINGgtype, 1); }, main().STRIPChart},
            {"desktop zoom on", [&] { Click(main().TOGGBTNZoom); }, main().STRIPChart},
            {"desktop graphs frozen", [&] { Click(main().TOGGBTNFreeze); }, main().STRIPChart},
            {"desktop graphs running", [&] { Click(main().TOGGBTNFreeze); }, main().STRIPChart},
        });
        DuringTransfer(main().BTNRun, main().BTNStop,
                       {{"desktop measuring", [] {}, main().STRIPChart},
                        {"desktop measuring, STATISTICS page",
                         [&] { Click(main().TOGGBTN_Statistics); }, desktopStats},
                        {"desktop measuring, PARA-0 page", [&] { Click(main().TOGGBTN_Para0); },
                         p.Widget(PanelId::Para0Panel)}});
        Check(QStringLiteral("desktop stopped after measuring"));
        DuringTransfer(main().BTNVideo, main().BTNStop,
                       {{"desktop video transfer", [] {}, main().BTNStoreRef}});
        Walk({
            {"desktop video graphs after the video transfer", [] {}, main().BTNStoreRef},
            {"desktop connection dialog over the video graphs",
             [&] { Click(main().TOGGBTNConnect); }, connect},
            {"desktop video graphs after DISCARD",
             [&] { Click(p.ConnectPanel().CBTNDiscardComSetting); }, main().BTNStoreRef},
        });
        DuringTransfer(main().BTNRun, main().BTNStop,
                       {{"desktop measuring after the video transfer", [] {}, main().STRIPChart}});
        VerifyNoFault();
    }

    void touchLayoutHasNoCoveredControl() {
        korvo::ui::PanelSet& p = app_.panels();
        QWidget* num = p.Widget(PanelId::TouchNumPanel);
        QWidget* graph = p.Widget(PanelId::TouchGraphPanel);
        QWidget* values = p.Widget(PanelId::TouchValuesPanel);
        QWidget* calib = p.Widget(PanelId::TouchCalibPanel);
        QWidget* recorder = p.Widget(PanelId::TouchRecorderPanel);
        QWidget* video = p.Widget(PanelId::TouchVideoPanel);
        QWidget* touchConnect = p.Widget(PanelId::TouchConnectPanel);
        QWidget* touchStats = window()->findChild<QWidget*>(QStringLiteral("TouchStatisticsPanel"));
        QVERIFY(touchStats != nullptr);
        Walk({
            {"touch numeric page", [&] { Click(main().TOGGBTNtouchpanel); }, num},
            {"touch numeric page, value entry open",
             [&] { Click(p.TouchNumPanel().NDISPmmSetpoint->findChild<QLineEdit*>()); },
             p.TouchNumPanel().DECOsetp1mm},
            {"touch connection page over the numeric page", [&] { Click(touch().TTOGG_Connect); },
             touchConnect},
            {"touch numeric page after DISCARD",
             [&] { Click(p.TouchConnectPanel().CBTNDiscardComSetting); }, num},
            {"touch graph page", [&] { Click(touch().TTOGG_Graph); }, values},
            {"touch graph page, millimetre chart",
             [&] { Choose(p.TouchGraphPanel().RINGgtype, 1); }, graph},
            {"touch graph page, zoom on", [&] { Click(p.TouchGraphPanel().TOGGBTNZoom); }, graph},
            {"touch connection page over the graph page", [&] { Click(touch().TTOGG_Connect); },
             touchConnect},
            {"touch graph page after DISCARD",
             [&] { Click(p.TouchConnectPanel().CBTNDiscardComSetting); }, graph},
            {"touch PARA-0 page", [&] { Click(touch().TTOGG_Para0); },
             p.Widget(PanelId::TouchPara0Panel)},
            {"touch MASTER page", [&] { Click(touch().TTOGG_Para1); },
             p.Widget(PanelId::TouchPara1Panel)},
            {"touch SLAVE page", [&] { Click(touch().TTOGG_Para2); },
             p.Widget(PanelId::TouchPara2Panel)},
            {"touch calibration page", [&] { Click(touch().TTOGG_Calibrate); }, calib},
            {"touch recorder page", [&] { Click(touch().TTOGG_Recorder); }, recorder},
            {"touch statistics page", [&] { Click(touch().TTOGG_Statistics); }, touchStats},
            {"touch numeric page again", [&] { Click(touch().TTOGG_Num); }, num},
        });
        DuringTransfer(touch().BTNRun, touch().BTNStop,
                       {{"touch measuring, numeric page", [] {}, num},
                        {"touch measuring, graph page", [&] { Click(touch().TTOGG_Graph); }, graph},
                        {"touch measuring, calibration page",
                         [&] { Click(touch().TTOGG_Calibrate); }, calib}});
        DuringTransfer(touch().BTNVideo, touch().BTNStop, {{"touch video page", [] {}, video}});
        Walk({
            {"touch video page after the video transfer", [] {}, video},
            {"touch connection page over the video page", [&] { Click(touch().TTOGG_Connect); },
             touchConnect},
            {"touch video page after DISCARD",
             [&] { Click(p.TouchConnectPanel().CBTNDiscardComSetting); }, video},
            {"touch recorder page over the video page", [&] { Click(touch().TTOGG_Recorder); },
             recorder},
            {"desktop after leaving the touch layout", [&] { Click(touch().BTNexittouch); },
             main().BTNRun},
        });
        VerifyNoFault();
    }
};

QTEST_MAIN(ControlOverlapTest)
#include "control_overlap_test.moc"
