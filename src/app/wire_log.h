#pragma once
// The panel's wire trace: every frame on the link as one debug line of the logging category
// "korvo.link.wire". It is off unless switched on, e.g.
//   QT_LOGGING_RULES="korvo.link.wire.debug=true" korvo-panel
// and the link then pays nothing for it, because the log is attached only when it is on.
#include "link/clock.h"
#include "link/frame_trace.h"

#include <QLoggingCategory>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(korvoLinkWire)

namespace korvo::app {

class LinkAccess;

class WireLog final : public link::FrameObserver {
  public:
    // Times are counted from the moment the log is made, on the link's clock.
    explicit WireLog(const link::Clock& clock) : origin_(clock.Now()) {}
    void OnFrame(const link::FrameRecord& record) override;
    void OnFailure(const link::LinkFailure& failure, double seconds) override;

  private:
    double origin_;
    std::string line_; // reused, so a busy link does not allocate per frame
};

// Attaches `log` to the link when the category's debug lines are enabled; true when attached.
bool AttachWireLogIfEnabled(LinkAccess& access, WireLog& log);

} // namespace korvo::app
