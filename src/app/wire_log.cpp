#include "app/wire_log.h"

#include "app/link_access.h"
#include "link/frame_trace_text.h"

#include <QLatin1String>

// Debug lines stay off until the logging rules ask for them.
Q_LOGGING_CATEGORY(korvoLinkWire, "korvo.link.wire", QtInfoMsg)

namespace korvo::app {

void WireLog::OnFrame(const link::FrameRecord& record) {
    // The rules may have been changed since start-up (QLoggingCategory::setFilterRules).
    if (!korvoLinkWire().isDebugEnabled()) {
        return;
    }
    link::FormatFrameRecord(record, origin_, line_);
    qCDebug(korvoLinkWire).noquote()
        << QLatin1String(line_.data(), static_cast<qsizetype>(line_.size()));
}

void WireLog::OnFailure(const link::LinkFailure& failure, double seconds) {
    if (!korvoLinkWire().isDebugEnabled()) {
        return;
    }
    link::FormatFailureRecord(failure, seconds, origin_, line_);
    qCDebug(korvoLinkWire).noquote()
        << QLatin1String(line_.data(), static_cast<qsizetype>(line_.size()));
}

bool AttachWireLogIfEnabled(LinkAccess& access, WireLog& log) {
    if (!korvoLinkWire().isDebugEnabled()) {
        return false;
    }
    access.SetFrameObserver(&log);
    return true;
}

} // namespace korvo::app
