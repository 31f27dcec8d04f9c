// The touch calibration page on the real widgets: the offset against a reference, worked
// through the accessibility layer, and Close back to the graph page.
#include "app/handlers/page_controls.h"
#include "offline_app_fixture.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchCalibPanel.h"

#include <QAccessible>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QtTest>

namespace {

using korvo::ui::PanelId;

// Presses the widget through its accessibility action instead of a mouse event, so each control is
// worked the way assistive tools reach it; the check fails the case when the widget offers no
// action interface.
void Press(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

// Each case runs on the offline application of its fixture, with init showing the calibration page
// before the case starts and cleanup ending the run.
class TouchCalibPageTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private:
    Ui::TouchCalibPanel& calib() { return panels().TouchCalibPanel(); }

    // Puts the application into touch mode and shows the main panel with the touch panels over it,
    // then sets the page toggles as if the calibration page had been chosen on the touch panel.
    void ShowCalibPage() {
        state().touchMode = true;
        // A fixed size, so the widget sizes checked in pageIsWorkableWithAFinger come from one
        // known layout rather than from the screen.
        panels().Widget(PanelId::PANEL)->resize(1024, 768);
        panels().Widget(PanelId::PANEL)->show();
        // Each raise lifts that panel above those raised before it, so TouchValuesPanel ends on
        // top.
        for (PanelId id :
             {PanelId::TSDPANEL, PanelId::TouchCalibPanel, PanelId::TouchValuesPanel}) {
            panels().Widget(id)->show();
            panels().Widget(id)->raise();
        }
        panels().TSDPANEL().TTOGG_Calibrate->setChecked(true);
        panels().TSDPANEL().TTOGG_Graph->setChecked(false);
    }

  private slots:
    void init() {
        QVERIFY(BeginRun());
        ShowCalibPage();
    }
    void cleanup() { EndRun(); }

    void calculateOffsetIsReferenceLessBothSensorsNeverNegative_data() {
        QTest::addColumn<double>("reference");
        QTest::addColumn<double>("sensor1");
        QTest::addColumn<double>("sensor2");
        QTest::addColumn<QString>("shown");
        // Worked: 10.0 − 4.2 − 3.3 = 2.5, shown with three decimals as "2.500"; in the next row
        // 5.0 − 4.0 − 3.0 = −2.0, which the page shows as "0.000".
        QTest::newRow("positive") << 10.0 << 4.2 << 3.3 << QStringLiteral("2.500");
        QTest::newRow("clamped") << 5.0 << 4.0 << 3.0 << QStringLiteral("0.000");
    }
    void calculateOffsetIsReferenceLessBothSensorsNeverNegative() {
        QFETCH(double, reference);
        QFETCH(double, sensor1);
        QFETCH(double, sensor2);
        QFETCH(QString, shown);
        calib().NUMreference->setValue(reference);
        korvo::app::ShowMm(calib().NDISPsensorValue1, sensor1);
        korvo::app::ShowMm(calib().NDISPsensorValue2, sensor2);
        // 99.0 is a marker: the wait below ends once the offset differs from it, so no row may
        // expect 99.0 as its result.
        korvo::app::ShowMm(calib().NDISPoffset, 99.0);
        Press(calib().CBTNCalculateOffset);
        // The result may arrive after the press returns, so the test waits up to 3000 ms instead
        // of reading it at once.
        QVERIFY(QTest::qWaitFor([&] { return calib().NDISPoffset->value() != 99.0; }, 3000));
        QCOMPARE(calib().NDISPoffset->text(), shown);
    }

    // Buttons without a function are not offered to the operator.
    void readAndWriteOffsetAreNotShown() {
        QVERIFY(calib().CBTNCalculateOffset->isVisible());
        QVERIFY(!calib().CBTNReadOffset->isVisible());
        QVERIFY(!calib().CBTNWriteOffset->isVisible());
    }

    // Opened from the numeric page or any other, Close leads to the graph page with the values
    // strip below it; a transfer is not touched.
    void closeLeadsToTheGraphPage() {
        panels().Widget(PanelId::TouchNumPanel)->show();
        panels().Widget(PanelId::TouchPara1Panel)->show();
        // A transfer is begun before Close so the test can check that Close leaves it running; the
        // test then stops and ends it itself so no transfer is carried into the next case.
        context().access.BeginTransfer(korvo::app::TransferKind::Measurement);
        Press(calib().PICBTN_CLOSE);
        QVERIFY(
            QTest::qWaitFor([&] { return panels().TSDPANEL().TTOGG_Graph->isChecked(); }, 3000));
        QVERIFY(!panels().TSDPANEL().TTOGG_Calibrate->isChecked());
        QVERIFY(panels().Widget(PanelId::TouchGraphPanel)->isVisible());
        QVERIFY(panels().Widget(PanelId::TouchValuesPanel)->isVisible());
        for (PanelId id :
             {PanelId::TouchCalibPanel, PanelId::TouchNumPanel, PanelId::TouchPara1Panel,
              PanelId::TouchVideoPanel, PanelId::TouchRecorderPanel, PanelId::TouchConnectPanel}) {
            QVERIFY2(!panels().Widget(id)->isVisible(), korvo::ui::PanelName(id));
        }
        QVERIFY(context().access.TransferRunning());
        context().access.StopTransfer();
        context().access.EndTransfer();
    }

    // The operable controls of the page stay at finger size with their texts whole.
    void pageIsWorkableWithAFinger() {
        QWidget* page = panels().Widget(PanelId::TouchCalibPanel);
        QVERIFY(QTest::qWaitForWindowExposed(panels().Widget(PanelId::PANEL)));
        QStringList faults;
        // Only direct children of the page are checked; controls nested inside containers are
        // outside this check.
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible()) {
                continue;
            }
            auto* b = qobject_cast<QPushButton*>(w);
            auto* d = qobject_cast<QDoubleSpinBox*>(w);
            // Read-only spin boxes only display values, so only buttons and editable spin boxes
            // must be at least 34 px each way.
            if ((b || (d && !d->isReadOnly())) && (w->width() < 34 || w->height() < 34)) {
                faults << QStringLiteral("%1 is %2x%3")
                              .arg(w->objectName())
                              .arg(w->width())
                              .arg(w->height());
            }
            // Eight pixels are left for margins: a text 60 px wide needs a button at least 68 px
            // wide.
            if (b && b->fontMetrics().horizontalAdvance(b->text()) + 8 > b->width()) {
                faults << QStringLiteral("%1 clips \"%2\"").arg(b->objectName(), b->text());
            }
            // A spin box's own arrows are half the height of the box: no target for a finger.
            if (d && !d->isReadOnly() && d->buttonSymbols() != QAbstractSpinBox::NoButtons) {
                faults << QStringLiteral("%1 has arrows below finger size").arg(w->objectName());
            }
            // A width below the widget's minimum size hint means the layout has squeezed it.
            if (w->width() < w->minimumSizeHint().width()) {
                faults << QStringLiteral("%1 squeezed").arg(w->objectName());
            }
        }
        // Faults are gathered over all children and reported together, one per line, rather than
        // stopping at the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_MAIN(TouchCalibPageTest)
#include "touch_calib_page_test.moc"
