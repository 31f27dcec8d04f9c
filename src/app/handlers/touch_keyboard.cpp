#include "app/handlers/touch_keyboard.h"

#include "app/app_context.h"
#include "app/keyboard_program.h"
#include "touch/program_lookup.h"
#include "ui/event_adapter.h"
#include "ui_TSDPANEL.h"

#include <QPushButton>
#include <QtGlobal>

namespace korvo::app {
namespace {

std::string SearchPath() {
    return qEnvironmentVariable("PATH").toStdString();
}

KeyboardProgram* KeyboardOf(AppContext& context) {
    return context.panels.TSDPANEL().TTOGG_Keyboard->findChild<KeyboardProgram*>();
}

} // namespace

// A keyboard that cannot be started leaves the toggle on; the status line says why.
void CC_TTOGG_Keyboard(AppContext& context, int event) {
    KeyboardProgram* keyboard = KeyboardOf(context);
    if (event != ui::kEventValueChanged || keyboard == nullptr) {
        return;
    }
    if (!context.panels.TSDPANEL().TTOGG_Keyboard->isChecked()) {
        keyboard->End();
        return;
    }
    const std::string& setting = context.state.keyboardProgram;
    const std::string path = SearchPath();
    const QString failure =
        keyboard->Start(setting.empty() ? touch::DefaultKeyboardProgram(path) : setting, path);
    if (!failure.isEmpty()) {
        context.status.ShowTouch(failure.toStdString());
    }
}

void BindTouchKeyboard(AppContext& context) {
    QPushButton* toggle = context.panels.TSDPANEL().TTOGG_Keyboard;
    // Lives with the toggle: a keyboard still open when the panel closes is ended.
    auto* keyboard = new KeyboardProgram(toggle);
    keyboard->OnClosedByItself([toggle] { toggle->setChecked(false); });
    ui::Bind(toggle, [&context](int event) { CC_TTOGG_Keyboard(context, event); });
}

} // namespace korvo::app
