// Screen readers and UI automation find the panel's controls by name, not by coordinates: every
// control an operator can operate must answer with a name through the accessibility layer.
#include "app/status_lines.h"
#include "ui/panel_set.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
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
