#include "app/app_context.h"

#include <QTimer>

namespace korvo::app {

LinkOperationScope::~LinkOperationScope() {
    if (--context_.state.linkOperations == 0 && context_.servicePendingRequests) {
        // After the handler that owns this scope has returned, never inside it.
        QTimer::singleShot(0, context_.panels.Widget(ui::PanelId::PANEL),
                           [f = context_.servicePendingRequests] { f(); });
    }
}

} // namespace korvo::app
