#pragma once
// The ways an operator works a control, and what its handler received: the adapter's event
// trace ("korvo.ui.events") collected while an EventTrace lives, and a finger's tap.
#include <QLoggingCategory>
#include <QPointingDevice>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace korvo::test {

class EventTrace {
  public:
    EventTrace() {
        lines_.clear();
        previous_ = qInstallMessageHandler(&Collect);
        QLoggingCategory::setFilterRules(QStringLiteral("korvo.ui.events.debug=true"));
    }
    ~EventTrace() {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
    }
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    void Clear() { lines_.clear(); }

    // The event numbers one control received, in order.
    QList<int> Of(const QString& path) const {
        QList<int> events;
        for (const QString& line : lines_) {
            const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
            if (line.left(space) == path) {
                events << line.mid(space + 1).toInt();
            }
        }
        return events;
    }

  private:
    static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (context.category && qstrcmp(context.category, "korvo.ui.events") == 0) {
            lines_ << text;
            return;
        }
        previous_(type, context, text);
    }

    static inline QStringList lines_;
    static inline QtMessageHandler previous_ = nullptr;
};

inline QPointingDevice* TouchScreen() {
    static QPointingDevice* device =
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// A finger on the middle of the control, delivered to its window as a touch screen does.
inline void Tap(QWidget* w) {
    QWidget* window = w->window();
    const QPoint at = w->mapTo(window, w->rect().center());
    QTest::touchEvent(window, TouchScreen()).press(0, at, window);
    QTest::touchEvent(window, TouchScreen()).release(0, at, window);
}

} // namespace korvo::test
