// The touch numeric page on the real widgets: value displays pressed every way an operator or
// a screen reader can, the decade steps and limits of the up/down entry, the copies into the
// parameter pages of both layouts, Send closing every group, and a page an operator can work
// with a finger at 1024 x 768.
#include "app/handlers/page_controls.h"
#include "app/handlers/touch_numeric_entry.h"
#include "event_trace.h"
#include "offline_app_fixture.h"
#include "ui/event_adapter.h"
#include "ui_CalibPanel.h"
#include "ui_Para0Panel.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchPara0Panel.h"

#include <QAccessible>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointingDevice>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {

using korvo::test::EventTrace;
using korvo::test::Tap;
using korvo::ui::PanelId;

// Fails the running test, naming the widget, if it offers no accessible action of that name, so a
// control that lacks the action is reported instead of silently doing nothing; pressAction is the
// default because the displays and buttons are worked like buttons.
void Press(QWidget* w, const QString& action = QAccessibleActionInterface::pressAction()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY2(iface->actionInterface()->actionNames().contains(action), qPrintable(w->objectName()));
    iface->actionInterface()->doAction(action);
}

// One way of pressing a control: a name for fault messages, the exact list of event kinds the
// trace must record on the control's path, and the function that applies it to a widget.
struct Way {
    QString name;
    QList<int> expected;
    std::function<void(QWidget*)> work;
};

// Six ways in all; the pointer and accessible ways expect a single left click, while each key way
// expects a key press followed by a left click, so the key must be recorded and then turned into
// exactly one click.
std::vector<Way> WaysToPress() {
    using korvo::ui::kEventKeyPress;
    using korvo::ui::kEventLeftClick;
    return {
        {QStringLiteral("mouse"),
         {kEventLeftClick},
         [](QWidget* w) {
             // The press lands on the display's text field, as it does under a finger.
             QWidget* inner = w->findChild<QLineEdit*>();
             // A widget without a QLineEdit child is clicked directly.
             QTest::mouseClick(inner ? inner : w, Qt::LeftButton);
         }},
        {QStringLiteral("touch"), {kEventLeftClick}, &Tap},
        {QStringLiteral("Space"),
         {kEventKeyPress, kEventLeftClick},
         [](QWidget* w) {
             // Focus is given first, as an operator tabbing to the control would, before the key
             // is sent to it.
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Space);
         }},
        {QStringLiteral("Return"),
         {kEventKeyPress, kEventLeftClick},
         [](QWidget* w) {
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Return);
         }},
        {QStringLiteral("keypad Enter"),
         {kEventKeyPress, kEventLeftClick},
         [](QWidget* w) {
             w->setFocus();
             // Keypad Enter is a different key from Return and carries the keypad modifier, so it
             // is tried on its own.
             QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
         }},
        {QStringLiteral("accessible press"), {kEventLeftClick}, [](QWidget* w) { Press(w); }},
    };
}

} // namespace

// Each test gets a fresh run from BeginRun in init, ended by EndRun in cleanup, with the touch
// numeric page shown and raised inside a 1024 x 768 main panel.
class TouchNumericEntryTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private:
    Ui::TouchNumPanel& num() { return panels().TouchNumPanel(); }

    // Works a button the way a screen reader does and waits for its commit.
    void Activate(QPushButton* b) {
        // Made before the press so the trace holds only the events this press causes.
        EventTrace trace;
        Press(b);
        QVERIFY2(
            QTest::qWaitFor(
                [&] {
                    // Waits up to three seconds for a commit event on the button's control path; a
                    // press that never commits fails with the button's object name.
                    return trace.Of(korvo::ui::ControlPath(b)).contains(korvo::ui::kEventCommit);
                },
                3000),
            qPrintable(b->objectName()));
    }

    // Opens a display's group the same way the accessible press in WaysToPress does.
    void Open(QDoubleSpinBox* display) { Press(display); }

    bool GroupOpen(QPushButton* up, QPushButton* down, QPushButton* selector) {
        // A group counts as open only when the up arrow and selector are visible within their
        // parents and both arrows are enabled; closed groups still show their arrows, disabled, so
        // visibility alone would not tell them apart.
        return up->isVisibleTo(up->parentWidget()) && up->isEnabled() && down->isEnabled() &&
               selector->isVisibleTo(selector->parentWidget());
    }

    void ShowTouchNumPage() {
        state().touchMode = true;
        // The fixed size is what pageIsWorkableWithAFinger measures the layout against.
        panels().Widget(PanelId::PANEL)->resize(1024, 768);
        panels().Widget(PanelId::PANEL)->show();
        panels().Widget(PanelId::TSDPANEL)->show();
        panels().Widget(PanelId::TSDPANEL)->raise();
        panels().Widget(PanelId::TouchNumPanel)->show();
        panels().Widget(PanelId::TouchNumPanel)->raise();
        // Waits until the main panel is exposed so that visibility and geometry checks see a
        // laid-out window.
        QVERIFY(QTest::qWaitForWindowExposed(panels().Widget(PanelId::PANEL)));
    }

  private slots:
    void init() {
        QVERIFY(BeginRun());
        ShowTouchNumPage();
    }
    void cleanup() { EndRun(); }

    void groupsStartClosedAndTheMValueArrowsHidden() {
        for (QPushButton* b :
             {num().PICBTNsetpUP, num().PICBTNtolplusDOWN, num().PICBTNtolminusUP}) {
            // Closed groups keep their arrows on screen but disabled, while the m-value arrows and
            // the step selectors are hidden altogether.
            QVERIFY2(b->isVisible() && !b->isEnabled(), qPrintable(b->objectName()));
        }
        QVERIFY(!num().PICBTNmvalueUP->isVisible() && !num().PICBTNmvalueDOWN->isVisible());
        for (QPushButton* d : {num().DECOsetp1um, num().DECOtolplus100mm, num().DECOmvalue10um}) {
            QVERIFY2(!d->isVisible(), qPrintable(d->objectName()));
        }
    }

    // A display is pressed like a button, each way exactly once: it opens its group and starts
    // again from the smallest step.
    void valueDisplaysArePressedEveryWay() {
        // One trace for the whole test, cleared before each way, so each check sees only that
        // press.
        EventTrace trace;
        struct Group {
            QDoubleSpinBox* display;
            QPushButton* up;
            QPushButton* down;
            QPushButton* selector;
        };
        const Group groups[] = {
            {num().NDISPmmSetpoint, num().PICBTNsetpUP, num().PICBTNsetpDOWN, num().DECOsetp10mm},
            {num().NDISPmmTolPlus, num().PICBTNtolplusUP, num().PICBTNtolplusDOWN,
             num().DECOtolplus1um},
            {num().NDISPmmTolMinus, num().PICBTNtolminusUP, num().PICBTNtolminusDOWN,
             num().DECOtolminus100mm},
        };
        // Faults are gathered rather than checked at once, so one run lists every display and way
        // that failed.
        QStringList faults;
        for (const Group& g : groups) {
            const QString path = korvo::ui::ControlPath(g.display);
            for (const Way& way : WaysToPress()) {
                // Every way starts from closed groups and a step of 1000 with factor 10; the check
                // below for 0.01, the smallest nominal step 0.001 times 10, proves the press reset
                // the step.
                korvo::app::CloseNumericEntryGroups(context());
                state().device.stepFactor = 10.0;
                state().device.touchStep = 1000.0;
                trace.Clear();
                way.work(g.display);
                QCoreApplication::processEvents();
                // The lists must match exactly, so a missing, extra or doubled event is a fault.
                if (trace.Of(path) != way.expected) {
                    QStringList got;
                    for (int e : trace.Of(path)) {
                        got << QString::number(e);
                    }
                    faults << QStringLiteral("%1 by %2: [%3]").arg(path, way.name, got.join(','));
                }
                if (!GroupOpen(g.up, g.down, g.selector) || state().device.touchStep != 0.01) {
                    faults << QStringLiteral("%1 by %2: group not opened").arg(path, way.name);
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void displayReadsOutItsValueAndName() {
        // Three decimals turn 0.25 into the read-out "0.250".
        korvo::app::ShowMm(num().NDISPmmTolPlus, 0.25);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(num().NDISPmmTolPlus);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tolerance plus [mm]"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("0.250"));
        QVERIFY(iface->valueInterface());
        QCOMPARE(iface->valueInterface()->currentValue().toDouble(), 0.25);
        QVERIFY(iface->state().readOnly);
    }

    void setpointUpThreeTimesWithoutADecade_data() {
        QTest::addColumn<double>("stepFactor");
        QTest::addColumn<double>("grown");
        // Three presses without a selector use the smallest step: 0.001 each for factor 1 gives
        // 0.003, 0.01 each for factor 10 gives 0.03.
        QTest::newRow("step factor 1") << 1.0 << 0.003;
        QTest::newRow("type 104") << 10.0 << 0.03;
    }
    void setpointUpThreeTimesWithoutADecade() {
        QFETCH(double, stepFactor);
        QFETCH(double, grown);
        state().device.stepFactor = stepFactor;
        // Opening the display must discard this step; otherwise three presses would add 300.
        state().device.touchStep = 100.0; // left by an earlier selector
        korvo::app::ShowMm(num().NDISPmmSetpoint, 12.5);
        Open(num().NDISPmmSetpoint);
        for (int i = 0; i < 3; ++i) {
            Activate(num().PICBTNsetpUP);
        }
        const double expected = 12.5 + grown;
        QCOMPARE(num().NDISPmmSetpoint->value(), expected);
        // The new setpoint is copied into the touch parameter page and the calibration page.
        QCOMPARE(panels().TouchPara0Panel().numSetpoint->value(), expected);
        QCOMPARE(panels().CalibPanel().numSetpoint->value(), expected);
        // The text must show three decimals, for example 12.530 for factor 10.
        QCOMPARE(num().NDISPmmSetpoint->text(), QString::number(expected, 'f', 3));
    }

    void setpointDownByOneHundredGoesNegative() {
        korvo::app::ShowMm(num().NDISPmmSetpoint, 50.0);
        Open(num().NDISPmmSetpoint);
        // A step of 100 below 50 reaches -50, so unlike the tolerance the setpoint is not held at
        // zero.
        Activate(num().DECOsetp100mm);
        Activate(num().PICBTNsetpDOWN);
        QCOMPARE(num().NDISPmmSetpoint->value(), -50.0);
        QCOMPARE(panels().TouchPara0Panel().numSetpoint->value(), -50.0);
        QCOMPARE(panels().CalibPanel().numSetpoint->value(), -50.0);
    }

    // A finer display (four decimals) shows half a micrometre; a step of one takes the
    // tolerance to zero, never below.
    void toleranceMinusStopsAtZero() {
        num().NDISPmmTolMinus->setDecimals(4);
        korvo::app::ShowMm(num().NDISPmmTolMinus, 0.0005);
        // The parameter pages start at 0.5, so reading 0 afterwards proves the clamped value was
        // copied into them.
        korvo::app::ShowMm(panels().Para0Panel().NUMToleranceLO, 0.5);
        korvo::app::ShowMm(panels().TouchPara0Panel().NUMToleranceLO, 0.5);
        Open(num().NDISPmmTolMinus);
        Activate(num().DECOtolminus1um);
        // 0.0005 minus one micrometre would be -0.0005; the value stops at 0.
        Activate(num().PICBTNtolminusDOWN);
        QCOMPARE(num().NDISPmmTolMinus->value(), 0.0);
        // Rules out a negative zero shown as "-0.0000".
        QVERIFY(!num().NDISPmmTolMinus->text().startsWith('-'));
        QCOMPARE(panels().TouchPara0Panel().NUMToleranceLO->value(), 0.0);
        QCOMPARE(panels().Para0Panel().NUMToleranceLO->value(), 0.0);
    }

    // Each selector, in every group, sets the one shared step; the up arrow then steps by it.
    void everySelectorAndArrowReactsToTheAccessibleAction() {
        const double factor = 10.0;
        state().device.stepFactor = factor;
        // Listed in the same order as each group's selectors, so index i pairs DECO...100mm with
        // 100 and DECO...1um with 0.001; with factor 10 the first selector sets a step of 1000.
        const double nominal[] = {100.0, 10.0, 1.0, 0.1, 0.01, 0.001};
        struct Group {
            QDoubleSpinBox* display;
            QPushButton* up;
            QPushButton* down;
            std::array<QPushButton*, 6> selectors;
        };
        auto& n = num();
        const Group groups[] = {
            {n.NDISPresult,
             n.PICBTNmvalueUP,
             n.PICBTNmvalueDOWN,
             {n.DECOmvalue100mm, n.DECOmvalue10mm, n.DECOmvalue1mm, n.DECOmvalue100um,
              n.DECOmvalue10um, n.DECOmvalue1um}},
            {n.NDISPmmSetpoint,
             n.PICBTNsetpUP,
             n.PICBTNsetpDOWN,
             {n.DECOsetp100mm, n.DECOsetp10mm, n.DECOsetp1mm, n.DECOsetp100um, n.DECOsetp10um,
              n.DECOsetp1um}},
            {n.NDISPmmTolPlus,
             n.PICBTNtolplusUP,
             n.PICBTNtolplusDOWN,
             {n.DECOtolplus100mm, n.DECOtolplus10mm, n.DECOtolplus1mm, n.DECOtolplus100um,
              n.DECOtolplus10um, n.DECOtolplus1um}},
            {n.NDISPmmTolMinus,
             n.PICBTNtolminusUP,
             n.PICBTNtolminusDOWN,
             {n.DECOtolminus100mm, n.DECOtolminus10mm, n.DECOtolminus1mm, n.DECOtolminus100um,
              n.DECOtolminus10um, n.DECOtolminus1um}},
        };
        for (const Group& g : groups) {
            // Nothing opens the m-value group on the page; the test shows it as a layout could.
            for (QPushButton* b : {g.up, g.down}) {
                // Shown and enabled by hand so the m-value group can be worked like the others.
                b->show();
                b->setEnabled(true);
            }
            for (QPushButton* s : g.selectors) {
                s->show();
            }
            for (std::size_t i = 0; i < g.selectors.size(); ++i) {
                // Reset to 1000 on every pass so one failed step does not shift the values checked
                // later; for i = 0 up gives 2000 and down returns to 1000.
                korvo::app::ShowMm(g.display, 1000.0);
                Activate(g.selectors[i]);
                QCOMPARE(state().device.touchStep, nominal[i] * factor);
                Activate(g.up);
                QCOMPARE(g.display->value(), 1000.0 + nominal[i] * factor);
                Activate(g.down);
                QCOMPARE(g.display->value(), 1000.0);
            }
        }
    }

    void sendPressClosesEveryGroup() {
        for (QDoubleSpinBox* d :
             {num().NDISPmmSetpoint, num().NDISPmmTolPlus, num().NDISPmmTolMinus}) {
            // Opens the three groups a display can open; the m-value group is then opened by hand.
            Open(d);
        }
        num().PICBTNmvalueUP->show();
        num().PICBTNmvalueUP->setEnabled(true);
        num().DECOmvalue1mm->show();
        // Confirms the groups really are open before the press.
        QVERIFY(num().PICBTNtolminusDOWN->isEnabled() && num().DECOsetp1mm->isVisible());
        // The press alone closes them, before anything is sent.
        QTest::mousePress(panels().TSDPANEL().BTNSend, Qt::LeftButton);
        for (QPushButton* b :
             {num().PICBTNsetpUP, num().PICBTNsetpDOWN, num().PICBTNtolplusUP,
              num().PICBTNtolplusDOWN, num().PICBTNtolminusUP, num().PICBTNtolminusDOWN}) {
            // Closed arrows stay visible but disabled, as at the start of the page.
            QVERIFY2(b->isVisible() && !b->isEnabled(), qPrintable(b->objectName()));
        }
        QVERIFY(!num().PICBTNmvalueUP->isVisible() && !num().PICBTNmvalueUP->isEnabled());
        for (QPushButton* d :
             panels().Widget(PanelId::TouchNumPanel)->findChildren<QPushButton*>()) {
            if (d->objectName().startsWith(QStringLiteral("DECO"))) {
                QVERIFY2(!d->isVisible(), qPrintable(d->objectName()));
            }
        }
        // The release comes only after the checks, so closing the groups must happen on the press.
        QTest::mouseRelease(panels().TSDPANEL().BTNSend, Qt::LeftButton);
    }

    // Under a finger at 1024 x 768: every control at least 34 x 34, every text whole, nothing
    // overlapping, and the page inside the touch window above its page toggles.
    void pageIsWorkableWithAFinger() {
        QWidget* page = panels().Widget(PanelId::TouchNumPanel);
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            // Shows hidden buttons too, so arrows and selectors are measured as well.
            b->show();
        }
        // The longest texts the mode labels take.
        num().labelEvalMode->setText(QStringLiteral("EVAL-MODE: CENTER"));
        num().labelSetpointMode->setText(QStringLiteral("SETP-MODE:RELATIVE"));
        num().labelVideoModeMaster->setText(QStringLiteral("VTHD-MODE: AUTO"));
        num().labelPolarity->setText(QStringLiteral("POLARITY: INVERSE"));
        num().labelTrigger->setText(QStringLiteral("TRG-MODE: LAS_ON"));
        QStringList faults;
        // Only direct children of the page are measured and compared with one another.
        const auto controls = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* w : controls) {
            // A control counts as operable if it is a push button or bound to an event; only those
            // must be at least 34 x 34.
            const bool operable = qobject_cast<QPushButton*>(w) || korvo::ui::IsBound(w);
            if (operable && (w->width() < 34 || w->height() < 34)) {
                faults << QStringLiteral("%1 is %2x%3")
                              .arg(w->objectName())
                              .arg(w->width())
                              .arg(w->height());
            }
            if (auto* b = qobject_cast<QPushButton*>(w);
                b && b->fontMetrics().horizontalAdvance(b->text()) + 8 > b->width()) {
                faults << QStringLiteral("%1 clips \"%2\" (%3 of %4 px)")
                              .arg(b->objectName(), b->text())
                              .arg(b->fontMetrics().horizontalAdvance(b->text()))
                              .arg(b->width());
            }
            if (auto* l = qobject_cast<QLabel*>(w);
                l && !l->text().isEmpty() && l->sizeHint().height() > l->height()) {
                faults << QStringLiteral("%1 clips \"%2\"").arg(l->objectName(), l->text());
            }
            if (auto* l = qobject_cast<QLabel*>(w);
                l && !l->wordWrap() && l->sizeHint().width() > l->width()) {
                faults << QStringLiteral("%1 clips \"%2\"").arg(l->objectName(), l->text());
            }
            if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
                // -1234.567 serves as the widest value a display is checked against.
                korvo::app::ShowMm(d, -1234.567);
                if (d->fontMetrics().horizontalAdvance(d->text()) + 8 > d->width()) {
                    faults << QStringLiteral("%1 clips %2").arg(d->objectName(), d->text());
                }
            }
            if (!page->rect().contains(w->geometry())) {
                faults << QStringLiteral("%1 leaves the page").arg(w->objectName());
            }
            for (QWidget* other : controls) {
                // Each overlapping pair is reported from both sides.
                if (other != w && other->geometry().intersects(w->geometry())) {
                    faults << QStringLiteral("%1 overlaps %2")
                                  .arg(w->objectName(), other->objectName());
                }
            }
        }
        QWidget* touch = panels().Widget(PanelId::TSDPANEL);
        // The page's rectangle in its parent's coordinates, compared below with each direct child
        // of the touch window.
        const QRect onTouch(page->pos(), page->size());
        for (QWidget* w : touch->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Children marked with the korvoPanel property are pages themselves and may share the
            // area; any other child lying under the page, such as a page toggle, is a fault.
            if (!w->property("korvoPanel").toBool() && w->geometry().intersects(onTouch)) {
                faults << QStringLiteral("page covers %1").arg(w->objectName());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_MAIN(TouchNumericEntryTest)
#include "touch_numeric_entry_test.moc"
