// The comparison of two parameter sets from the parameter pages, on the real widgets against
// korvo-sim: what it reads, what it shows, and that it never reads beside a running transfer.
#include "app/app_context.h"
#include "app/handlers/parameter_compare.h"
#include "link/parameter_transfer.h"
#include "params/parameter_file.h"
#include "params/selector_items.h"
#include "shell_fixture.h"
#include "ui/event_adapter.h"
#include "ui/parameter_compare_dialog.h"
#include "ui_CalibPanel.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_Para0Panel.h"
#include "ui_Para1Panel.h"
#include "ui_Para2Panel.h"
#include "ui_TouchConnectPanel.h"
#include "ui_TouchPara0Panel.h"
#include "ui_TouchPara1Panel.h"
#include "ui_TouchPara2Panel.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <functional>

using korvo::params::ParameterFrame;
using korvo::params::ParameterSource;
using korvo::params::Selector;
using korvo::params::Sensor;
using korvo::params::SensorField;
using korvo::ui::CompareSide;
using korvo::ui::CompareSource;
using korvo::ui::ParameterCompareDialog;

// Checks the parameter comparison dialog against korvo-sim with the real widgets. Open presses the
// Compare button of the layout in use and finds the dialog as a child of that layout's window;
// Choose sets a side's source, and the table rows and status text are read back. Counts of the
// sim's logged requests taken before and after each compare show which sets were read, and that
// files, a missing file or a running measurement lead to no sensor reads. Every test starts the
// sim with --still, sometimes with a delayed order, and waits for start-up before opening the
// dialog.
class ParameterCompareTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    // Fails unless the sim and app start and start-up also reports ready.
    bool Start() { return StartSimAndApp({QStringLiteral("--still")}) && app_.startup.Ready(); }
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    // Returns the whole log each time; tests slice it with a count taken before the action.
    QStringList requests() { return korvo::test::LoggedRequests(simLogFile()); }

    // The Compare button of the layout in use, pressed, and the dialog it opened.
    ParameterCompareDialog* Open() {
        auto& panels = app_.panels();
        // The button follows touchMode, so setting state().touchMode directly is enough to switch
        // layouts in these tests.
        QPushButton* button = app_.state().touchMode ? panels.TouchPara0Panel().BTNCompareParameters
                                                     : panels.Para0Panel().BTNCompareParameters;
        // As the mouse, touch, keyboard or accessibility press would: the page may be hidden.
        button->click();
        // The dialog is looked up under PANEL or TSDPANEL to match; findChild returns nullptr when
        // there is none, which callers check.
        QWidget* window = panels.Widget(app_.state().touchMode ? korvo::ui::PanelId::TSDPANEL
                                                               : korvo::ui::PanelId::PANEL);
        return window->findChild<ParameterCompareDialog*>();
    }

    static void Choose(ParameterCompareDialog* d, CompareSide side, CompareSource source) {
        // The combo index is the enum's value, so the selector's entries must be in CompareSource
        // order.
        d->SourceSelector(side)->setCurrentIndex(static_cast<int>(source));
    }

    // Cell texts of one row from left to right; item() is used unchecked, so every cell of the row
    // must exist.
    static QStringList Row(const QTableWidget* t, int row) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c) {
            cells << t->item(row, c)->text();
        }
        return cells;
    }

    // Returns the path, or a null QString when the file cannot be opened or fewer bytes are
    // written than given.
    QString WriteFile(const QString& name, const QByteArray& text) {
        const QString path = QDir(dir_->path()).filePath(name);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() ? path : QString();
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    // RAM gets a set that differs from EEPROM in setpoint and MASTER power; the compare must list
    // just those two rows in page units, read with orders 2 and 4, and leave the app's frame and
    // pages alone.
    void ramAgainstEepromListsTheFieldsInThePagesUnits() {
        QVERIFY(Start());
        // RAM gets a set of its own; the panel's current set and pages stay as they are.
        ParameterFrame changed = ParameterFrame::StartValues();
        changed.Set(Sensor::Master, SensorField::Power, 700);
        changed.Set(korvo::params::CommonField::SetpointUm, 12345);
        // LinkOperationScope hands out the link for this one SendFrame, whose result must be Ok
        // before the compare.
        QVERIFY(korvo::link::SendFrame(korvo::app::LinkOperationScope(app_.access()).Link(),
                                          ParameterSource::Ram, changed) ==
                korvo::link::LinkResult::Ok);
        // Frame and shown power are kept to prove the compare changes neither.
        const ParameterFrame current = app_.state().frame;
        const int shownPower = app_.panels().Para1Panel().numPowerA->value();
        const int before = requests().size();

        ParameterCompareDialog* d = Open();
        QVERIFY(d != nullptr);
        QVERIFY(d->isVisible());
        QCOMPARE(d->Source(CompareSide::First), CompareSource::Ram);
        QCOMPARE(d->Source(CompareSide::Second), CompareSource::Eeprom);
        QTest::mouseClick(d->CompareButton(), Qt::LeftButton);

        QTableWidget* t = d->Table();
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("RAM"));
        QCOMPARE(t->horizontalHeaderItem(2)->text(), QStringLiteral("EEPROM"));
        QCOMPARE(Row(t, 0),
                 (QStringList{"Setpoint [mm]", "12.345", "10.000", "PARA0/um-Setpoint"}));
        QCOMPARE(Row(t, 1), (QStringList{"MASTER laser power", "700", "500", "PARA1/Power"}));
        QVERIFY2(
            d->StatusText().startsWith(QStringLiteral("2 fields differ between RAM and EEPROM (")),
            qPrintable(d->StatusText()));
        // Only the two sets were read: no curve, nothing written.
        QCOMPARE(requests().mid(before), (QStringList{"order=2 param=0", "order=4 param=0"}));
        QVERIFY(app_.state().frame == current);
        QCOMPARE(app_.panels().Para1Panel().numPowerA->value(), shownPower);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter-frame received! - Line Ok!"));
        QVERIFY(!korvo::test::AnyOverlap(simLogFile()));
    }

    // A change of the sets while the sensor is being read would mix the two questions.
    void theChoicesStandStillWhileTheSensorIsRead() {
        // Order 4, the EEPROM read seen in the test above, is held 400 ms, so the timer's checks
        // at 150 ms fall inside the compare.
        QVERIFY(StartSimAndApp({QStringLiteral("--still"), QStringLiteral("--delay-order"),
                                QStringLiteral("4"), QStringLiteral("--delay-ms"),
                                QStringLiteral("400")}) &&
                app_.startup.Ready());
        ParameterCompareDialog* d = Open();
        QVERIFY(d != nullptr);
        // Focus on Compare lets Space press it and lets focus be checked afterwards.
        d->CompareButton()->setFocus();
        bool dimmedDuring = false;
        // Starts true, so a timer that never fired also fails the check below.
        bool choiceTaken = true;
        QTimer::singleShot(150, this, [&] {
            dimmedDuring = !d->SourceSelector(CompareSide::Second)->isEnabled() &&
                           !d->CompareButton()->isEnabled();
            // A Down key on an enabled second selector would move EEPROM to the next source.
            QTest::keyClick(d->SourceSelector(CompareSide::Second), Qt::Key_Down);
            choiceTaken = d->Source(CompareSide::Second) != CompareSource::Eeprom;
        });
        QTest::keyClick(d->CompareButton(), Qt::Key_Space);
        QVERIFY(dimmedDuring);
        QVERIFY(!choiceTaken);
        QVERIFY2(d->StatusText().startsWith(QStringLiteral("RAM and EEPROM are equal (")),
                 qPrintable(d->StatusText()));
        QVERIFY(d->CompareButton()->isEnabled());
        // Focus must come back to Compare unless the dialog is not the active window, where focus
        // cannot be tested.
        QVERIFY(d->CompareButton()->hasFocus() || !d->isActiveWindow());
    }

    // In the touch layout the dialog sits under TSDPANEL with a Compare button at least 48 px
    // high; a vanished file empties the table without asking the sensor, and two files compare
    // with no request at all.
    void filesAreReadBeforeTheLinkAndAMissingOneLeavesNoResult() {
        QVERIFY(Start());
        app_.state().touchMode = true;
        ParameterCompareDialog* d = Open();
        QVERIFY(d != nullptr);
        QVERIFY(d->parentWidget() == app_.panels().Widget(korvo::ui::PanelId::TSDPANEL));
        QVERIFY(d->CompareButton()->minimumHeight() >= 48);

        // Power 500 matches RAM's set here, so RAM and the file compare equal.
        const QString same = WriteFile("same.ini", "[PARA1]\r\nPower = 500\r\n");
        QVERIFY(!same.isEmpty());
        Choose(d, CompareSide::Second, CompareSource::File);
        app_.popups.loadAnswers = {same};
        // The choose button takes the next queued load answer as that side's file path.
        QTest::mouseClick(d->ChooseButton(CompareSide::Second), Qt::LeftButton);
        QCOMPARE(d->FilePath(CompareSide::Second), same);
        // The keyboard compares as the mouse does.
        d->CompareButton()->setFocus();
        QTest::keyClick(d->CompareButton(), Qt::Key_Space);
        QVERIFY2(d->StatusText().startsWith(QStringLiteral("RAM and same.ini are equal (")),
                 qPrintable(d->StatusText()));
        QCOMPARE(d->Table()->horizontalHeaderItem(2)->text(), QStringLiteral("same.ini"));

        // A file that is gone: the old result goes, the sensor is not asked.
        const int before = requests().size();
        QVERIFY(QFile::remove(same));
        QTest::mouseClick(d->CompareButton(), Qt::LeftButton);
        QVERIFY2(d->StatusText().startsWith(QStringLiteral("Parameter not read from file! ")),
                 qPrintable(d->StatusText()));
        QCOMPARE(d->Table()->rowCount(), 0);
        QCOMPARE(requests().size(), before);

        // Two files need no link at all.
        Choose(d, CompareSide::First, CompareSource::File);
        // Each file sets only one key, so there is one row per file: mode 1 shows as AUTO against
        // FIX, and Para9 shows 0 against 3.
        app_.popups.loadAnswers = {WriteFile("a.ini", "[PARA2]\r\nVideo-Thd-Mode = 1\r\n")};
        QTest::mouseClick(d->ChooseButton(CompareSide::First), Qt::LeftButton);
        app_.popups.loadAnswers = {WriteFile("b.ini", "[PARA2]\r\nPara9 = 3\r\n")};
        QTest::mouseClick(d->ChooseButton(CompareSide::Second), Qt::LeftButton);
        QTest::mouseClick(d->CompareButton(), Qt::LeftButton);
        QCOMPARE(d->Table()->rowCount(), 2);
        QCOMPARE(Row(d->Table(), 0), (QStringList{"SLAVE video-threshold mode", "AUTO", "FIX",
                                                  "PARA2/Video-Thd-Mode"}));
        QCOMPARE(Row(d->Table(), 1),
                 (QStringList{"SLAVE Para9 (reserved, on no page)", "0", "3", "PARA2/Para9"}));
        QCOMPARE(requests().size(), before);
    }

    // A file is compared as it would be sent, and what it does not give as written is named
    // under the result.
    void aFileIsComparedAsSentAndWhatItDoesNotHoldAsWrittenIsNamed() {
        // Loads a file with a bad number, an out-of-range power, a stray line and a negative
        // value; the compare uses the values as they would be sent and names each fault on a
        // second status line.
        QVERIFY(Start());
        ParameterCompareDialog* d = Open();
        QVERIFY(d != nullptr);
        Choose(d, CompareSide::Second, CompareSource::File);
        // The literal is split after \xE9 so the following 00 is not taken as more hex digits of
        // that escape.
        app_.popups.loadAnswers = {WriteFile("odd.ini", "[PARA0]\r\nAverage = 7\xE9"
                                                        "00\r\n[PARA1]\r\nPower = 70000\r\n"
                                                        "stray words\r\n"
                                                        "[PARA2]\r\nVideo-Smooth = -5\r\n")};
        QTest::mouseClick(d->ChooseButton(CompareSide::Second), Qt::LeftButton);
        QTest::mouseClick(d->CompareButton(), Qt::LeftButton);

        // MASTER power goes out as 500, the start value RAM holds: no row for it.
        QCOMPARE(d->Table()->rowCount(), 1);
        // -5 is read as 65531, that is 65536 - 5, and differs from RAM's 0.
        QCOMPARE(Row(d->Table(), 0),
                 (QStringList{"SLAVE video smoothing", "0", "65531", "PARA2/Video-Smooth"}));
        const QStringList lines = d->StatusText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("1 field differs between RAM and odd.ini (")),
                 qPrintable(lines[0]));
        // The line fault comes before the field faults, and the field faults follow section order,
        // not their place in the file.
        QCOMPARE(lines[1],
                 QStringLiteral("odd.ini not read as written: line 5: line is neither a section, "
                                "an item nor a comment; PARA0/Average: \"7\\xE900\" is not a whole "
                                "number, read as 2; PARA1/Power: \"70000\" is out of range, read "
                                "as 500; PARA2/Video-Smooth: \"-5\" is out of range, read as "
                                "65531"));

        // The same set without the faults: equal to RAM as read, and said so.
        app_.popups.loadAnswers = {
            WriteFile("equal.ini", "[PARA1]\r\nPower = 1001\r\nEval-Mode = x\r\n")};
        // The out-of-range power is read as 500, the same as RAM, so there are no rows and the
        // status says equal as read.
        QTest::mouseClick(d->ChooseButton(CompareSide::Second), Qt::LeftButton);
        QTest::mouseClick(d->CompareButton(), Qt::LeftButton);
        QCOMPARE(d->Table()->rowCount(), 0);
        QVERIFY2(
            d->StatusText().startsWith(QStringLiteral("RAM and equal.ini are equal as read (")),
            qPrintable(d->StatusText()));
        QVERIFY2(d->StatusText().endsWith(QStringLiteral(
                     "\nequal.ini not read as written: PARA1/Power: \"1001\" is out of range, "
                     "read as 500")),
                 qPrintable(d->StatusText()));
    }

    // RUN starts a measurement; a timer clicks Compare 300 ms in, expecting the busy text and no
    // request but order 8, then presses STOP, after which the same click reads both sets.
    void aRunningTransferRefusesTheSensorSets() {
        QVERIFY(Start());
        ParameterCompareDialog* d = Open();
        QVERIFY(d != nullptr);
        QString during;
        QStringList requestsDuring;
        // Captures locals by reference; the checks after the RUN click rely on this having run by
        // then.
        QTimer::singleShot(300, this, [&] {
            const int before = requests().size();
            QTest::mouseClick(d->CompareButton(), Qt::LeftButton);
            during = d->StatusText();
            // Only measurement orders came after the click.
            for (const QString& r : requests().mid(before)) {
                // The space after 8 keeps orders such as 80 from passing as measurement orders.
                if (!r.startsWith(QStringLiteral("order=8 "))) {
                    requestsDuring << r;
                }
            }
            QTest::mouseClick(main().BTNStop, Qt::LeftButton);
        });
        // Presses STOP after 20 s if the first timer never does, so the run is not left measuring.
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, this,
                [this] { QTest::mouseClick(main().BTNStop, Qt::LeftButton); });
        safety.start(20000);
        QTest::mouseClick(main().BTNRun, Qt::LeftButton);
        QCOMPARE(during,
                 QStringLiteral("Link busy - press STOP before comparing with the sensor!"));
        QVERIFY2(requestsDuring.isEmpty(), qPrintable(requestsDuring.join(", ")));
        QCOMPARE(d->Table()->rowCount(), 0);
        // Once stopped, the same click reads.
        QTest::mouseClick(d->CompareButton(), Qt::LeftButton);
        QVERIFY2(d->StatusText().startsWith(QStringLiteral("RAM and EEPROM are equal (")),
                 qPrintable(d->StatusText()));
        QVERIFY(!korvo::test::AnyOverlap(simLogFile()));
    }
};

// Without a sensor: the forms, the place of the buttons and the names the dialog gives.
class CompareFormsTest : public QObject {
    Q_OBJECT

  private:
    // dir_ lives as long as the test object, so every test's Application is built over the same
    // directory.
    korvo::test::ScriptedPopups popups_;
    QTemporaryDir dir_;
    std::unique_ptr<korvo::app::Application> app_;

    // Compares the combo's texts with SelectorItems for that selector, converted as Latin-1 with
    // explicit length because a string_view need not end in a null byte.
    static void ExpectItems(const QComboBox* box, Selector selector) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
        QStringList expected;
        for (std::string_view item : korvo::params::SelectorItems(selector)) {
            expected << QString::fromLatin1(item.data(), static_cast<int>(item.size()));
        }
        QCOMPARE(items, expected);
    }

    // Each control's place with the Compare button there and without it: the button must
    // take only room the layout had left.
    static void ExpectNothingMoves(QWidget* page, QWidget* button) {
        // Resizing to its own size, showing and a zero wait let the layout place every child
        // before positions are recorded.
        page->resize(page->size());
        page->show();
        QTest::qWait(0);
        std::vector<std::pair<QWidget*, QRect>> placed;
        // findChildren searches the whole tree, so nested controls are compared too; hidden ones
        // are left out.
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (w != button && w->isVisible()) {
                placed.emplace_back(w, w->geometry());
            }
        }
        button->hide();
        // activate() reflows at once instead of waiting for the event loop.
        page->layout()->activate();
        for (const auto& [w, rect] : placed) {
            QVERIFY2(w->geometry() == rect, qPrintable(w->objectName()));
        }
        button->show();
        page->hide();
    }

  private slots:
    void init() {
        // A fresh Application per test, loaded without sim or link.
        app_ = std::make_unique<korvo::app::Application>(dir_.path(), &popups_);
        QVERIFY(app_->Load());
    }
    void cleanup() { app_.reset(); }

    // The comparison names modes as the selectors do; both layouts' forms must agree with it.
    void selectorItemsOfTheFormsAreTheComparisonsNames() {
        auto& p = app_->panels();
        ExpectItems(p.Para0Panel().DropEvalMode, Selector::EvalMode);
        ExpectItems(p.TouchPara0Panel().DropEvalMode, Selector::EvalMode);
        ExpectItems(p.Para0Panel().DROPtrigMode, Selector::TriggerMode);
        ExpectItems(p.TouchPara0Panel().DROPtrigMode, Selector::TriggerMode);
        ExpectItems(p.Para0Panel().DROPAnaMode, Selector::AnalogOutMode);
        ExpectItems(p.TouchPara0Panel().DROPAnaMode, Selector::AnalogOutMode);
        ExpectItems(p.Para0Panel().DROPHardwareMode, Selector::HardwareMode);
        ExpectItems(p.TouchPara0Panel().DROPHardwareMode, Selector::HardwareMode);
        ExpectItems(p.Para0Panel().DROPpolarity, Selector::Polarity);
        ExpectItems(p.TouchPara0Panel().DROPpolarity, Selector::Polarity);
        ExpectItems(p.CalibPanel().BINSWmMode, Selector::SetpointMode);
        ExpectItems(p.TouchPara0Panel().BINSWmMode, Selector::SetpointMode);
        ExpectItems(p.ConnectPanel().DROPBaudRate, Selector::BaudIndex);
        ExpectItems(p.TouchConnectPanel().DROPBaudRate, Selector::BaudIndex);
        // Ring operation and video-threshold selectors appear for both sensors: A on the PARA1
        // pages, B on the PARA2 pages.
        for (QComboBox* box :
             {p.Para1Panel().ringOperationModeA, p.Para2Panel().ringOperationModeB,
              p.TouchPara1Panel().ringOperationModeA, p.TouchPara2Panel().ringOperationModeB}) {
            ExpectItems(box, Selector::OperationMode);
        }
        for (QComboBox* box :
             {p.Para1Panel().DROPvthdmodeA, p.Para2Panel().DROPvthdmodeB,
              p.TouchPara1Panel().DROPvthdmodeA, p.TouchPara2Panel().DROPvthdmodeB}) {
            ExpectItems(box, Selector::VideoThdMode);
        }
    }

    void theCompareButtonsTakeOnlyFreeRoom() {
        auto& p = app_->panels();
        ExpectNothingMoves(p.Widget(korvo::ui::PanelId::Para0Panel),
                           p.Para0Panel().BTNCompareParameters);
        ExpectNothingMoves(p.Widget(korvo::ui::PanelId::TouchPara0Panel),
                           p.TouchPara0Panel().BTNCompareParameters);
    }

    void everyControlOfTheDialogHasAName() {
        // The handler is called directly with a commit event instead of a click.
        korvo::app::CC_BTNCompareParameters(app_->context(), korvo::ui::kEventCommit);
        auto* d =
            app_->panels().Widget(korvo::ui::PanelId::PANEL)->findChild<ParameterCompareDialog*>();
        QVERIFY(d != nullptr);
        QVERIFY(!d->accessibleName().isEmpty());
        for (QWidget* w : d->findChildren<QWidget*>()) {
            // Only focusable direct children of the dialog need a name.
            if (w->focusPolicy() != Qt::NoFocus && w->parentWidget() == d) {
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->metaObject()->className()));
            }
        }
        // A second press brings the same dialog back, with its choices.
        d->SourceSelector(CompareSide::First)->setCurrentIndex(2);
        d->close();
        // The second press must bring back the closed dialog rather than make a new one.
        korvo::app::CC_BTNCompareParameters(app_->context(), korvo::ui::kEventCommit);
        QCOMPARE(app_->panels()
                     .Widget(korvo::ui::PanelId::PANEL)
                     ->findChildren<ParameterCompareDialog*>()
                     .size(),
                 1);
        QVERIFY(d->isVisible());
        QCOMPARE(d->Source(CompareSide::First), CompareSource::File);
    }
};

// Two test classes share one binary, so main runs each with qExec; ORing the results makes the
// exit non-zero if either had a failure.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        // Each test object is scoped so it is destroyed before the next class runs.
        ParameterCompareTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        CompareFormsTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "parameter_compare_test.moc"
