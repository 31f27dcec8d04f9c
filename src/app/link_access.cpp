/*
 * Derives the holder from the running transfer, the count of open operation scopes and the link's
 * busy flag, in that order. Every change to these goes through NotifyHolderChanged. It compares
 * the holder before and after, calls the change hook, and calls the freed hook once the link is
 * free. Ask remembers kept starts and requests. Other jobs wait in waitingWork_ for ServeKeptWork.
 */
#include "app/link_access.h"

namespace korvo::app {
namespace {

std::optional<Request> RequestFor(LinkAction action) {
    switch (action) {
    case LinkAction::Send:
        return Request::Send;
    case LinkAction::Get:
        return Request::Get;
    case LinkAction::Teach:
        return Request::Teach;
    case LinkAction::Reset:
        return Request::Reset;
    // Actions other than these four give no request, so Ask remembers nothing for them.
    default:
        return std::nullopt;
    }
}

} // namespace

LinkHolder LinkAccess::Holder() const {
    if (transfer_) {
        return *transfer_ == TransferKind::Measurement ? LinkHolder::MeasurementTransfer
                                                       : LinkHolder::VideoTransfer;
    }
    return operations_ > 0 || link_.Busy() ? LinkHolder::Operation : LinkHolder::None;
}

link::AccessDecision LinkAccess::Decide(LinkAction action) const {
    return link::DecideLinkAccess(Holder(), transferState_, action);
}

link::AccessDecision LinkAccess::Ask(LinkAction action) {
    const link::AccessDecision decision = Decide(action);
    if (decision.verdict != AccessVerdict::Keep) {
        return decision;
    }
    if (action == LinkAction::StartMeasurement || action == LinkAction::StartVideo) {
        // A later kept start replaces an earlier one; only one start is remembered.
        queuedStart_ = action == LinkAction::StartMeasurement ? TransferKind::Measurement
                                                              : TransferKind::Video;
    } else if (const std::optional<Request> request = RequestFor(action)) {
        requests_.Keep(*request);
    }
    // Other kept work is handed to RunWhenFree by its caller.
    return decision;
}

LinkAccess::OperationScope::OperationScope(LinkAccess& access) : access_(access) {
    const LinkHolder before = access_.Holder();
    // The holder is read before the count changes. So the first scope turns None into Operation
    // and fires the hook, while nested scopes leave the holder unchanged and fire nothing.
    ++access_.operations_;
    access_.NotifyHolderChanged(before);
}

LinkAccess::OperationScope::~OperationScope() {
    const LinkHolder before = access_.Holder();
    --access_.operations_;
    access_.NotifyHolderChanged(before);
}

link::SensorLink& LinkAccess::BeginTransfer(TransferKind kind) {
    const LinkHolder before = Holder();
    transfer_ = kind;
    transferState_ = TransferState::Running;
    NotifyHolderChanged(before);
    return link_;
}

void LinkAccess::Attach(link::ByteTransport* transport, base::CommType type) {
    link_.Attach(transport);
    link_.SetCommType(type);
}

void LinkAccess::EndTransfer() {
    const LinkHolder before = Holder();
    transfer_.reset();
    // A Stopped or Failed state set during the loop is kept; only Running becomes Stopped.
    if (transferState_ == TransferState::Running) {
        transferState_ = TransferState::Stopped;
    }
    NotifyHolderChanged(before);
}

std::optional<TransferKind> LinkAccess::TakeQueuedStart() {
    std::optional<TransferKind> start = queuedStart_;
    queuedStart_.reset();
    return start;
}

void LinkAccess::RunWhenFree(std::function<void()> job) {
    waitingWork_.push_back(std::move(job));
    // When the link is already free, the freed hook runs now rather than the job itself; the hook
    // decides when ServeKeptWork runs.
    if (Free()) {
        Freed();
    }
}

void LinkAccess::ServeKeptWork() {
    // Free is checked before each job, so a job that takes the link halts the queue until the link
    // is freed again.
    while (Free() && !waitingWork_.empty()) {
        std::function<void()> job = std::move(waitingWork_.front());
        waitingWork_.pop_front();
        job();
    }
}

void LinkAccess::NotifyHolderChanged(LinkHolder before) {
    const LinkHolder now = Holder();
    if (now == before) {
        return;
    }
    if (changeHook_) {
        changeHook_(before, now);
    }
    if (now == LinkHolder::None) {
        Freed();
    }
}

void LinkAccess::Freed() {
    if (freedHook_) {
        freedHook_();
    }
}

} // namespace korvo::app
