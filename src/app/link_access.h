#pragma once
// The one owner of the link in the panel: the link itself, which transfer loop or operation
// holds it, the TransferState of the loops, the requests and the start kept while it is held,
// and the work waiting for it. Handlers ask it before they talk to the sensor and keep no link
// state of their own; only a holder (an operation scope, the running loop) reaches the link to
// exchange. Whenever the holder changes, the change hook puts the controls in line.
#include "link/clock.h"
#include "link/link_access_rules.h"
#include "link/pending_requests.h"
#include "link/sensor_link.h"
#include "measure/transfer_state.h"

#include <deque>
#include <functional>
#include <optional>
#include <string_view>

namespace korvo::app {

using link::AccessVerdict;
using link::LinkAction;
using link::LinkHolder;
using link::Request;
using measure::TransferState;

enum class TransferKind { Measurement, Video };

class LinkAccess {
  public:
    LinkAccess() = default;
    LinkAccess(const LinkAccess&) = delete;
    LinkAccess& operator=(const LinkAccess&) = delete;

    // What anyone may read of the link: its status, last failure, transport, quit request.
    const link::SensorLink& Link() const { return link_; }
    // The status text the sensor software shows; handlers without an exchange set it too.
    link::StatusText& Status() { return link_.Status(); }
    const link::Clock& Clock() const { return clock_; }
    // A close of the window: a running wait ends at once.
    void RequestQuit() { link_.RequestQuit(); }

    // The link's wiring, never an exchange: the way to the sensor, the wire log, the failure
    // listener and the hang-up poll of the serial side.
    void Attach(link::ByteTransport* transport, base::CommType type);
    void Detach() { link_.Attach(nullptr); }
    void SetFrameObserver(link::FrameObserver* observer) { link_.SetFrameObserver(observer); }
    void SetFailureListener(std::function<void()> listener) {
        link_.SetFailureListener(std::move(listener));
    }
    bool PollPeerClosed() { return link_.PollPeerClosed(); }

    // Who holds the link now; a raw exchange in flight counts as an operation.
    LinkHolder Holder() const;
    bool Free() const { return Holder() == LinkHolder::None; }

    // The one decision: run now, keep for later, or refuse with its text. Only a question:
    // nothing is kept.
    link::AccessDecision Decide(LinkAction action) const;
    // The decision, and a start or request it keeps is remembered here; other kept work is
    // handed to RunWhenFree by its caller.
    link::AccessDecision Ask(LinkAction action);

    // Multi-step link work: holds the link while it lives. When the last scope ends, the kept
    // work is carried out (after the handler that owned the scope has returned).
    class OperationScope {
      public:
        explicit OperationScope(LinkAccess& access);
        ~OperationScope();
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

        link::SensorLink& Link() { return access_.link_; }

      private:
        LinkAccess& access_;
    };

    // The transfer loops.
    TransferState transferState() const { return transferState_; }
    bool TransferRunning() const { return transferState_ == TransferState::Running; }
    // STOP, a page change, a close: the running loop ends after its cycle.
    void StopTransfer() { transferState_ = TransferState::Stopped; }
    // A failed exchange ends the loop; the buttons keep their requests until the next START.
    void FailTransfer() { transferState_ = TransferState::Failed; }
    // The loop holds the link until EndTransfer.
    link::SensorLink& BeginTransfer(TransferKind kind);
    void EndTransfer();

    // A start asked for while the link was held; STOP drops it.
    std::optional<TransferKind> TakeQueuedStart();
    void DropQueuedStart() { queuedStart_.reset(); }

    link::PendingRequests& requests() { return requests_; }

    // Work that waits for the link (an XFLASH order): runs once the holder lets go.
    void RunWhenFree(std::function<void()> job);

    // Called with the holder before and after, whenever it changes.
    using ChangeHook = std::function<void(LinkHolder before, LinkHolder now)>;
    void SetChangeHook(ChangeHook hook) { changeHook_ = std::move(hook); }
    // Called once the link is free again, to serve what was kept; the caller decides when.
    void SetFreedHook(std::function<void()> hook) { freedHook_ = std::move(hook); }
    // Carries out the kept work and the queued start, if the link is free.
    void ServeKeptWork();

  private:
    void NotifyHolderChanged(LinkHolder before);
    void Freed();

    link::SteadyClock clock_;
    link::SensorLink link_{clock_};
    TransferState transferState_ = TransferState::Stopped;
    std::optional<TransferKind> transfer_;
    std::optional<TransferKind> queuedStart_;
    int operations_ = 0;
    link::PendingRequests requests_;
    std::deque<std::function<void()>> waitingWork_;
    ChangeHook changeHook_;
    std::function<void()> freedHook_;
};

} // namespace korvo::app
