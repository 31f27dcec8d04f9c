#include "app/handlers/touch_window_size.h"

#include "app/app_context.h"
#include "ui/control_style.h"
#include "ui/design_scale.h"
#include "ui/event_adapter.h"
#include "ui_TouchConnectPanel.h"

#include <QPoint>
#include <QPushButton>
#include <QWidget>
#include <optional>

namespace korvo::app {
namespace {

using ui::PanelId;

bool FillsScreen(const AppState& state) {
    return state.touchMode && state.touchFullScreen;
}

// Filled, the touch window covers the whole main window, so no edge of the desktop layout
// shows around it; at its standard size it stands at its place in the main window.
void ApplyScale(QWidget* touch, ui::DesignScale scale, std::optional<QPoint> at) {
    ui::ApplyDesignScale(touch, scale, at);
    ui::StyleForFinger(touch, scale.Text());
}

} // namespace

void CC_TTOGG_FullScreen(AppContext& context, int event) {
    if (event != ui::kEventValueChanged) {
        return;
    }
    context.state.touchFullScreen =
        context.panels.TouchConnectPanel().TTOGG_FullScreen->isChecked();
    FitTouchWindow(context);
}

void FitTouchWindow(AppContext& context) {
    QWidget* main = context.panels.Widget(PanelId::PANEL);
    // The full-screen flag is added to the window's state and taken off again, so that a
    // maximised desktop window is maximised again when the touch layout is left.
    if (FillsScreen(context.state) && !main->isFullScreen()) {
        main->setWindowState(main->windowState() | Qt::WindowFullScreen);
    } else if (!FillsScreen(context.state) && main->isFullScreen()) {
        main->setWindowState(main->windowState() & ~Qt::WindowFullScreen);
    }
    ScaleTouchLayout(context);
}

void ScaleTouchLayout(AppContext& context) {
    QWidget* main = context.panels.Widget(PanelId::PANEL);
    QWidget* touch = context.panels.Widget(PanelId::TSDPANEL);
    // Only a window that fills the screen is filled: after a right double click (or where
    // the window system keeps the window as it was) the layout keeps its standard size.
    const bool filled = FillsScreen(context.state) && main->isFullScreen();
    const ui::DesignScale scale =
        filled ? ui::ScaleToFill(ui::DesignSize(touch), main->size()) : ui::DesignScale{};
    if (scale != ui::AppliedScale(touch)) {
        ApplyScale(touch, scale, filled ? std::optional<QPoint>(QPoint(0, 0)) : std::nullopt);
    }
}

void BindTouchWindowSize(AppContext& context) {
    QPushButton* toggle = context.panels.TouchConnectPanel().TTOGG_FullScreen;
    ui::Bind(toggle, [&context](int event) { CC_TTOGG_FullScreen(context, event); });
    // The design values are read now, while every page stands at its standard size.
    ApplyScale(context.panels.Widget(PanelId::TSDPANEL), {}, std::nullopt);
}

} // namespace korvo::app
