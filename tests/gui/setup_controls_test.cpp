// The twin fields of the desktop and touch pages on the real widgets: a change in the layout in
// use reaches the other one, the threshold mode and setpoint mode show the frame's values and
// their labels, and the tolerance help toggles.
#include "app/app_context.h"
#include "app/application.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/setup_controls.h"
#include "offline_app_fixture.h"
#include "params/parameter_frame.h"
#include "ui/event_adapter.h"
#include "ui_PANEL.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using korvo::app::AppContext;
using korvo::params::CommonField;
using korvo::params::Sensor;
using korvo::params::SensorField;

class SetupControlsTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private slots:
    // QVERIFY makes a failed BeginRun fail here, and Qt Test then skips the slot that would have
    // run next.
    void init() { QVERIFY(BeginRun()); }

    void cleanup() { EndRun(); }

    // Four rows cover both tolerance fields in both directions; touchMode alone decides which
    // layout is the source.
    void toleranceOfTheLayoutInUseReachesItsTwin_data() {
        QTest::addColumn<bool>("touchMode");
        QTest::addColumn<bool>("upper");
        QTest::newRow("upper, touch to desktop") << true << true;
        QTest::newRow("upper, desktop to touch") << false << true;
        QTest::newRow("lower, touch to desktop") << true << false;
        QTest::newRow("lower, desktop to touch") << false << false;
    }

    // The handler is called directly with kEventValueChanged, so this slot tests the copy between
    // layouts and not the signal wiring.
    void toleranceOfTheLayoutInUseReachesItsTwin() {
        QFETCH(bool, touchMode);
        QFETCH(bool, upper);
        state().touchMode = touchMode;
        const auto pick = [upper](const korvo::app::LayoutControls& l) {
            return upper ? l.common.upperTolerance : l.common.lowerTolerance;
        };
        // The layout in use is the source and the other layout is the twin; swapping touchMode
        // swaps the two.
        QDoubleSpinBox* from = pick(touchMode ? touch() : desktop());
        QDoubleSpinBox* to = pick(touchMode ? desktop() : touch());
        // Zeroing the twin first means the 0.250 it shows afterwards can only have come from the
        // copy.
        to->setValue(0.0);
        from->setValue(0.250);
        (upper ? korvo::app::CC_NUMToleranceUP
               : korvo::app::CC_NUMToleranceLO)(context(), korvo::ui::kEventValueChanged);
        QCOMPARE(to->value(), 0.250);
        // The source still holds 0.250, so the copy did not write back an older value into the
        // field that was typed in.
        QCOMPARE(from->value(), 0.250);
    }

    // The twin of the layout not in use is the copy, never the source.
    void teachPositionOfTheLayoutInUseReachesItsTwin() {
        // The twin starts at 10 and the source at 1234, so a copy in the wrong direction would
        // leave both at 10.
        state().touchMode = true;
        touch().master.teachPix->setValue(1234);
        desktop().master.teachPix->setValue(10);
        emit touch().master.teachPix->editingFinished();
        QCOMPARE(desktop().master.teachPix->value(), 1234);

        // The reverse direction is checked on the slave sensor, so both sensors and both
        // directions appear across the two halves.
        state().touchMode = false;
        desktop().slave.teachPix->setValue(777);
        touch().slave.teachPix->setValue(5);
        emit desktop().slave.teachPix->editingFinished();
        QCOMPARE(touch().slave.teachPix->value(), 777);
        QCOMPARE(desktop().slave.teachPix->value(), 777);
    }

    void masterFixDimsSaveButtonsAndShowsTheFixedThreshold() {
        // The fixed and automatic thresholds get different values, 42 and 77, so the threshold
        // field shows which one the chosen mode took.
        state().frame.Set(Sensor::Master, SensorField::VideoThdFix, 42);
        state().frame.Set(Sensor::Master, SensorField::VideoThdAuto, 77);
        state().touchMode = false;
        // Both layouts start in mode 1 with the save button enabled, so every check after the
        // choice depends on the change reaching each layout.
        for (const auto& l : {desktop(), touch()}) {
            l.master.saveThreshold->setEnabled(true);
            l.master.videoThdMode->setCurrentIndex(1);
        }
        Choose(desktop().master.videoThdMode, 0);
        for (const auto& l : {desktop(), touch()}) {
            QVERIFY(!l.master.saveThreshold->isEnabled());
            QCOMPARE(l.master.threshold->value(), 42);
            QCOMPARE(l.master.videoThdMode->currentIndex(), 0);
        }
        // The same mode gets different label wording on each panel: "VM: FIX" on the desktop panel
        // and "VTHD-MODE: FIX" on both touch panels.
        QCOMPARE(panels().PANEL().labelVideoModeMaster->text(), QString("VM: FIX"));
        QCOMPARE(panels().TouchGraphPanel().labelVideoModeMaster->text(),
                 QString("VTHD-MODE: FIX"));
        QCOMPARE(panels().TouchNumPanel().labelVideoModeMaster->text(), QString("VTHD-MODE: FIX"));

        // Back to AUTO from the touch page: the automatic threshold and usable buttons.
        state().touchMode = true;
        // Index 1 is AUTO, as the labels below show; here the choice starts from the touch layout.
        Choose(touch().master.videoThdMode, 1);
        for (const auto& l : {desktop(), touch()}) {
            QVERIFY(l.master.saveThreshold->isEnabled());
            QCOMPARE(l.master.threshold->value(), 77);
        }
        QCOMPARE(panels().PANEL().labelVideoModeMaster->text(), QString("VM: AUT"));
        QCOMPARE(panels().TouchNumPanel().labelVideoModeMaster->text(), QString("VTHD-MODE: AUT"));
    }

    void slaveModeLeavesTheMasterAlone() {
        state().frame.Set(Sensor::Slave, SensorField::VideoThdAuto, 33);
        state().touchMode = false;
        desktop().master.saveThreshold->setEnabled(true);
        Choose(desktop().slave.videoThdMode, 1);
        // The master's save button was enabled by hand and stays enabled, so a slave mode change
        // does not touch the master's controls.
        QVERIFY(desktop().master.saveThreshold->isEnabled());
        QVERIFY(touch().slave.saveThreshold->isEnabled());
        QCOMPARE(touch().slave.threshold->value(), 33);
        // The slave labels differ only in spacing: "/AUT" on the desktop panel and "/ AUT" on the
        // touch graph panel.
        QCOMPARE(panels().PANEL().labelVideoModeSlave->text(), QString("/AUT"));
        QCOMPARE(panels().TouchGraphPanel().labelVideoModeSlave->text(), QString("/ AUT"));
    }

    void setpointModeSwitchShowsTheFramesSetpointAgain_data() {
        QTest::addColumn<bool>("touchMode");
        QTest::newRow("desktop") << false;
        QTest::newRow("touch") << true;
    }

    void setpointModeSwitchShowsTheFramesSetpointAgain() {
        QFETCH(bool, touchMode);
        state().touchMode = touchMode;
        // 12500 in the frame reads back as 12.5 in both spin boxes, so the field shows the frame
        // value divided by 1000.
        state().frame.Set(CommonField::SetpointUm, 12500);
        const auto inUse = touchMode ? touch() : desktop();
        const auto other = touchMode ? desktop() : touch();
        inUse.setpoint.setpoint->setValue(99.0); // typed, never read into the frame
        // The other layout starts at index 0 and must follow the layout in use to index 1.
        other.setpoint.mode->setCurrentIndex(0);
        Choose(inUse.setpoint.mode, 1);
        for (const auto& l : {desktop(), touch()}) {
            QCOMPARE(l.setpoint.setpoint->value(), 12.5);
            QCOMPARE(l.setpoint.mode->currentIndex(), 1);
        }
        QCOMPARE(panels().PANEL().labelSetpointMode->text(), QString("SP:RELATIVE"));
        QCOMPARE(panels().TouchGraphPanel().labelSetpointMode->text(),
                 QString("SETP-MODE:RELATIVE"));
        // Switching back to index 0 gives the ABSOLUTE label, which is checked on the touch number
        // panel.
        Choose(inUse.setpoint.mode, 0);
        QCOMPARE(panels().TouchNumPanel().labelSetpointMode->text(), QString("SETP-MODE:ABSOLUTE"));
    }

    void rightClickOnTheUpperToleranceTogglesItsHelp() {
        // The panel is shown first because isVisible on the label is only true when all its
        // ancestors are shown.
        panels().Widget(korvo::ui::PanelId::PANEL)->show();
        QLabel* box = panels().PANEL().HelpText1;
        // Hiding the box first means the first right-click has to show it.
        box->hide();
        korvo::app::CC_NUMToleranceUP(context(), korvo::ui::kEventRightClick);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QString("TOLERANCE-UP:\nNumerical input field to preset the upper\n"
                                      "tolerance limit in [pixel] at the hardware."));
        // A second right-click on the same field hides the box again, so the help toggles.
        korvo::app::CC_NUMToleranceUP(context(), korvo::ui::kEventRightClick);
        QVERIFY(!box->isVisible());
        // A right-click on the lower field shows the hidden box with that field's own text.
        korvo::app::CC_NUMToleranceLO(context(), korvo::ui::kEventRightClick);
        QVERIFY(box->isVisible());
        QVERIFY(box->text().startsWith("TOLERANCE-LO:"));
    }
};

// QTEST_MAIN provides main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(SetupControlsTest)
#include "setup_controls_test.moc"
