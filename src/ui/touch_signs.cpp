#include "ui/touch_signs.h"

#include "ui/graphs/graph_frame.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <array>

namespace korvo::ui {
namespace {

struct TouchSign {
    PanelId panel;
    const char* control; // object name on that panel
    // Lines of plain text: the tool tip shows them as lines, the description as one text.
    const char* meaning;
    const char* moreLines = nullptr; // shared by signs of one kind, after their own lines
};

constexpr const char* kAboveUpperLimit =
    "Lit red: the measured value is above the upper limit (setpoint + Tolerance +).\n"
    "Dark: it is not, or no measurement is running.";
constexpr const char* kInTolerance =
    "Lit green: the measured value lies within the limits, from setpoint - Tolerance - to\n"
    "setpoint + Tolerance +; a value on a limit is in tolerance.\n"
    "Dark: it is outside, or no measurement is running.";
constexpr const char* kBelowLowerLimit =
    "Lit red: the measured value is below the lower limit (setpoint - Tolerance -).\n"
    "Dark: it is not, or no measurement is running.";

constexpr const char* kWord1 =
    "MASTER position: where the shadow lies on the MASTER sensor's line,\n"
    "counted from 1 at the line's start; 0: the sensor sees no shadow.";
constexpr const char* kWord2 = "SLAVE position: where the shadow lies on the SLAVE sensor's line,\n"
                               "counted from 1 at the line's start; 0: the sensor sees no shadow.";
constexpr const char* kWord3 =
    "Combined position of both sensors, in positions.\n"
    "Green while the measured value is in tolerance, red when it is outside,\n"
    "grey while no measurement is running.";

// What the marks of either position graph stand for; the bars show the signal state of the line.
constexpr const char* kPositionGraphMarks =
    "Black line with a diamond: where the shadow lies.\n"
    "Blue line: the setpoint (dotted when the evaluation mode does not use this sensor);\n"
    "green band: the tolerance around it.\n"
    "Red bar (signal bar): no usable shadow there - none found, or one cut off at the edge\n"
    "of the evaluation window; do not trust the position while it shows.\n"
    "Grey bar on the red: the shadow the sensor did see, over its width.";

constexpr std::array kSigns{
    TouchSign{PanelId::TouchNumPanel, "LEDtolHigh", kAboveUpperLimit},
    TouchSign{PanelId::TouchNumPanel, "LEDtolOk", kInTolerance},
    TouchSign{PanelId::TouchNumPanel, "LEDtolLow", kBelowLowerLimit},
    TouchSign{PanelId::TouchGraphPanel, "LEDtolHigh", kAboveUpperLimit},
    TouchSign{PanelId::TouchGraphPanel, "LEDtolOk", kInTolerance},
    TouchSign{PanelId::TouchGraphPanel, "LEDtolLow", kBelowLowerLimit},
    TouchSign{PanelId::TouchValuesPanel, "labelWord1", kWord1},
    TouchSign{PanelId::TouchValuesPanel, "NDISPword1", kWord1},
    TouchSign{PanelId::TouchValuesPanel, "labelWord2", kWord2},
    TouchSign{PanelId::TouchValuesPanel, "NDISPword2", kWord2},
    TouchSign{PanelId::TouchValuesPanel, "labelWord3", kWord3},
    TouchSign{PanelId::TouchValuesPanel, "NDISPword3", kWord3},
    TouchSign{
        PanelId::TSDPANEL, "GRAPHposMaster",
        "The MASTER sensor's line, from its first position at the left to its end at the right.",
        kPositionGraphMarks},
    TouchSign{
        PanelId::TSDPANEL, "GRAPHposSlave",
        "The SLAVE sensor's line, from its first position at the left to its end at the right.",
        kPositionGraphMarks},
};

// A lamp's or a coloured display's own style sheet would style its tool tip too (a dark lamp
// gave a dark grey tip with black text): the tip is shown for the window instead, in the look
// every other tip has, and goes when the finger or pointer leaves the sign.
class PlainTipFilter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) {
            return false;
        }
        auto* sign = static_cast<QWidget*>(watched);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), sign->toolTip(),
                           sign->window());
        return true;
    }
};

} // namespace

void ExplainTouchSigns(PanelSet& panels) {
    auto* plainTips = new PlainTipFilter(panels.Widget(PanelId::PANEL));
    for (const TouchSign& sign : kSigns) {
        auto* control =
            panels.Widget(sign.panel)->findChild<QWidget*>(QString::fromLatin1(sign.control));
        if (control == nullptr) {
            continue;
        }
        QString meaning = QString::fromUtf8(sign.meaning);
        if (sign.moreLines != nullptr) {
            meaning += QLatin1Char('\n') + QString::fromUtf8(sign.moreLines);
        }
        control->setToolTip(meaning);
        control->installEventFilter(plainTips);
        QString oneText = meaning;
        oneText.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (auto* graph = qobject_cast<GraphFrame*>(control)) {
            graph->SetMeaning(oneText);
        } else {
            control->setAccessibleDescription(oneText);
        }
    }
}

} // namespace korvo::ui
