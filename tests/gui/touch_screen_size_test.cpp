// The touch layout at its standard size and filling the screen it runs on, against korvo-sim,
// on the screen the platform gives (ctest runs the program once on each of the line PCs' touch
// screens: 1024 x 768, 1280 x 1024 and 1920 x 1080). Filled, every control, font and graph is
// its standard design times the screen's factors, nothing an operator touches is below finger
// size, nothing overlaps (the overlap rule of the window), nothing leaves the screen; a right
// double click, the FULL SCREEN toggle and EXIT give the standard sizes back. At either size
// the questions, messages, drop-down rows, indicators, slider handle, arrows and the file
// choice opened from the touch layout are finger-sized.
#include "app/handlers/touch_window_size.h"
#include "app/popups.h"
#include "app/settings_store.h"
#include "control_overlap.h"
#include "flush_displays.h"
#include "shell_fixture.h"
#include "ui/control_style.h"
#include "ui/event_adapter.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/publish_dialog.h"
#include "ui/statistics_page.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchConnectPanel.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchRecorderPanel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

using korvo::ui::PanelId;

namespace {

constexpr int kFinger = korvo::ui::kFingerPixels;

struct Factors {
    double x = 1.0;
    double y = 1.0;
    double text() const { return std::min(x, y); }
};

// The design rectangle at the factors, edge by edge.
QRect Scaled(const QRect& r, Factors f) {
    const auto at = [](int v, double k) { return static_cast<int>(std::lround(v * k)); };
    const int left = at(r.x(), f.x);
    const int top = at(r.y(), f.y);
    return {left, top, at(r.x() + r.width(), f.x) - left, at(r.y() + r.height(), f.y) - top};
}

// A rounded scaled size may lose a pixel to its neighbour's edge.
bool AtLeast(int size, double wanted) {
    return size >= static_cast<int>(std::floor(wanted)) - 1;
}

// Something a finger works: a button, a selector, a field, a slider, or any control with a
// handler.
bool Operable(const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSlider*>(w) || korvo::ui::IsBound(w)) {
        return true;
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
        return !spin->isReadOnly() || korvo::ui::IsBound(w);
    }
    const auto* edit = qobject_cast<const QLineEdit*>(w);
    return edit != nullptr && !edit->isReadOnly();
}

QString PathOf(const QWidget* w, const QWidget* root) {
    QStringList names;
    for (const QWidget* p = w; p != nullptr && p != root; p = p->parentWidget()) {
        names.prepend(p->objectName());
    }
    return names.join(QLatin1Char('.'));
}

// A widget whose letters the operator reads (a page or a lamp has none of its own).
bool ShowsLetters(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        return !label->text().isEmpty();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return !button->text().isEmpty();
    }
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const korvo::ui::GraphFrame*>(w);
}

// The widgets the touch layout's forms and pages place, with their rectangle in their parent
// and their point size.
struct Look {
    QWidget* widget;
    QRect rect;
    double points;
};
using Looks = QMap<QString, Look>;

Looks LooksOf(QWidget* touch) {
    Looks looks;
    looks.insert(QStringLiteral("TSDPANEL"),
                 {touch, touch->geometry(), touch->font().pointSizeF()});
    for (QWidget* w : touch->findChildren<QWidget*>()) {
        const QWidget* parent = w->parentWidget();
        const bool placed = parent == touch || parent->property("korvoPanel").toBool();
        if (placed && !w->objectName().isEmpty() && !w->isWindow()) {
            looks.insert(PathOf(w, touch), {w, w->geometry(), w->font().pointSizeF()});
        }
    }
    return looks;
}

// Waits for the modal dialog a call opens, hands it to `inspect` and closes it; the call
// returns then.
void WithModal(const std::function<void()>& open, const std::function<void(QDialog*)>& inspect) {
    QTimer poll;
    bool seen = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || seen) {
            return;
        }
        seen = true;
        poll.stop();
        inspect(dialog);
        dialog->reject();
    });
    poll.start(10);
    open();
    QVERIFY(seen);
}

// The sub-control a finger presses, as the control's style places it.
QRect SliderHandle(QSlider* slider) {
    slider->ensurePolished();
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.subControls = QStyle::SC_All;
    opt.orientation = slider->orientation();
    if (opt.orientation == Qt::Horizontal) {
        opt.state |= QStyle::State_Horizontal;
    }
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle,
                                           slider);
}

QRect SpinArrow(QAbstractSpinBox* spin, QStyle::SubControl arrow) {
    spin->ensurePolished();
    QStyleOptionSpinBox opt;
    opt.initFrom(spin);
    opt.subControls = QStyle::SC_All;
    opt.buttonSymbols = spin->buttonSymbols();
    opt.frame = spin->hasFrame();
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, arrow, spin);
}

} // namespace

class TouchScreenSizeTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    korvo::ui::PanelSet& panels() { return app_.panels(); }
    Ui::TSDPANEL& touch() { return panels().TSDPANEL(); }
    QWidget* window() { return panels().Widget(PanelId::PANEL); }
    QWidget* touchWindow() { return panels().Widget(PanelId::TSDPANEL); }
    QPushButton* fullScreen() { return panels().TouchConnectPanel().TTOGG_FullScreen; }
    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }
    // Filled, the touch window (771 x 528) covers the screen.
    static Factors Filled() { return {Screen().width() / 771.0, Screen().height() / 528.0}; }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // korvo-sim and the panel in the touch layout, with the setting as given (none: the key is
    // not in the file at all).
    bool StartTouch(std::optional<bool> full) {
        if (!sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}, simLogFile())) {
            return false;
        }
        auto s = korvo::test::TcpSettings(sim_.tcpPort());
        s.touchMode = true;
        s.touchFullScreen = full.value_or(false);
        if (!korvo::test::WriteSettings(dir_->path(), s)) {
            return false;
        }
        if (!full) {
            // An older file: the key is not there at all.
            QFile f(korvo::test::SettingsFile(dir_->path()));
            if (!f.open(QIODevice::ReadWrite)) {
                return false;
            }
            QByteArray text = f.readAll();
            if (text.replace("Touch full screen = 0\r\n", "").contains("Touch full screen")) {
                return false;
            }
            f.resize(0);
            f.seek(0);
            f.write(text);
        }
        return app_.Start(dir_->path()) && app_.startup.Ready();
    }

    bool Filling() {
        return window()->isFullScreen() && window()->geometry() == Screen() &&
               touchWindow()->geometry() == QRect(QPoint(0, 0), Screen().size());
    }

    // Every control seen in the window is on the screen, whole, at finger size for the
    // factors, and meets no other (the window's overlap rule).
    QStringList Faults(const QString& state, Factors f) {
        QStringList faults;
        const std::vector<QWidget*> seen = korvo::test::SeenControls(window());
        for (QWidget* w : seen) {
            if (w->property("korvoPanel").toBool()) {
                continue;
            }
            const QString name = korvo::test::overlap::NameOf(w);
            const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
            if (!Screen().contains(global)) {
                faults << QStringLiteral("%1: %2 leaves the screen").arg(state, name);
            }
            if (korvo::test::overlap::VisibleRect(w, window()).size() != w->size()) {
                faults << QStringLiteral("%1: %2 is cut by its page").arg(state, name);
            }
            if (Operable(w) &&
                (!AtLeast(w->width(), kFinger * f.x) || !AtLeast(w->height(), kFinger * f.y))) {
                faults << QStringLiteral("%1: %2 is %3x%4")
                              .arg(state, name)
                              .arg(w->width())
                              .arg(w->height());
            }
        }
        for (const korvo::test::Overlap& o : korvo::test::Overlaps(seen, window())) {
            faults << QStringLiteral("%1: %2 overlaps %3").arg(state, o.upper, o.lower);
        }
        return faults;
    }

    // A transfer started with `start` runs while `during` looks; STOP ends it.
    void DuringTransfer(QAbstractButton* start, const std::function<void()>& during) {
        bool looked = false;
        QTimer::singleShot(400, this, [&] {
            korvo::test::FlushDisplays(app_.context());
            during();
            looked = true;
            Click(touch().BTNStop);
        });
        Click(start);
        QTRY_VERIFY(looked);
        QTRY_COMPARE(app_.access().transferState(), korvo::measure::TransferState::Stopped);
    }

    korvo::app::QtPopups TouchPopups() {
        return korvo::app::QtPopups([this] { return korvo::app::PopupPlace{touchWindow(), true}; });
    }

    // The finger rules of the dialogs, drop-downs and small parts at the factors in force.
    QStringList FingerFaults(Factors f) {
        QStringList faults;
        const double finger = kFinger * f.text();
        const auto small = [&](const QString& what, QSize size) {
            if (!AtLeast(size.width(), finger) || !AtLeast(size.height(), finger)) {
                faults
                    << QStringLiteral("%1 is %2x%3").arg(what).arg(size.width()).arg(size.height());
            }
        };
        korvo::app::QtPopups popups = TouchPopups();
        const auto buttons = [&](const QString& what, QDialog* dialog) {
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
                if (b->isVisible()) {
                    small(what + QLatin1Char(' ') + b->text(), b->size());
                }
            }
            if (dialog->font().pointSizeF() < 11.0 * f.text() - 0.1) {
                faults << QStringLiteral("%1 letters at %2 pt")
                              .arg(what)
                              .arg(dialog->font().pointSizeF());
            }
        };
        WithModal([&] { popups.AskYesNo(QStringLiteral("ATTENTION!"), QStringLiteral("Sure?")); },
                  [&](QDialog* d) { buttons(QStringLiteral("question"), d); });
        WithModal([&] { popups.Message(QStringLiteral("Note"), QStringLiteral("Done.")); },
                  [&](QDialog* d) { buttons(QStringLiteral("message"), d); });

        // The file choice: its folder first among the places, as large as the touch window,
        // its rows and buttons for a finger.
        QFile existing(QDir(dir_->path()).filePath(QStringLiteral("line.dat")));
        existing.open(QIODevice::WriteOnly);
        existing.close();
        korvo::app::FileDialogSpec spec;
        spec.title = QStringLiteral("KORVO-MS-Series Recorder-File:");
        spec.directory = dir_->path();
        spec.filter = QStringLiteral("*.dat");
        spec.confirmLabel = QStringLiteral("OK");
        WithModal([&] { popups.ChooseSaveFile(spec); },
                  [&](QDialog* d) {
                      auto* files = qobject_cast<QFileDialog*>(d);
                      if (files == nullptr) {
                          faults << QStringLiteral("no file dialog");
                          return;
                      }
                      const QList<QUrl> places = files->sidebarUrls();
                      if (places.isEmpty() ||
                          places.first() != QUrl::fromLocalFile(QDir(dir_->path()).path())) {
                          faults << QStringLiteral("the folder is not the first place");
                      }
                      // As large as the touch window, over it; filled, the whole screen
                      // with the dialog's frame on it.
                      const QRect over(touchWindow()->mapToGlobal(QPoint(0, 0)),
                                       touchWindow()->size());
                      const bool covers =
                          window()->isFullScreen()
                              ? files->isMaximized() && Screen().contains(files->frameGeometry())
                              : files->size() == over.size() &&
                                    files->frameGeometry().contains(over.center());
                      const auto* sidebar = files->findChild<QWidget*>(QStringLiteral("sidebar"));
                      if (!covers || sidebar == nullptr ||
                          sidebar->width() < touchWindow()->width() / 4) {
                          faults << QStringLiteral("the file choice does not cover the touch "
                                                   "window");
                      }
                      buttons(QStringLiteral("file choice"), d);
                      QTRY_VERIFY(!files->findChildren<QListView*>().isEmpty());
                      for (QAbstractItemView* view : d->findChildren<QAbstractItemView*>()) {
                          if (!view->isVisible() || view->model() == nullptr ||
                              qobject_cast<QHeaderView*>(view) != nullptr) {
                              continue;
                          }
                          QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) > 0);
                          const int row = view->sizeHintForRow(0);
                          if (!AtLeast(row, finger)) {
                              faults << QStringLiteral("file choice %1 rows %2 high")
                                            .arg(view->objectName())
                                            .arg(row);
                          }
                      }
                  });

        // The publish settings opened from the touch connection page.
        Click(touch().TTOGG_Connect);
        Click(panels().TouchConnectPanel().CBTNPublish);
        auto* publish = touchWindow()->findChild<korvo::ui::PublishDialog*>();
        if (publish == nullptr) {
            faults << QStringLiteral("no publish dialog");
        } else {
            for (QWidget* field :
                 std::initializer_list<QWidget*>{publish->enabled, publish->broker, publish->topic,
                                                 publish->qos, publish->ok, publish->cancel}) {
                if (!AtLeast(field->height(), finger)) {
                    faults << QStringLiteral("publish %1 is %2 high")
                                  .arg(field->accessibleName())
                                  .arg(field->height());
                }
            }
            publish->reject();
        }

        for (QComboBox* box : touchWindow()->findChildren<QComboBox*>()) {
            if (box->count() == 0) {
                continue;
            }
            box->showPopup();
            const QRect row = box->view()->visualRect(box->model()->index(0, 0));
            box->hidePopup();
            if (!AtLeast(row.height(), finger)) {
                faults << QStringLiteral("%1 drop-down rows %2 high")
                              .arg(box->objectName())
                              .arg(row.height());
            }
        }
        for (QSlider* slider : touchWindow()->findChildren<QSlider*>()) {
            small(slider->objectName() + QStringLiteral(" handle"), SliderHandle(slider).size());
        }
        for (QAbstractSpinBox* spin : touchWindow()->findChildren<QAbstractSpinBox*>()) {
            if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons && !spin->isReadOnly()) {
                small(spin->objectName() + QStringLiteral(" up"),
                      SpinArrow(spin, QStyle::SC_SpinBoxUp).size());
                small(spin->objectName() + QStringLiteral(" down"),
                      SpinArrow(spin, QStyle::SC_SpinBoxDown).size());
            }
        }
        for (QRadioButton* radio : {touch().RBTRam, touch().RBTEeprom}) {
            if (!AtLeast(radio->height(), kFinger * f.y)) {
                faults << QStringLiteral("%1 is %2 high")
                              .arg(radio->objectName())
                              .arg(radio->height());
            }
        }
        return faults;
    }

    // Every fault on a line of its own (a test message is cut short), then the verdict.
    static void VerifyNoFault(const QStringList& faults) {
        for (const QString& fault : faults) {
            qWarning().noquote() << fault;
        }
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    // Every touch page filled to the screen, idle and during both transfers.
    void filledLayoutFitsTheScreenInEveryState() {
        QVERIFY(StartTouch(true));
        QTRY_VERIFY(Filling());
        QVERIFY(fullScreen()->isChecked());
        const Factors f = Filled();
        korvo::ui::PanelSet& p = panels();
        QStringList faults;
        const auto look = [&](const QString& state, QWidget* shows) {
            QVERIFY2(shows->isVisible(), qPrintable(state));
            faults << Faults(state, f);
        };
        look(QStringLiteral("numeric page"), p.Widget(PanelId::TouchNumPanel));
        Click(p.TouchNumPanel().NDISPmmSetpoint->findChild<QLineEdit*>());
        look(QStringLiteral("numeric page, entry open"), p.TouchNumPanel().DECOsetp1mm);
        Click(touch().TTOGG_Connect);
        look(QStringLiteral("connection page"), p.Widget(PanelId::TouchConnectPanel));
        Click(p.TouchConnectPanel().CBTNDiscardComSetting);
        const std::pair<QPushButton*, QWidget*> pages[] = {
            {touch().TTOGG_Graph, p.Widget(PanelId::TouchGraphPanel)},
            {touch().TTOGG_Para0, p.Widget(PanelId::TouchPara0Panel)},
            {touch().TTOGG_Para1, p.Widget(PanelId::TouchPara1Panel)},
            {touch().TTOGG_Para2, p.Widget(PanelId::TouchPara2Panel)},
            {touch().TTOGG_Calibrate, p.Widget(PanelId::TouchCalibPanel)},
            {touch().TTOGG_Recorder, p.Widget(PanelId::TouchRecorderPanel)},
            {touch().TTOGG_Statistics, app_.context().statistics.touch},
            {touch().TTOGG_Num, p.Widget(PanelId::TouchNumPanel)},
        };
        for (const auto& [toggle, page] : pages) {
            Click(toggle);
            look(page->objectName(), page);
        }
        DuringTransfer(touch().BTNRun, [&] {
            look(QStringLiteral("measuring, numeric page"), p.Widget(PanelId::TouchNumPanel));
            Click(touch().TTOGG_Graph);
            look(QStringLiteral("measuring, graph page"), p.Widget(PanelId::TouchGraphPanel));
            Click(touch().TTOGG_Statistics);
            look(QStringLiteral("measuring, statistics"), app_.context().statistics.touch);
        });
        DuringTransfer(touch().BTNVideo, [&] {
            look(QStringLiteral("video page"), p.Widget(PanelId::TouchVideoPanel));
        });
        VerifyNoFault(faults);

        // Filled, the strip chart's numbers and the position graphs' marks are readable.
        const double text = f.text();
        QVERIFY(p.TouchGraphPanel().STRIPChart->AxisFont().pointSizeF() >= 8.0 * text - 0.01);
        if (Screen().width() >= 1024 && Screen().height() >= 768) {
            QVERIFY(p.TouchGraphPanel().STRIPChart->AxisFont().pointSizeF() >= 10.0);
        }
        for (korvo::ui::EvalGraph* g : {touch().GRAPHposMaster, touch().GRAPHposSlave}) {
            QCOMPARE(g->drawingScale(), text);
        }
    }

    // The same layout from its standard size: every placed widget at its rectangle times the
    // factors, every font at its size times the smaller one; a right double click, then FULL
    // SCREEN off, give back exactly the standard layout and the window as it was.
    void fillingScalesFromTheStandardDesignAndGivesItBack() {
        QVERIFY(StartTouch(false));
        QVERIFY(!window()->isFullScreen());
        const QRect before = window()->geometry();
        QCOMPARE(before.size(), QSize(777, 534));
        const Looks standard = LooksOf(touchWindow());

        Click(touch().TTOGG_Connect);
        Click(fullScreen());
        QVERIFY(app_.state().touchFullScreen);
        QTRY_VERIFY(Filling());
        const Factors f = Filled();
        const Looks filled = LooksOf(touchWindow());
        QStringList faults;
        for (auto it = standard.cbegin(); it != standard.cend(); ++it) {
            const Look& now = filled.value(it.key());
            const QWidget* w = it.value().widget;
            const bool laidOut =
                w->parentWidget() != nullptr && w->parentWidget()->layout() != nullptr;
            const bool lamp = korvo::ui::IsLamp(w);
            QRect expected = w == touchWindow() ? QRect(QPoint(0, 0), Screen().size())
                                                : Scaled(it.value().rect, f);
            if (lamp) {
                const int side = std::min(expected.width(), expected.height());
                const QPoint centre = expected.center();
                expected.setSize({side, side});
                expected.moveCenter(centre);
            }
            if (!laidOut && now.rect != expected) {
                faults << QStringLiteral("%1 at %2,%3 %4x%5, not %6,%7 %8x%9")
                              .arg(it.key())
                              .arg(now.rect.x())
                              .arg(now.rect.y())
                              .arg(now.rect.width())
                              .arg(now.rect.height())
                              .arg(expected.x())
                              .arg(expected.y())
                              .arg(expected.width())
                              .arg(expected.height());
            }
            if (ShowsLetters(w) && std::abs(now.points - it.value().points * f.text()) > 0.05) {
                faults << QStringLiteral("%1 letters %2 pt, not %3 pt")
                              .arg(it.key())
                              .arg(now.points)
                              .arg(it.value().points * f.text());
            }
        }
        VerifyNoFault(faults);

        // The right double click restores the standard size, with the standard layout in it.
        QTest::mouseDClick(touchWindow(), Qt::RightButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!window()->isFullScreen() && window()->size() == QSize(777, 534));
        QTRY_VERIFY(LooksOf(touchWindow()).size() == standard.size());
        QCOMPARE(LooksOf(touchWindow()).keys(), standard.keys());
        const Looks back = LooksOf(touchWindow());
        for (auto it = standard.cbegin(); it != standard.cend(); ++it) {
            // A hidden page lays its controls out again when it is shown.
            const QWidget* parent = it.value().widget->parentWidget();
            if (parent == nullptr || parent->layout() == nullptr) {
                QVERIFY2(back.value(it.key()).rect == it.value().rect, qPrintable(it.key()));
            }
            if (ShowsLetters(it.value().widget)) {
                QVERIFY2(back.value(it.key()).points == it.value().points, qPrintable(it.key()));
            }
        }
        // FULL SCREEN off and on again from the keyboard: filled, then as before.
        fullScreen()->setFocus();
        QTest::keyClick(fullScreen(), Qt::Key_Space);
        QVERIFY(!app_.state().touchFullScreen);
        QTest::keyClick(fullScreen(), Qt::Key_Space);
        QVERIFY(app_.state().touchFullScreen);
        QTRY_VERIFY(Filling());
        QTest::keyClick(fullScreen(), Qt::Key_Space);
        QTRY_VERIFY(!window()->isFullScreen());
        QTRY_COMPARE(window()->size(), QSize(777, 534));
        QCOMPARE(touchWindow()->geometry(), QRect(3, 3, 771, 528));
    }

    // The toggle is named for a screen reader and answers its toggle action; the setting is
    // written, the main window's place in the file stays its own, and EXIT gives the desktop
    // layout its window back.
    void toggleIsSavedAndTheDesktopKeepsItsWindow() {
        QVERIFY(StartTouch(false));
        const QRect desktopStart = panels().PANEL().BTNRun->geometry();
        QCOMPARE(fullScreen()->accessibleName(), QStringLiteral("Touch full screen"));
        Click(touch().TTOGG_Connect);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(fullScreen());
        QVERIFY(iface != nullptr && iface->actionInterface() != nullptr);
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_VERIFY(fullScreen()->isChecked());
        QVERIFY(app_.state().touchFullScreen);
        QTRY_VERIFY(Filling());

        QVERIFY(korvo::app::SaveSettings(app_.context()));
        QFile f(korvo::test::SettingsFile(dir_->path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.contains("Touch full screen = 1\r\n"), text.constData());
        QVERIFY2(text.contains("Panel width  = 777\r\n"), text.constData());
        QVERIFY2(text.contains("Panel height = 534\r\n"), text.constData());

        Click(touch().BTNexittouch);
        QVERIFY(!app_.state().touchMode);
        QTRY_VERIFY(!window()->isFullScreen());
        QTRY_COMPARE(window()->size(), QSize(777, 534));
        QCOMPARE(panels().PANEL().BTNRun->geometry(), desktopStart);
        QCOMPARE(touchWindow()->geometry(), QRect(3, 3, 771, 528));
        // The setting stays for the next time the touch layout is entered.
        Click(panels().PANEL().TOGGBTNtouchpanel);
        QTRY_VERIFY(Filling());
    }

    // A file without the key, or with 0, keeps the touch layout at its standard size.
    void withoutTheSettingTheTouchLayoutKeepsItsSize_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("no key") << -1;
        QTest::newRow("0") << 0;
    }
    void withoutTheSettingTheTouchLayoutKeepsItsSize() {
        QFETCH(int, key);
        QVERIFY(StartTouch(key < 0 ? std::nullopt : std::optional<bool>(false)));
        QTest::qWait(100);
        QVERIFY(!window()->isFullScreen());
        QCOMPARE(window()->size(), QSize(777, 534));
        QCOMPARE(touchWindow()->geometry(), QRect(3, 3, 771, 528));
        QVERIFY(!fullScreen()->isChecked());
        const QStringList faults = Faults(QStringLiteral("standard size"), {});
        VerifyNoFault(faults);
    }

    // A check box or radio button answers a finger anywhere on its place: at its far end and
    // at its top edge, away from its box and words.
    void checkAndRadioButtonsAnswerAnywhereOnTheirPlace_data() {
        QTest::addColumn<bool>("filled");
        QTest::newRow("standard size") << false;
        QTest::newRow("filled") << true;
    }
    void checkAndRadioButtonsAnswerAnywhereOnTheirPlace() {
        QFETCH(bool, filled);
        QVERIFY(StartTouch(filled));
        if (filled) {
            QTRY_VERIFY(Filling());
        }
        Click(touch().TTOGG_Recorder);
        Ui::TouchRecorderPanel& r = panels().TouchRecorderPanel();
        QVERIFY(r.RBToutfile->isVisible() && r.RBToutfile->isEnabled());
        // The recorder page dims RAM and EEP; they are looked at as if undimmed.
        QAbstractButton* const buttons[] = {r.RBToutfile, touch().RBTEeprom, touch().RBTRam};
        for (QAbstractButton* b : buttons) {
            b->setEnabled(true);
            for (const QPoint at :
                 {QPoint(b->width() - 3, b->height() / 2), QPoint(b->width() / 2, 1)}) {
                QSignalSpy clicked(b, &QAbstractButton::clicked);
                QTest::mouseClick(b, Qt::LeftButton, {}, at);
                QVERIFY2(clicked.count() == 1, qPrintable(QStringLiteral("%1 at %2,%3")
                                                              .arg(b->objectName())
                                                              .arg(at.x())
                                                              .arg(at.y())));
            }
        }
    }

    void dialogsAndSmallPartsAreFingerSized_data() {
        QTest::addColumn<bool>("filled");
        QTest::newRow("standard size") << false;
        QTest::newRow("filled") << true;
    }
    void dialogsAndSmallPartsAreFingerSized() {
        QFETCH(bool, filled);
        QVERIFY(StartTouch(filled));
        if (filled) {
            QTRY_VERIFY(Filling());
        }
        const QStringList faults = FingerFaults(filled ? Filled() : Factors{});
        VerifyNoFault(faults);
    }
};

QTEST_MAIN(TouchScreenSizeTest)
#include "touch_screen_size_test.moc"
