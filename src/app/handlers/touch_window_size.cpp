#include "app/handlers/touch_window_size.h"

#include "app/app_context.h"
#include "ui/control_style.h"
#include "ui/design_scale.h"
#include "ui/event_adapter.h"
#include "ui_TouchConnectPanel.h"

#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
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

// A window manager that takes the request has resized the window by now; one that refuses it
// has taken the state back. Only where nobody answered does the window take the screen itself,
// on its handle, as a widget's own geometry call would drop the state again.
constexpr std::chrono::milliseconds kWindowManagerGrace{400};

void GiveScreenIfNobodyDid(QWidget* main) {
    const QScreen* screen = main->screen();
    QWindow* window = main->windowHandle();
    if (!main->isFullScreen() || screen == nullptr || window == nullptr ||
        main->geometry() == screen->geometry()) {
        return;
    }
    window->setGeometry(screen->geometry());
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
    // maximised desktop window is maximised again when the touch layout is left. A line PC's kiosk
    // session may run without a window manager, and then nobody honours the full-screen request:
    // the window is given the screen, and its own place back, here.
    if (FillsScreen(context.state) && !main->isFullScreen()) {
        main->setWindowState(main->windowState() | Qt::WindowFullScreen);
        QTimer::singleShot(kWindowManagerGrace, main, [main] { GiveScreenIfNobodyDid(main); });
    } else if (!FillsScreen(context.state) && main->isFullScreen()) {
        const QRect normal = main->normalGeometry();
        main->setWindowState(main->windowState() & ~Qt::WindowFullScreen);
        // A geometry call takes a maximised state back, so a maximised window is left to it.
        if (normal.isValid() && !main->isMaximized()) {
            main->setGeometry(normal);
        }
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
