// A button's handler prepares on the press and acts on the commit, so every way of working a
// bound button of the desktop layout (mouse, touch, Space, Enter and each action the
// accessibility layer offers to screen readers and UI automation) must deliver the press, then
// the commit, once each; otherwise a page toggle worked by a screen reader switches nothing.
#include "event_trace.h"
#include "offline_app_fixture.h"
#include "ui/event_adapter.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointingDevice>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <map>

namespace {

using korvo::test::EventTrace;
using korvo::ui::PanelId;

const std::vector<PanelId> kDesktopPanels{
    PanelId::PANEL,      PanelId::Para0Panel,    PanelId::Para1Panel,  PanelId::Para2Panel,
    PanelId::CalibPanel, PanelId::RecorderPanel, PanelId::ConnectPanel};

const std::vector<PanelId> kTouchPanels{
    PanelId::TSDPANEL,        PanelId::TouchNumPanel,      PanelId::TouchValuesPanel,
    PanelId::TouchGraphPanel, PanelId::TouchRecorderPanel, PanelId::TouchVideoPanel,
    PanelId::TouchPara0Panel, PanelId::TouchPara1Panel,    PanelId::TouchPara2Panel,
    PanelId::TouchCalibPanel, PanelId::TouchConnectPanel};

// Renders an event list as its codes in brackets, joined by commas. For example, the list {1,5}
// gives "[1,5]" and an empty list gives "[]", which focusActionGivesNoEvent compares against.
QString Describe(const QList<int>& events) {
    QStringList words;
    for (int e : events) {
        words << QString::number(e);
    }
    return QLatin1Char('[') + words.join(QLatin1Char(',')) + QLatin1Char(']');
}

// One way of working a button.
struct Way {
    // Labels the way in fault messages; WorkEveryButton counts a way as accessible when this name
    // starts with "accessible".
    QString name;
    // Holds the events expected in the trace ahead of the left click. The three key ways put
    // kEventKeyPress here; the mouse, touch and accessible ways put nothing.
    QList<int> before; // what comes ahead of the press (a key press reports itself)
    std::function<void(QAbstractButton*)> work;
};

// Runs the named action through the button's accessible action interface. Both interface pointers
// are used without a check, so this is only called with an action that ActionNames reported.
void DoAccessibleAction(QAbstractButton* b, const QString& action) {
    QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(action);
}

// Gives the accessible action names the button offers, or an empty list when there is no
// accessible interface or it has no action interface.
QStringList ActionNames(QAbstractButton* b) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
    return iface && iface->actionInterface() ? iface->actionInterface()->actionNames()
                                             : QStringList();
}

// Every offered action except set-focus counts as working the button; focusActionGivesNoEvent
// checks set-focus on its own.
bool Activates(const QString& action) {
    return action != QAccessibleActionInterface::setFocusAction();
}

// A visible effect of the handler: how to undo it beforehand and how to see it afterwards.
struct Effect {
    // Puts the handler's visible result back to "not happened" before each way, so a stale result
    // from an earlier way cannot pass.
    std::function<void()> reset;
    // Tells, after the commit, whether the handler's result is visible.
    std::function<bool()> happened;
};

} // namespace

class ControlActivationTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private:
    // A button is worked where the operator finds it: its panel and the panels above it shown
    // and in front.
    static void BringToView(QAbstractButton* b) {
        // Walks from the button up through every ancestor and shows each one. Only non-window
        // widgets are raised, so every panel on the path is brought in front of its siblings.
        for (QWidget* w = b; w; w = w->parentWidget()) {
            w->show();
            if (!w->isWindow()) {
                w->raise();
            }
        }
        // Enabled, because a disabled button takes no clicks and offers no press action, as the
        // last test shows.
        b->setEnabled(true);
    }

    // Collects the bound buttons of each panel in the layout, in layout order. findChildren
    // searches all descendants, so the prefix check keeps a button only under the panel its
    // control path names.
    std::vector<QAbstractButton*> BoundButtons(const std::vector<PanelId>& layout) {
        std::vector<QAbstractButton*> buttons;
        for (PanelId id : layout) {
            const QString prefix = QString::fromLatin1(korvo::ui::PanelName(id)) + QLatin1Char('.');
            for (auto* b : panels().Widget(id)->findChildren<QAbstractButton*>()) {
                if (korvo::ui::IsBound(b) && korvo::ui::ControlPath(b).startsWith(prefix)) {
                    buttons.push_back(b);
                }
            }
        }
        return buttons;
    }

    // Gives five input ways to every button, then adds one way per activating accessible action it
    // reports. For example, a button offering press and set-focus gets six ways.
    std::vector<Way> WaysToWork(QAbstractButton* b) {
        std::vector<Way> ways{
            {QStringLiteral("mouse"), {}, [](auto* w) { QTest::mouseClick(w, Qt::LeftButton); }},
            {QStringLiteral("touch"), {}, [](auto* w) { korvo::test::Tap(w); }},
            {QStringLiteral("Space"),
             {korvo::ui::kEventKeyPress},
             [](auto* w) { QTest::keyClick(w, Qt::Key_Space); }},
            {QStringLiteral("Return"),
             {korvo::ui::kEventKeyPress},
             [](auto* w) { QTest::keyClick(w, Qt::Key_Return); }},
            {QStringLiteral("keypad Enter"),
             {korvo::ui::kEventKeyPress},
             [](auto* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); }},
        };
        for (const QString& action : ActionNames(b)) {
            if (Activates(action)) {
                // The action is captured by value because the lambda runs after this loop has
                // moved on.
                ways.push_back({QStringLiteral("accessible ") + action, {}, [action](auto* w) {
                                    DoAccessibleAction(w, action);
                                }});
            }
        }
        return ways;
    }

    // A page toggle shows its page and stays on.
    template <std::size_t N>
    void AddPageEffects(std::map<QAbstractButton*, Effect>& effects,
                        const std::pair<QPushButton*, PanelId> (&pages)[N]) {
        // Each reset unchecks the toggle and hides its page. The check needs the toggle on and the
        // page visible, so a click that shows the page without staying on fails, and so does one
        // that stays on without showing it.
        for (const auto& [toggle, id] : pages) {
            QWidget* page = panels().Widget(id);
            effects[toggle] = {[toggle, page] {
                                   toggle->setChecked(false);
                                   page->hide();
                               },
                               [toggle, page] { return toggle->isChecked() && page->isVisible(); }};
        }
    }

    // Maps a button to the effect its handler must produce. A button missing from the map is
    // checked only for its event order.
    std::map<QAbstractButton*, Effect> Effects() {
        Ui::PANEL& m = panels().PANEL();
        std::map<QAbstractButton*, Effect> effects;
        const std::pair<QPushButton*, PanelId> pages[] = {
            {m.TOGGBTN_Para0, PanelId::Para0Panel},       {m.TOGGBTN_Para1, PanelId::Para1Panel},
            {m.TOGGBTN_Para2, PanelId::Para2Panel},       {m.TOGGBTN_Calib, PanelId::CalibPanel},
            {m.TOGGBTN_Recorder, PanelId::RecorderPanel},
        };
        AddPageEffects(effects, pages);
        using korvo::params::ParameterSource;
        // Each row holds the radio under test, the radio checked instead during reset, and the
        // parameter source the click must select.
        const std::tuple<QRadioButton*, QRadioButton*, ParameterSource> sources[] = {
            {m.RBTRam, m.RBTEeprom, ParameterSource::Ram},
            {m.RBTEeprom, m.RBTRam, ParameterSource::Eeprom},
            {m.RBTFile, m.RBTRam, ParameterSource::File},
        };
        for (const auto& [radio, other, source] : sources) {
            // The reset source is Eeprom when the radio selects Ram, and Ram otherwise, so the
            // expected source never holds before the click. For example, File resets to Ram and
            // expects File.
            const ParameterSource otherSource =
                source == ParameterSource::Ram ? ParameterSource::Eeprom : ParameterSource::Ram;
            // The lambdas capture this, so state() is read when they run, not when the map is
            // built.
            effects[radio] = {[this, radio, other, otherSource] {
                                  radio->setChecked(false);
                                  other->setChecked(true);
                                  state().parameterSource = otherSource;
                              },
                              [this, source] { return state().parameterSource == source; }};
        }
        // Reset also sets RINGgtype to index 1 before clearing the toggle and the zoom flag; the
        // click must leave state().zoom true.
        effects[m.TOGGBTNZoom] = {[this, &m] {
                                      m.RINGgtype->setCurrentIndex(1);
                                      m.TOGGBTNZoom->setChecked(false);
                                      state().zoom = false;
                                  },
                                  [this] { return state().zoom; }};
        QWidget* connectPanel = panels().Widget(PanelId::ConnectPanel);
        // Only the connect panel's visibility is checked afterwards, not whether the toggle stays
        // on.
        effects[m.TOGGBTNConnect] = {[&m, connectPanel] {
                                         m.TOGGBTNConnect->setChecked(false);
                                         connectPanel->hide();
                                     },
                                     [connectPanel] { return connectPanel->isVisible(); }};
        // The stop button's effect is this exact status text; reset clears the line so an earlier
        // message cannot satisfy the check.
        effects[m.BTNStop] = {[&m] { m.statusLine->clear(); },
                              [&m] {
                                  return m.statusLine->text() ==
                                         QStringLiteral("RS232 data-transfer stopped!");
                              }};
        // Touch effects go into the same map, so both layout tests share one map keyed by distinct
        // widgets.
        AddTouchEffects(effects);
        return effects;
    }

    void AddTouchEffects(std::map<QAbstractButton*, Effect>& effects) {
        Ui::TSDPANEL& t = panels().TSDPANEL();
        const std::pair<QPushButton*, PanelId> pages[] = {
            {t.TTOGG_Para0, PanelId::TouchPara0Panel},
            {t.TTOGG_Para1, PanelId::TouchPara1Panel},
            {t.TTOGG_Para2, PanelId::TouchPara2Panel},
            {t.TTOGG_Num, PanelId::TouchNumPanel},
            {t.TTOGG_Graph, PanelId::TouchGraphPanel},
            {t.TTOGG_Calibrate, PanelId::TouchCalibPanel},
            {t.TTOGG_Recorder, PanelId::TouchRecorderPanel},
        };
        AddPageEffects(effects, pages);
        QWidget* connectPage = panels().Widget(PanelId::TouchConnectPanel);
        effects[t.TTOGG_Connect] = {[&t, connectPage] {
                                        t.TTOGG_Connect->setChecked(false);
                                        connectPage->hide();
                                    },
                                    [connectPage] { return connectPage->isVisible(); }};
        effects[t.BTNStop] = {[&t] { t.statusLine->clear(); },
                              [&t] {
                                  return t.statusLine->text() ==
                                         QStringLiteral("RS232 data-transfer stopped!");
                              }};
        using korvo::params::ParameterSource;
        // Of the touch parameter radios, only EEPROM gets an effect; reset moves the selection to
        // RAM so the click must select EEPROM again.
        effects[t.RBTEeprom] = {
            [this, &t] {
                t.RBTEeprom->setChecked(false);
                t.RBTRam->setChecked(true);
                state().parameterSource = ParameterSource::Ram;
            },
            [this] { return state().parameterSource == ParameterSource::Eeprom; }};
    }

    // Works every bound button of one layout in every way and collects what went wrong.
    QStringList WorkEveryButton(const std::vector<PanelId>& layout, bool touchMode,
                                std::size_t atLeast) {
        // Records events per control path; each way reads only the entries under its own button's
        // path.
        EventTrace trace;
        const std::vector<QAbstractButton*> buttons = BoundButtons(layout);
        // A binding lookup that finds too few buttons returns this single fault, instead of
        // working a short list and passing.
        if (buttons.size() < atLeast) {
            return {QStringLiteral("only %1 bound buttons: far fewer than the layout holds")
                        .arg(buttons.size())};
        }
        // Built once per layout run; its resets run before every way.
        auto effects = Effects();
        QStringList faults;
        int accessibleWays = 0;
        for (QAbstractButton* b : buttons) {
            const QString path = korvo::ui::ControlPath(b);
            BringToView(b);
            for (const Way& way : WaysToWork(b)) {
                // Counted over all buttons together and checked against the button count after the
                // loop.
                accessibleWays += way.name.startsWith(QStringLiteral("accessible")) ? 1 : 0;
                // The operator is back in the layout under test before the next control.
                state().touchMode = touchMode;
                // Shown again before each way, since the previous way's handler or an effect reset
                // may have hidden or covered the button's panel.
                BringToView(b);
                const auto effect = effects.find(b);
                if (effect != effects.end()) {
                    // Reset runs before the trace is cleared, so events caused by the reset's own
                    // setChecked calls are not counted against the way.
                    effect->second.reset();
                }
                trace.Clear();
                way.work(b);
                // The accessible actions click with a short animation; the others at once.
                if (!QTest::qWaitFor(
                        [&] { return trace.Of(path).contains(korvo::ui::kEventCommit); }, 3000)) {
                    faults << QStringLiteral("%1 by %2: no commit").arg(path, way.name);
                }
                // Lets events still queued after the commit arrive, so a second press or commit
                // shows up in the comparison.
                QCoreApplication::processEvents();
                // Builds the exact expected sequence. For example, Space on a checkable toggle
                // expects [keyPress, leftClick, valueChanged, commit], and the mouse on a push
                // button expects [leftClick, commit].
                QList<int> expected = way.before;
                expected << korvo::ui::kEventLeftClick;
                if (b->isCheckable()) {
                    expected << korvo::ui::kEventValueChanged;
                }
                expected << korvo::ui::kEventCommit;
                if (trace.Of(path) != expected) {
                    faults << QStringLiteral("%1 by %2: %3")
                                  .arg(path, way.name, Describe(trace.Of(path)));
                }
                if (effect != effects.end() && !effect->second.happened()) {
                    faults << QStringLiteral("%1 by %2: no effect").arg(path, way.name);
                }
            }
        }
        qInfo("%zu bound buttons, %d accessible actions among the ways", buttons.size(),
              accessibleWays);
        // When every button offered at least one accessible way, the total is at least the button
        // count; a smaller total means some button offered none.
        if (accessibleWays < static_cast<int>(buttons.size())) {
            faults << QStringLiteral("a bound button offers no accessible action");
        }
        return faults;
    }

  private slots:
    void init() {
        QVERIFY(BeginRun());
        // A connection attempt fails at once instead of trying the machine's first port.
        panels().ConnectPanel().serialDevice->setCurrentText(
            QDir(dir_->path()).filePath(QStringLiteral("no-such-port")));
        state().serialDevice =
            QDir(dir_->path()).filePath(QStringLiteral("no-such-port")).toStdString();
        panels().Widget(PanelId::PANEL)->show();
    }

    void cleanup() { EndRun(); }

    void everyWayGivesOnePressThenOneCommit() {
        // The desktop layout is worked with touchMode off and must yield at least 30 bound
        // buttons.
        const QStringList faults = WorkEveryButton(kDesktopPanels, false, 30);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void touchLayoutEveryWayGivesOnePressThenOneCommit() {
        // The touch layout is worked with touchMode on and must yield at least 20 bound buttons.
        const QStringList faults = WorkEveryButton(kTouchPanels, true, 20);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Giving a button the focus is no click.
    void focusActionGivesNoEvent() {
        EventTrace trace;
        Ui::PANEL& m = panels().PANEL();
        // One checkable page toggle and one push button.
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(m.TOGGBTN_Para1),
                                   static_cast<QAbstractButton*>(m.BTNStop)}) {
            BringToView(b);
            // The focus action must be offered before it is run.
            QVERIFY(ActionNames(b).contains(QAccessibleActionInterface::setFocusAction()));
            trace.Clear();
            DoAccessibleAction(b, QAccessibleActionInterface::setFocusAction());
            // Waits a fixed 200 ms, because the absence of events cannot be waited for with a
            // condition.
            QTest::qWait(200);
            // The trace is compared as text, so a failure prints the events that arrived.
            QCOMPARE(Describe(trace.Of(korvo::ui::ControlPath(b))), QStringLiteral("[]"));
        }
    }

    // The name, role and checked state a screen reader announces stay those of the button.
    void boundButtonKeepsItsAccessibleIdentity() {
        Ui::PANEL& m = panels().PANEL();
        QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(m.TOGGBTN_Para1);
        QVERIFY(toggle);
        QCOMPARE(toggle->text(QAccessible::Name), m.TOGGBTN_Para1->accessibleName());
        // A checkable push button is announced as a check box.
        QCOMPARE(toggle->role(), QAccessible::CheckBox);
        m.TOGGBTN_Para1->setChecked(true);
        QVERIFY(toggle->state().checkable && toggle->state().checked);
        QCOMPARE(toggle->actionInterface()->actionNames().first(),
                 QAccessibleActionInterface::toggleAction());

        QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(m.RBTEeprom);
        // The expected role follows autoExclusive: an exclusive radio is announced as a radio
        // button, otherwise as a check box.
        QCOMPARE(radio->role(),
                 m.RBTEeprom->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox);
        QCOMPARE(radio->actionInterface()->actionNames().first(),
                 QAccessibleActionInterface::toggleAction());
        QAccessibleInterface* push = QAccessible::queryAccessibleInterface(m.BTNRun);
        QCOMPARE(push->role(), QAccessible::Button);
        QCOMPARE(push->actionInterface()->actionNames().first(),
                 QAccessibleActionInterface::pressAction());

        // A disabled push button must no longer offer the press action.
        m.BTNRun->setEnabled(false);
        QVERIFY(!push->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
};

QTEST_MAIN(ControlActivationTest)
#include "control_activation_test.moc"
