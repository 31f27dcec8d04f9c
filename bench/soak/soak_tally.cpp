/*
 * Pairs injected faults with reported failures. Injected counts a fault by kind and queues it.
 * Reported takes the oldest queued fault and checks the failure's cause, error code and status
 * text against what ExpectedFailureFor gives. Close turns any fault still queued into a mismatch.
 * Pairing is first in, first out, so a fault that never got its failure shifts every later pairing
 * by one. The free functions convert between a kind, its logged name and a failure's description.
 */
#include "soak/soak_tally.h"

#include <numeric>
#include <utility>

namespace korvo::soak {
namespace {

using link::FailureCause;

// The kinds the soak does itself; the simulator names the ones it schedules.
constexpr std::array<std::pair<InjectedFault, std::string_view>, 2> kSoakOwnNames{{
    {InjectedFault::SimRestart, "sim-restart"},
    {InjectedFault::PtyGone, "pty-gone"},
}};

std::string Describe(const ReportedFailure& r) {
    return "cause " + link::DescribeFailure(r.failure) + ", status \"" + r.statusText + "\"";
}

} // namespace

// The soak's own two kinds are looked up first. Any other value goes to the simulator's naming as
// the ScheduledFault of the same value, which the enum's definition keeps equal.
std::string_view InjectedFaultName(InjectedFault fault) {
    for (const auto& [kind, name] : kSoakOwnNames) {
        if (kind == fault) {
            return name;
        }
    }
    return sim::ScheduledFaultName(static_cast<sim::ScheduledFault>(fault));
}

std::optional<InjectedFault> ScheduledFaultInLogLine(std::string_view line) {
    constexpr std::string_view kMark = "FAULT scheduled ";
    // The mark may sit anywhere in the line, so a prefix such as a time before it is allowed.
    const std::size_t at = line.find(kMark);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view name = line.substr(at + kMark.size());
    while (!name.empty() && (name.back() == '\r' || name.back() == '\n' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    for (const auto& [fault, faultName] : kSoakOwnNames) {
        if (faultName == name) {
            return fault;
        }
    }
    // The log names one fault a line; the parser would also take a list.
    std::string unknown;
    const auto scheduled = sim::ParseScheduledFaults(name, unknown);
    // A line whose name parses to nothing, or to other than exactly one fault, is not taken as a
    // fault line.
    if (!scheduled || scheduled->size() != 1) {
        return std::nullopt;
    }
    return static_cast<InjectedFault>(scheduled->front());
}

// Close and SimRestart both end as a closed server. Only an error reply also carries the scheduled
// error code to compare.
ExpectedFailure ExpectedFailureFor(InjectedFault fault) {
    switch (fault) {
    case InjectedFault::Late:
        return {FailureCause::NoReply};
    case InjectedFault::HeaderCrc:
        return {FailureCause::HeaderCrc};
    case InjectedFault::DataCrc:
        return {FailureCause::DataCrc};
    case InjectedFault::Error:
        return {FailureCause::ErrorReply, sim::kScheduledErrorCode};
    case InjectedFault::Short:
        return {FailureCause::ShortReply};
    case InjectedFault::Close:
    case InjectedFault::SimRestart:
        return {FailureCause::ServerClosed};
    case InjectedFault::PtyGone:
        return {FailureCause::DeviceGone};
    }
    return {};
}

// This searches rather than parses. Each cause from 1 up to ReplyTooLong is described in turn, and
// ErrorReply once for each code 0 to 255, until a description equals text. That is about 256 tries
// plus one per other cause at worst.
link::LinkFailure FailureFromText(std::string_view text) {
    constexpr std::uint8_t kLastCause = static_cast<std::uint8_t>(FailureCause::ReplyTooLong);
    for (std::uint8_t c = 1; c <= kLastCause; ++c) {
        link::LinkFailure failure;
        failure.cause = static_cast<FailureCause>(c);
        const std::uint16_t codes = failure.cause == FailureCause::ErrorReply ? 256 : 1;
        for (std::uint16_t code = 0; code < codes; ++code) {
            failure.errorCode = code;
            if (link::DescribeFailure(failure) == text) {
                return failure;
            }
        }
    }
    return {};
}

void SoakTally::Injected(InjectedFault fault) {
    ++injected_[static_cast<std::size_t>(fault)];
    pending_.push_back(fault);
}

void SoakTally::Reported(const ReportedFailure& reported, std::string_view expectedStatus) {
    ++reportedTotal_;
    // The cause's value is taken modulo the 16 slots, so a value of 16 or more lands in a lower
    // slot instead of past the array's end.
    ++reportedByCause_[static_cast<std::size_t>(reported.failure.cause) % reportedByCause_.size()];
    // A failure with nothing pending is recorded but pops nothing, so the pairing of later faults
    // is unaffected.
    if (pending_.empty()) {
        mismatches_.push_back("failure without an injected fault: " + Describe(reported));
        return;
    }
    const InjectedFault fault = pending_.front();
    pending_.pop_front();
    const ExpectedFailure expected = ExpectedFailureFor(fault);
    // The error code is compared only for error replies and is ignored for every other cause.
    const bool causeRight = reported.failure.cause == expected.cause &&
                            (expected.cause != FailureCause::ErrorReply ||
                             reported.failure.errorCode == expected.errorCode);
    if (!causeRight || reported.statusText != expectedStatus) {
        mismatches_.push_back("fault " + std::string(InjectedFaultName(fault)) + " reported as " +
                              Describe(reported));
    }
}

// main calls this after both simulators stopped and their last faults were taken, so anything
// still queued never got its failure.
void SoakTally::Close() {
    for (const InjectedFault fault : pending_) {
        mismatches_.push_back("fault " + std::string(InjectedFaultName(fault)) +
                              " without a reported failure");
    }
    pending_.clear();
}

long SoakTally::injectedTotal() const {
    // The 0L start makes the sum a long, like the counters.
    return std::accumulate(injected_.begin(), injected_.end(), 0L);
}

} // namespace korvo::soak
