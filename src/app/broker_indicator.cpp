/*
 * Shows the MQTT broker's state on the same label in both windows. `LookOf` turns the publishing
 * state into a style and a state text, and `ShowBrokerIndicator` joins that text with the broker
 * name into the tool tip. `Show` applies both to each label.
 */
#include "app/broker_indicator.h"

#include "app/plant_publishing.h"
#include "ui/panel_set.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"

#include <QLabel>

namespace korvo::app {
namespace {

struct Look {
    const char* style;
    QString state;
};

// Off, and any state not listed, fall through to grey with an empty text; the label is hidden then
// anyway.
Look LookOf(const PlantPublishing& publishing) {
    constexpr const char* kGreen = "background-color: #00a000; color: #ffffff;";
    constexpr const char* kGrey = "background-color: #c0c0c0; color: #404040;";
    constexpr const char* kRed = "background-color: #c00000; color: #ffffff;";
    switch (publishing.State()) {
    case BrokerState::Connected:
        return {kGreen, QStringLiteral("connected")};
    case BrokerState::AwaitingDevice:
        return {kGrey, QStringLiteral("waiting for a device check before going online")};
    case BrokerState::NotConnected: {
        const std::string why = publishing.Problem();
        // Without a reported problem the text reads "not connected, trying again"; a problem
        // "timeout" gives "not connected, trying again (timeout)".
        return {kRed, why.empty() ? QStringLiteral("not connected, trying again")
                                  : QStringLiteral("not connected, trying again (%1)")
                                        .arg(QString::fromStdString(why))};
    }
    case BrokerState::Refused:
        return {kRed, QString::fromStdString(publishing.Problem())};
    case BrokerState::Off:
        break;
    }
    return {kGrey, QString()};
}

// A missing label is skipped. When both the style and the tip are unchanged, only visibility is
// set, so a call on every pace tick does no restyling.
void Show(QLabel* label, bool shown, const Look& look, const QString& tip) {
    if (label == nullptr) {
        return;
    }
    label->setVisible(shown);
    if (label->toolTip() == tip && label->styleSheet() == QLatin1String(look.style)) {
        return;
    }
    label->setStyleSheet(QLatin1String(look.style));
    label->setToolTip(tip);
    label->setAccessibleDescription(tip);
}

} // namespace

void ShowBrokerIndicator(ui::PanelSet& panels, const PlantPublishing& publishing) {
    const bool shown = publishing.State() != BrokerState::Off;
    const Look look = LookOf(publishing);
    const QString tip = QStringLiteral("Broker %1: %2")
                            .arg(QString::fromStdString(publishing.Choice().broker), look.state);
    Show(panels.PANEL().brokerIndicator, shown, look, tip);
    Show(panels.TSDPANEL().brokerIndicator, shown, look, tip);
}

std::chrono::milliseconds BrokerIndicatorPace(const PlantPublishing& publishing) {
    using namespace std::chrono_literals;
    return publishing.State() == BrokerState::Off ? 1000ms : 250ms;
}

} // namespace korvo::app
