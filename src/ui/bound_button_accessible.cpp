#include "ui/bound_button_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPushButton>
#include <QVariant>

namespace korvo::ui {
namespace {

constexpr char kClickingActions[] = "korvoClickingActions";

// "&Run" reads "Run"; "&&" stands for one ampersand.
QString WithoutMnemonic(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

// Role, state and name as Qt reports them for buttons; only the actions differ.
class ClickingButtonAccessible final : public QAccessibleWidget {
  public:
    explicit ClickingButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button) {
        addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)")
                                                   : QStringLiteral("clicked()"));
    }

    QAccessible::Role role() const override {
        if (button()->isCheckable()) {
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        }
        return QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        state.checkable = b->isCheckable();
        state.checked = b->isChecked();
        state.pressed = b->isDown();
        if (const auto* push = qobject_cast<const QPushButton*>(b)) {
            state.defaultButton = push->isDefault();
        }
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? WithoutMnemonic(button()->text()) : name;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        }
        return names + QAccessibleWidget::actionNames();
    }

    // A click gives the press, the new checked state and the commit in the order a mouse
    // click does; the animated one also shows the button down for a moment.
    void doAction(const QString& action) override {
        if (!widget()->isEnabled()) {
            return;
        }
        if (action == pressAction() || action == toggleAction()) {
            button()->animateClick();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() || action == toggleAction()) {
            return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* ClickingButtonFactory(const QString& className, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    // Asked once per class of the object's hierarchy: answer for the most derived one only.
    if (!button || className != QLatin1String(object->metaObject()->className()) ||
        !button->property(kClickingActions).toBool()) {
        return nullptr;
    }
    return new ClickingButtonAccessible(button);
}

void InstallFactoryOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(&ClickingButtonFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

void UseClickingAccessibleActions(QAbstractButton* button) {
    InstallFactoryOnce();
    button->setProperty(kClickingActions, true);
    // Qt may already hold an interface made for the button before it was bound (a text set
    // while the form was built announces itself); the next query must make ours.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    if (iface && !dynamic_cast<ClickingButtonAccessible*>(iface)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

} // namespace korvo::ui
