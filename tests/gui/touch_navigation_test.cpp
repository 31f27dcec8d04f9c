// The touch window's page toggles, its Connect toggle and its way out, without a sensor: the
// pages an operator lands on and the controls left usable for each.
#include "offline_app_fixture.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using korvo::ui::PanelId;

class TouchNavigationTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private:
    Ui::TSDPANEL& t() { return panels().TSDPANEL(); }
    bool Shown(PanelId id) { return panels().Widget(id)->isVisible(); }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    void EnterTouchLayout() {
        panels().Widget(PanelId::PANEL)->show();
        Click(panels().PANEL().TOGGBTNtouchpanel);
    }

    std::vector<QWidget*> TransferControls() {
        return {t().BTNRun,  t().BTNStop, t().BTNVideo, t().ButtonReset, t().ButtonTeach,
                t().BTNSend, t().BTNGet,  t().RBTRam,   t().RBTEeprom};
    }

  private slots:
    void init() {
        QVERIFY(BeginRun());
        EnterTouchLayout();
        QVERIFY(state().touchMode);
    }

    void cleanup() { EndRun(); }

    void eachPageToggleShowsItsPageAlone_data() {
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("hidden");
        auto ids = [](std::initializer_list<PanelId> list) {
            QList<int> out;
            for (PanelId id : list) {
                out << static_cast<int>(id);
            }
            return out;
        };
        QTest::newRow("Graph") << "TTOGG_Graph"
                               << ids({PanelId::TouchGraphPanel, PanelId::TouchValuesPanel})
                               << ids({PanelId::TouchNumPanel, PanelId::TouchRecorderPanel});
        QTest::newRow("Calibrate")
            << "TTOGG_Calibrate" << ids({PanelId::TouchCalibPanel, PanelId::TouchValuesPanel})
            << ids({PanelId::TouchNumPanel, PanelId::TouchPara0Panel});
        QTest::newRow("Recorder") << "TTOGG_Recorder" << ids({PanelId::TouchRecorderPanel})
                                  << ids({PanelId::TouchValuesPanel, PanelId::TouchNumPanel});
        QTest::newRow("Para2") << "TTOGG_Para2" << ids({PanelId::TouchPara2Panel})
                               << ids({PanelId::TouchNumPanel, PanelId::TouchValuesPanel});
        QTest::newRow("Num") << "TTOGG_Num" << ids({PanelId::TouchNumPanel})
                             << ids({PanelId::TouchGraphPanel, PanelId::TouchValuesPanel});
    }

    void eachPageToggleShowsItsPageAlone() {
        QFETCH(QString, toggle);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, hidden);
        // Start from another page so that the toggle has something to hide.
        Click(toggle == QStringLiteral("TTOGG_Graph") ? t().TTOGG_Num : t().TTOGG_Graph);
        auto* pressed = panels().Widget(PanelId::TSDPANEL)->findChild<QPushButton*>(toggle);
        QVERIFY(pressed);
        Click(pressed);
        QVERIFY(pressed->isChecked());
        for (int id : shown) {
            QVERIFY2(Shown(static_cast<PanelId>(id)), korvo::ui::PanelName(PanelId(id)));
        }
        for (int id : hidden) {
            QVERIFY2(!Shown(static_cast<PanelId>(id)), korvo::ui::PanelName(PanelId(id)));
        }
        int on = 0;
        for (QPushButton* b :
             {t().TTOGG_Para0, t().TTOGG_Para1, t().TTOGG_Para2, t().TTOGG_Num, t().TTOGG_Graph,
              t().TTOGG_Calibrate, t().TTOGG_Recorder, t().TTOGG_Connect}) {
            on += b->isChecked() ? 1 : 0;
        }
        QCOMPARE(on, 1);
    }

    // Pages are shown over the page in use without hiding it (the calibration page over the
    // graph page, the SLAVE page over the video page): each must cover what lies below.
    void everyPageCoversThePageBelow() {
        for (PanelId id :
             {PanelId::TouchNumPanel, PanelId::TouchGraphPanel, PanelId::TouchRecorderPanel,
              PanelId::TouchVideoPanel, PanelId::TouchPara0Panel, PanelId::TouchPara1Panel,
              PanelId::TouchPara2Panel, PanelId::TouchCalibPanel, PanelId::TouchConnectPanel,
              PanelId::TouchValuesPanel}) {
            QWidget* page = panels().Widget(id);
            // A style sheet that paints the background takes the place of the fill.
            const bool covers = page->autoFillBackground() ||
                                page->styleSheet().contains(QStringLiteral("background-color"));
            QVERIFY2(covers, korvo::ui::PanelName(id));
        }
    }

    // The recorder page is used without a transfer; any other page gives the controls back.
    void recorderPageDimsTheTransferControlsUntilAnotherPage() {
        Click(t().TTOGG_Recorder);
        QCOMPARE(t().statusLine->text(), QStringLiteral("Recorder not active!"));
        for (QWidget* w : TransferControls()) {
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        }
        Click(t().TTOGG_Para1);
        for (QWidget* w : TransferControls()) {
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        }
        QVERIFY(t().labelIdle->isVisible());
    }

    // Touching the Connect toggle while it is on keeps it on and the page where it is.
    void connectToggleTouchedWhileOnChangesNothing() {
        Click(t().TTOGG_Connect);
        QVERIFY(t().TTOGG_Connect->isChecked());
        QVERIFY(Shown(PanelId::TouchConnectPanel));
        panels().Widget(PanelId::TouchConnectPanel)->hide();
        Click(t().TTOGG_Connect);
        QVERIFY(t().TTOGG_Connect->isChecked());
        QVERIFY(!Shown(PanelId::TouchConnectPanel));
    }

    // The connection page opens over the page in use; it hides nothing.
    void connectPageOpensOverTheCurrentPage() {
        Click(t().TTOGG_Graph);
        Click(t().TTOGG_Connect);
        QVERIFY(Shown(PanelId::TouchConnectPanel));
        QVERIFY(Shown(PanelId::TouchGraphPanel));
        QVERIFY(t().TTOGG_Graph->isChecked());
    }

    void leavingAndEnteringAgainShowsTheNumericPage() {
        Click(t().TTOGG_Para1);
        Click(t().TTOGG_Calibrate);
        Click(t().BTNexittouch);
        QVERIFY(!state().touchMode);
        QVERIFY(!Shown(PanelId::TSDPANEL));
        // The calibration toggle is the one the way out leaves as it is.
        QVERIFY(t().TTOGG_Calibrate->isChecked());
        QVERIFY(t().TTOGG_Num->isChecked());
        EnterTouchLayout();
        QVERIFY(Shown(PanelId::TouchNumPanel));
        QVERIFY(t().TTOGG_Num->isChecked());
        QCOMPARE(t().statusLine->text(), QStringLiteral("RS232 data-transfer stopped!"));
    }
};

QTEST_MAIN(TouchNavigationTest)
#include "touch_navigation_test.moc"
