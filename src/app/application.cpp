#include "app/application.h"

#include <QWidget>

namespace korvo::app {

Application::Application(QString programDir) {
    state_.programDir = std::move(programDir);
}

Application::~Application() = default;

bool Application::Load() {
    return panels_.Load();
}

int Application::Start() {
    QWidget* main = panels_.Widget(ui::PanelId::PANEL);
    main->setWindowTitle(QStringLiteral("KORVO-DX-Master-Slave-Series CONTROL-PANEL"));
    main->show();
    panels_.Widget(ui::PanelId::Para0Panel)->show();
    return 0;
}

} // namespace korvo::app
