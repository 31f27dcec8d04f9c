#pragma once
// The program's life: panels, start values, settings, link and device check, the window, and
// the closing sequence.
#include "app/app_context.h"
#include "app/app_state.h"
#include "app/link_control.h"
#include "app/paced_displays.h"
#include "app/popups.h"
#include "app/startup_result.h"
#include "app/status_lines.h"
#include "app/wire_log.h"
#include "ui/panel_set.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace korvo::app {

inline constexpr char kWindowTitle[] = "KORVO-DX-Master-Slave-Series CONTROL-PANEL";
inline constexpr int kRestoredWidth = 777;
inline constexpr int kRestoredHeight = 534;

class Application : public QObject {
    Q_OBJECT

  public:
    // programDir holds the settings file and the brand bitmap: the shipped program passes its
    // own directory, tests a scratch folder. Without popups the Qt message boxes and file
    // dialogs are used; tests pass their own answers.
    explicit Application(QString programDir, Popups* popups = nullptr);
    // The same with the settings file and the documents folder chosen by the caller.
    Application(QString programDir, params::FileFolders folders, Popups* popups);
    ~Application() override;

    // Loads the panels and binds their handlers; false when a panel cannot be built (the
    // program then ends with -1 before any window shows).
    bool Load();
    // Everything up to the shown window: start values, settings, link, device check, labels.
    // Returns how it ended: ready to measure, or why not.
    StartupResult Start();

    // The close sequence of both main windows.
    void CC_PANEL(int event);
    // The touch window: its right double click and close are the main window's.
    void CC_TSDPANEL(int event);

    AppState& state() { return state_; }
    ui::PanelSet& panels() { return panels_; }
    AppContext& context() { return *context_; }

  private:
    void InitialiseApplication();
    void BindHandlers();
    void WatchLinkAccess();
    void ShowLayout(bool ready);
    void RestoreWindow();

    AppState state_;
    ui::PanelSet panels_;
    StatusLines status_{panels_};
    LinkAccess access_;
    LinkControl link_{state_, access_, panels_, status_};
    WireLog wireLog_{access_.Clock()};
    PacedDisplays displays_;
    StatisticsPages statistics_;
    PlantPublishing publishing_;
    QTimer brokerIndicatorPace_;
    std::unique_ptr<Popups> ownPopups_;
    Popups* popups_;
    std::unique_ptr<AppContext> context_;
    bool maximise_ = false;
};

} // namespace korvo::app
