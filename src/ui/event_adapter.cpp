#include "ui/event_adapter.h"

#include "ui/bound_button_accessible.h"
#include "ui/pressable_display.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVariant>

namespace korvo::ui {
namespace {

Q_LOGGING_CATEGORY(lcUiEvents, "korvo.ui.events", QtWarningMsg)

constexpr char kBoundProperty[] = "korvoBound";

bool IsEnterKey(const QEvent* e) {
    const auto* k = static_cast<const QKeyEvent*>(e);
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat();
}

bool IsSpaceKey(const QEvent* e) {
    const auto* k = static_cast<const QKeyEvent*>(e);
    return k->key() == Qt::Key_Space && !k->isAutoRepeat();
}

// Lives as a child of the control, so the binding ends with the control.
class EventRelay : public QObject {
  public:
    EventRelay(QWidget* control, Handler handler)
        : QObject(control), control_(control), handler_(std::move(handler)) {}

    void Emit(int event) {
        qCDebug(lcUiEvents).noquote() << ControlPath(control_) << event;
        handler_(event);
    }

    // Clicks on inner parts (a spin box's editor, a chart's viewport) belong to the control.
    void Watch(QWidget* w) {
        w->installEventFilter(this);
        w->setContextMenuPolicy(Qt::PreventContextMenu);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == PressRequestEvent() && watched == control_) {
            Emit(kEventLeftClick);
            return true;
        }
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::RightButton) {
                Emit(kEventRightClick);
                return !IsPanel(); // a control's right click is not also its panel's
            }
            if (m->button() == Qt::LeftButton && !IsButtonOrSlider()) {
                Emit(kEventLeftClick);
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
                Emit(kEventRightDoubleClick);
                return !IsPanel();
            }
            // A second quick tap presses a display again, as it does a button.
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
                IsPressableDisplay(control_)) {
                Emit(kEventLeftClick);
            }
            break;
        case QEvent::KeyPress:
            Emit(kEventKeyPress);
            if (IsPressableDisplay(control_) && (IsEnterKey(e) || IsSpaceKey(e))) {
                Emit(kEventLeftClick);
                return true;
            }
            // Space presses a button by itself; Enter does so only in a dialog's default
            // button, so a focused button of a panel is clicked here.
            if (auto* b = qobject_cast<QAbstractButton*>(control_); b && IsEnterKey(e)) {
                b->click();
                return true;
            }
            break;
        case QEvent::Close:
            if (watched == control_) {
                Emit(kEventClose);
            }
            break;
        case QEvent::Resize:
            // A window's size; a control resized with its scaled layout while it is worked
            // tells its handler nothing.
            if (watched == control_ && control_->isWindow()) {
                Emit(kEventSize);
            }
            break;
        default:
            break;
        }
        return false;
    }

    // A panel sees only what its controls leave unhandled; its children are not watched.
    bool IsPanel() const { return control_->property("korvoPanel").toBool(); }

  private:
    bool IsButtonOrSlider() const {
        return qobject_cast<QAbstractButton*>(control_) || qobject_cast<QAbstractSlider*>(control_);
    }

    QWidget* control_;
    Handler handler_;
};

void ConnectButton(QAbstractButton* b, EventRelay* r) {
    QObject::connect(b, &QAbstractButton::pressed, r, [r] { r->Emit(kEventLeftClick); });
    QObject::connect(b, &QAbstractButton::clicked, r, [b, r] {
        if (b->isCheckable()) {
            r->Emit(kEventValueChanged);
        }
        r->Emit(kEventCommit);
    });
}

void ConnectSlider(QAbstractSlider* s, EventRelay* r) {
    QObject::connect(s, &QAbstractSlider::sliderPressed, r, [r] { r->Emit(kEventLeftClick); });
    QObject::connect(s, &QAbstractSlider::actionTriggered, r, [r](int) {
        // The action is applied after this signal; report the value once it is in place.
        QTimer::singleShot(0, r, [r] { r->Emit(kEventValueChanged); });
    });
    QObject::connect(s, &QAbstractSlider::sliderReleased, r, [r] { r->Emit(kEventCommit); });
}

// A spin box reports a value change only while the operator works in it.
template <class SpinBox> void ConnectSpinBox(SpinBox* s, EventRelay* r) {
    QObject::connect(s, &SpinBox::valueChanged, r, [s, r] {
        if (s->hasFocus()) {
            r->Emit(kEventValueChanged);
        }
    });
    QObject::connect(s, &QAbstractSpinBox::editingFinished, r, [r] { r->Emit(kEventCommit); });
}

void ConnectControlSignals(QWidget* control, EventRelay* r) {
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        ConnectButton(b, r);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        QObject::connect(c, &QComboBox::activated, r, [r](int) {
            r->Emit(kEventValueChanged);
            r->Emit(kEventCommit);
        });
    } else if (auto* sd = qobject_cast<QDoubleSpinBox*>(control)) {
        ConnectSpinBox(sd, r);
    } else if (auto* si = qobject_cast<QSpinBox*>(control)) {
        ConnectSpinBox(si, r);
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(e, &QLineEdit::textEdited, r, [r] { r->Emit(kEventValueChanged); });
        QObject::connect(e, &QLineEdit::editingFinished, r, [r] { r->Emit(kEventCommit); });
    } else if (auto* s = qobject_cast<QAbstractSlider*>(control)) {
        ConnectSlider(s, r);
    }
}

} // namespace

void Bind(QWidget* control, Handler handler) {
    auto* relay = new EventRelay(control, std::move(handler));
    control->setProperty(kBoundProperty, true);
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        UseClickingAccessibleActions(b);
    }
    if (IsPressableDisplay(control)) {
        // Nothing is edited on a display, so it has no value change or commit to report.
        UsePressingAccessibleActions(static_cast<QAbstractSpinBox*>(control));
    } else {
        ConnectControlSignals(control, relay);
    }
    relay->Watch(control);
    if (qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QComboBox*>(control)) {
        for (QWidget* inner : control->findChildren<QWidget*>()) {
            relay->Watch(inner);
        }
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        relay->Watch(area->viewport());
    }
}

bool IsBound(const QWidget* control) {
    return control->property(kBoundProperty).toBool();
}

QString ControlPath(const QWidget* control) {
    const QWidget* panel = control;
    while (panel && !panel->property("korvoPanel").toBool()) {
        panel = panel->parentWidget();
    }
    if (!panel || panel == control) {
        return control->objectName();
    }
    return panel->objectName() + QLatin1Char('.') + control->objectName();
}

void BindTimer(QTimer* timer, Handler handler) {
    QObject::connect(timer, &QTimer::timeout, timer,
                     [h = std::move(handler)] { h(kEventTimerTick); });
}

} // namespace korvo::ui
