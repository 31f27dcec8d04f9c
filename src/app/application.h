#pragma once
// The program's life: panels, start values, settings, link and device check, the window, and
// the closing sequence.
#include "app/app_state.h"
#include "ui/panel_set.h"

#include <QObject>
#include <QString>
#include <memory>

namespace korvo::app {

class Application : public QObject {
    Q_OBJECT

  public:
    // programDir holds the settings file and the brand bitmap; the shipped program passes its
    // own directory, tests a scratch folder.
    explicit Application(QString programDir);
    ~Application() override;

    // Loads the panels; false (program ends with -1) when a panel cannot be built.
    bool Load();
    // Everything up to the shown window; returns the start-up result (1 = device accepted).
    int Start();

    AppState& state() { return state_; }
    ui::PanelSet& panels() { return panels_; }

  private:
    AppState state_;
    ui::PanelSet panels_;
};

} // namespace korvo::app
