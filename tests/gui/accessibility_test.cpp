// Screen readers and UI automation find the panel's controls by name, not by coordinates: every
// control an operator can operate must answer with a name through the accessibility layer, and
// the touch layout's signs say what they mean, to a screen reader and in a readable tool tip.
#include "app/status_lines.h"
#include "ui/graphs/eval_graph.h"
#include "ui/panel_set.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchNumPanel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>
#include <QtTest>

namespace {

using korvo::ui::PanelId;
using korvo::ui::PanelSet;

bool IsOperable(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// Parts of a compound control (the line edit inside a spin box, a text box's scroll bars) are
// named by their owner.
bool IsInnerPart(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (IsOperable(p) || qobject_cast<const QAbstractScrollArea*>(p)) {
            return true;
        }
    }
    return false;
}

QString AccessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString AccessibleDescription(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Description) : QString();
}

QWidget* ShownToolTip() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("QTipLabel")) {
            return w;
        }
    }
    return nullptr;
}

// A tool tip's lines as a screen reader hears them: one text.
QString OneText(QString lines) {
    return lines.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    void everyOperableControlHasAName() {
        PanelSet panels;
        QVERIFY2(panels.Load(), qPrintable(panels.LoadError()));
        QStringList unnamed;
        int checked = 0;
        for (std::size_t i = 0; i < korvo::ui::kPanelCount; ++i) {
            QWidget* panel = panels.Widget(static_cast<PanelId>(i));
            for (QWidget* w : panel->findChildren<QWidget*>()) {
                if (!IsOperable(w) || IsInnerPart(w)) {
                    continue;
                }
                ++checked;
                if (AccessibleName(w).isEmpty()) {
                    unnamed << QStringLiteral("%1/%2").arg(
                        QString::fromLatin1(korvo::ui::PanelName(static_cast<PanelId>(i))),
                        w->objectName());
                }
            }
        }
        QVERIFY2(checked > 100, "the panels hold far fewer controls than expected");
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // The signs of the touch layout that tell nothing by themselves: the three tolerance lamps
    // of the numeric and the graph page, the words of the values strip (and their captions) and
    // the two position graphs of the touch window with their signal bars. Each says what it
    // means as a tool tip and to a screen reader, beside the name it already had.
    void touchSignsSayWhatTheyMean() {
        PanelSet panels;
        QVERIFY(panels.Load());
        const std::pair<PanelId, const char*> signs[] = {
            {PanelId::TouchNumPanel, "LEDtolHigh"},    {PanelId::TouchNumPanel, "LEDtolOk"},
            {PanelId::TouchNumPanel, "LEDtolLow"},     {PanelId::TouchGraphPanel, "LEDtolHigh"},
            {PanelId::TouchGraphPanel, "LEDtolOk"},    {PanelId::TouchGraphPanel, "LEDtolLow"},
            {PanelId::TouchValuesPanel, "NDISPword1"}, {PanelId::TouchValuesPanel, "labelWord1"},
            {PanelId::TouchValuesPanel, "NDISPword2"}, {PanelId::TouchValuesPanel, "labelWord2"},
            {PanelId::TouchValuesPanel, "NDISPword3"}, {PanelId::TouchValuesPanel, "labelWord3"},
            {PanelId::TSDPANEL, "GRAPHposMaster"},     {PanelId::TSDPANEL, "GRAPHposSlave"},
        };
        QStringList silent;
        for (const auto& [panel, name] : signs) {
            const QString where = QStringLiteral("%1/%2").arg(
                QString::fromLatin1(korvo::ui::PanelName(panel)), QString::fromLatin1(name));
            QWidget* w = panels.Widget(panel)->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(w, qPrintable(where));
            const QString tip = OneText(w->toolTip());
            const QString description = AccessibleDescription(w);
            if (tip.isEmpty() || !description.contains(tip) ||
                description.trimmed() == AccessibleName(w)) {
                silent << QStringLiteral("%1 (tool tip \"%2\", description \"%3\")")
                              .arg(where, tip, description);
            }
        }
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QStringLiteral("; "))));
    }

    // A position graph tells what it shows now and keeps telling what its marks mean as the
    // transfer redraws it.
    void positionGraphTellsItsContentAndItsMeaning() {
        PanelSet panels;
        QVERIFY(panels.Load());
        korvo::ui::EvalGraph* graph = panels.TSDPANEL().GRAPHposSlave;
        const QString meaning = OneText(graph->toolTip());
        QVERIFY(!meaning.isEmpty());
        graph->ShowPosition(1.0, 4096.0, {2300.0, 0.75}, {{1.0, 0.25, 4096.0, 1.0, 0xFF0000}}, {});
        const QString description = AccessibleDescription(graph);
        QVERIFY2(description.contains(QStringLiteral("position at 2300")), qPrintable(description));
        QVERIFY2(description.contains(QStringLiteral("no signal over 1 to 4096")),
                 qPrintable(description));
        QVERIFY2(description.contains(meaning), qPrintable(description));
    }

    // A lamp's own style sheet (dark grey when off) must not colour its tool tip: the tip shows
    // in the look of every other tip, readable.
    void aDarkLampsToolTipStaysReadable() {
        PanelSet panels;
        QVERIFY(panels.Load());
        QWidget* window = panels.Widget(PanelId::PANEL);
        window->show();
        panels.Widget(PanelId::TSDPANEL)->show();
        panels.Widget(PanelId::TouchNumPanel)->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QLabel* lamp = panels.TouchNumPanel().LEDtolOk;
        const QColor dark(0x40, 0x40, 0x40);
        QVERIFY(lamp->styleSheet().contains(dark.name()));
        const QPoint at = lamp->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, lamp->mapToGlobal(at));
        QApplication::sendEvent(lamp, &help);
        QWidget* tip = nullptr;
        QTRY_VERIFY((tip = ShownToolTip()) != nullptr);
        QCOMPARE(QToolTip::text(), lamp->toolTip());
        const QImage picture = tip->grab().toImage();
        qsizetype darkPixels = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                darkPixels += picture.pixelColor(x, y) == dark ? 1 : 0;
            }
        }
        QVERIFY2(darkPixels * 10 < qsizetype{picture.width()} * picture.height(),
                 qPrintable(QStringLiteral("%1 of %2 pixels dark grey")
                                .arg(darkPixels)
                                .arg(picture.width() * picture.height())));
        QToolTip::hideText();
    }

    void statusLineExposesItsText() {
        PanelSet panels;
        QVERIFY(panels.Load());
        QWidget* status =
            panels.Widget(PanelId::PANEL)->findChild<QWidget*>(QStringLiteral("statusLine"));
        QVERIFY2(status, "PANEL has no control named statusLine");
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(status);
        QVERIFY(iface);
        const QString shown = QStringLiteral("TIMEOUT!");
        korvo::app::StatusLines(panels).ShowMain("TIMEOUT!");
        const QString exposed = iface->text(QAccessible::Name) + QLatin1Char('|') +
                                iface->text(QAccessible::Value) + QLatin1Char('|') +
                                iface->text(QAccessible::Description);
        QVERIFY2(exposed.contains(shown), qPrintable(exposed));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
