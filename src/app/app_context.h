#pragma once
// What every handler works with: the program state, the panels, the status places, the link
// and the popups. One instance, owned by the Application.
#include "app/app_state.h"
#include "app/link_control.h"
#include "app/popups.h"
#include "app/status_lines.h"
#include "ui/panel_set.h"

#include <functional>

namespace korvo::app {

struct AppContext {
    AppState& state;
    ui::PanelSet& panels;
    StatusLines& status;
    LinkControl& link;
    Popups& popups;
    // Runs once the link is free again, to carry out requests kept while it was in use.
    std::function<void()> servicePendingRequests;
};

// Marks multi-step link work; when the outermost scope ends, kept requests are served.
class LinkOperationScope {
  public:
    explicit LinkOperationScope(AppContext& context) : context_(context) {
        ++context_.state.linkOperations;
    }
    ~LinkOperationScope();
    LinkOperationScope(const LinkOperationScope&) = delete;
    LinkOperationScope& operator=(const LinkOperationScope&) = delete;

  private:
    AppContext& context_;
};

} // namespace korvo::app
