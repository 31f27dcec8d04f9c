/*
 * Gives marked read-only spin boxes an accessibility interface that adds a press action.
 * UsePressingAccessibleActions installs the factory on first use, sets the marking property and
 * drops any interface Qt had already made, so the next query reaches PressableDisplayFactory. The
 * interface reports a read-only spin box with a value interface. Its press action sends a
 * PressRequestEvent to the widget, and the widget's own event handling decides what a press does.
 */
#include "ui/pressable_display.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QVariant>

namespace korvo::ui {
namespace {

// The dynamic property by which the factory recognises a marked display.
constexpr char kPressingActions[] = "korvoPressingActions";

// Name, role, value and read-only state as a spin box reports them; the press action is added.
class PressableDisplayAccessible final : public QAccessibleWidget,
                                         public QAccessibleValueInterface {
  public:
    explicit PressableDisplayAccessible(QAbstractSpinBox* display)
        : QAccessibleWidget(display, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Reported as read-only regardless of the spin box's own read-only setting.
        s.readOnly = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return display()->text();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names;
        // A disabled display lists no press action.
        if (widget()->isEnabled()) {
            names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // Checked again because a client may invoke an action it listed earlier, after the
            // display was disabled.
            if (widget()->isEnabled()) {
                QEvent press(PressRequestEvent());
                // sendEvent delivers at once, and the event lives on the stack, so the widget
                // handles it before doAction returns.
                QCoreApplication::sendEvent(widget(), &press);
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction()) {
            // Space is given as the key for the press, in the platform's native text.
            return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    // The display is written by the program only.
    QVariant currentValue() const override { return Number(); }
    // Writes are ignored.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Limit(true); }
    QVariant minimumValue() const override { return Limit(false); }
    QVariant minimumStepSize() const override { return {}; }

  private:
    QAbstractSpinBox* display() const { return static_cast<QAbstractSpinBox*>(widget()); }

    // The value comes from the concrete box, as a double or an int; any other QAbstractSpinBox
    // gives an empty QVariant.
    QVariant Number() const {
        if (const auto* d = qobject_cast<const QDoubleSpinBox*>(widget())) {
            return d->value();
        }
        if (const auto* i = qobject_cast<const QSpinBox*>(widget())) {
            return i->value();
        }
        return {};
    }
    // Same dispatch as Number, returning the maximum when maximum is true and the minimum
    // otherwise.
    QVariant Limit(bool maximum) const {
        if (const auto* d = qobject_cast<const QDoubleSpinBox*>(widget())) {
            return maximum ? d->maximum() : d->minimum();
        }
        if (const auto* i = qobject_cast<const QSpinBox*>(widget())) {
            return maximum ? i->maximum() : i->minimum();
        }
        return {};
    }
};

QAccessibleInterface* PressableDisplayFactory(const QString& className, QObject* object) {
    auto* display = qobject_cast<QAbstractSpinBox*>(object);
    // Asked once per class of the object's hierarchy: answer for the most derived one only.
    if (!display || className != QLatin1String(object->metaObject()->className()) ||
        !display->property(kPressingActions).toBool()) {
        // Unmarked boxes get nullptr, so Qt falls back to another factory or its own interface.
        return nullptr;
    }
    return new PressableDisplayAccessible(display);
}

void InstallFactoryOnce() {
    // A function-local static, so the lambda runs once and the factory is installed only once,
    // however many displays are bound.
    static const bool installed = [] {
        QAccessible::installFactory(&PressableDisplayFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

QEvent::Type PressRequestEvent() {
    // Registered on the first call; every later call returns the same type number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool IsPressableDisplay(const QWidget* control) {
    const auto* display = qobject_cast<const QAbstractSpinBox*>(control);
    // Any read-only QAbstractSpinBox counts; a null pointer or another kind of widget does not.
    return display && display->isReadOnly();
}

void UsePressingAccessibleActions(QAbstractSpinBox* display) {
    InstallFactoryOnce();
    display->setProperty(kPressingActions, true);
    // An interface Qt made before the display was bound must not answer for it any longer.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(display);
    // Only an interface from elsewhere is deleted; one this factory made is kept, so binding the
    // same display twice changes nothing.
    if (iface && !dynamic_cast<PressableDisplayAccessible*>(iface)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

} // namespace korvo::ui
