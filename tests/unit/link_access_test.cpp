/*
 * Checks the rules that decide what a sensor-facing button may do while something holds the link,
 * and the small store that carries deferred parameter and command requests. DecideLinkAccess is
 * checked over a table of holder, transfer state and action, comparing both the verdict and the
 * refusal text. PendingRequests is checked for its service order, for Take handing out each kept
 * request once, and for the Press and Commit pair that turns one click into at most one order,
 * whether a running loop or the caller carries it out.
 */
#include "link/link_access_rules.h"
#include "link/pending_requests.h"

#include <gtest/gtest.h>
#include <string>

namespace korvo::link {
namespace {

using measure::TransferState;
using enum AccessVerdict;

// Refusal texts are compared exactly: the connection actions share one text, while saving the
// threshold and comparing with the sensor each have their own.
constexpr std::string_view kConnect = "Link busy - try again when the exchange has ended!";
constexpr std::string_view kThreshold = "Link busy - press STOP before saving the video threshold!";
constexpr std::string_view kCompare = "Link busy - press STOP before comparing with the sensor!";

// One row of the table: the link state going in, the button pressed, and the verdict and text
// expected back; an empty text means none is shown.
struct AccessCase {
    LinkHolder holder;
    TransferState transfer;
    LinkAction action;
    AccessVerdict verdict;
    std::string_view text;
};

// Every button that talks to the sensor, against every holder the link can have.
TEST(DecideLinkAccess, EachActionRunsIsKeptOrIsRefusedWithItsText) {
    // Short aliases keep each table row on one line.
    constexpr auto kIdle = LinkHolder::None;
    constexpr auto kMeasuring = LinkHolder::MeasurementTransfer;
    constexpr auto kVideo = LinkHolder::VideoTransfer;
    constexpr auto kOperation = LinkHolder::Operation;
    constexpr auto kStopped = TransferState::Stopped;
    constexpr auto kRunning = TransferState::Running;
    constexpr auto kFailed = TransferState::Failed;
    const AccessCase cases[] = {
        // Idle: everything runs at once.
        {kIdle, kStopped, LinkAction::StartMeasurement, RunNow, {}},
        {kIdle, kStopped, LinkAction::StartVideo, RunNow, {}},
        {kIdle, kStopped, LinkAction::Send, RunNow, {}},
        {kIdle, kStopped, LinkAction::Get, RunNow, {}},
        {kIdle, kStopped, LinkAction::Teach, RunNow, {}},
        {kIdle, kStopped, LinkAction::Reset, RunNow, {}},
        {kIdle, kStopped, LinkAction::SaveVideoThreshold, RunNow, {}},
        {kIdle, kStopped, LinkAction::XFlashOrder, RunNow, {}},
        {kIdle, kStopped, LinkAction::Connect, RunNow, {}},
        {kIdle, kStopped, LinkAction::Disconnect, RunNow, {}},
        {kIdle, kStopped, LinkAction::ChangeBaudRate, RunNow, {}},
        {kIdle, kStopped, LinkAction::FetchThresholdCurve, RunNow, {}},
        {kIdle, kStopped, LinkAction::CompareRead, RunNow, {}},
        // A comparison only reads; a failed loop does not stop it.
        {kIdle, kFailed, LinkAction::CompareRead, RunNow, {}},
        // After a failed loop the parameter and command buttons keep their requests until
        // the next START; everything else runs.
        {kIdle, kFailed, LinkAction::Send, Keep, {}},
        {kIdle, kFailed, LinkAction::Get, Keep, {}},
        {kIdle, kFailed, LinkAction::Teach, Keep, {}},
        {kIdle, kFailed, LinkAction::Reset, Keep, {}},
        {kIdle, kFailed, LinkAction::StartMeasurement, RunNow, {}},
        {kIdle, kFailed, LinkAction::XFlashOrder, RunNow, {}},
        {kIdle, kFailed, LinkAction::Connect, RunNow, {}},
        // A running transfer serves requests after its cycle and hands over for XFLASH work.
        {kMeasuring, kRunning, LinkAction::StartMeasurement, Keep, {}},
        {kMeasuring, kRunning, LinkAction::StartVideo, Keep, {}},
        {kMeasuring, kRunning, LinkAction::Send, Keep, {}},
        {kMeasuring, kRunning, LinkAction::Get, Keep, {}},
        {kMeasuring, kRunning, LinkAction::Teach, Keep, {}},
        {kMeasuring, kRunning, LinkAction::Reset, Keep, {}},
        {kMeasuring, kRunning, LinkAction::XFlashOrder, Keep, {}},
        {kMeasuring, kRunning, LinkAction::SaveVideoThreshold, Refuse, kThreshold},
        {kMeasuring, kRunning, LinkAction::Connect, Refuse, kConnect},
        {kMeasuring, kRunning, LinkAction::Disconnect, Refuse, kConnect},
        {kMeasuring, kRunning, LinkAction::ChangeBaudRate, Refuse, kConnect},
        {kMeasuring, kRunning, LinkAction::FetchThresholdCurve, Refuse, {}},
        // A loop still finishing its last cycle after STOP holds the link all the same.
        {kVideo, kStopped, LinkAction::StartMeasurement, Keep, {}},
        {kVideo, kStopped, LinkAction::SaveVideoThreshold, Refuse, kThreshold},
        {kVideo, kStopped, LinkAction::Connect, Refuse, kConnect},
        // Multi-step work: the same, nothing runs beside it.
        {kOperation, kStopped, LinkAction::StartMeasurement, Keep, {}},
        {kOperation, kStopped, LinkAction::Send, Keep, {}},
        {kOperation, kStopped, LinkAction::Teach, Keep, {}},
        {kOperation, kStopped, LinkAction::XFlashOrder, Keep, {}},
        {kOperation, kStopped, LinkAction::SaveVideoThreshold, Refuse, kThreshold},
        {kOperation, kStopped, LinkAction::ChangeBaudRate, Refuse, kConnect},
        {kOperation, kStopped, LinkAction::FetchThresholdCurve, Refuse, {}},
        // A set read between two cycles would not stand still: it is refused, and said so.
        {kMeasuring, kRunning, LinkAction::CompareRead, Refuse, kCompare},
        {kVideo, kStopped, LinkAction::CompareRead, Refuse, kCompare},
        {kOperation, kStopped, LinkAction::CompareRead, Refuse, kCompare},
    };
    // Every row checks both verdict and text, so a RunNow or Keep row also proves no refusal text
    // is set, and a Refuse row with an empty text (fetching the threshold curve) proves that
    // refusal is silent.
    for (const AccessCase& c : cases) {
        // The enums are printed as integers so a failing row can still be located in the trace.
        SCOPED_TRACE(::testing::Message()
                     << "holder " << static_cast<int>(c.holder) << " transfer "
                     << static_cast<int>(c.transfer) << " action " << static_cast<int>(c.action));
        const AccessDecision d = DecideLinkAccess(c.holder, c.transfer, c.action);
        EXPECT_EQ(d.verdict, c.verdict);
        EXPECT_EQ(d.refusalText, c.text);
    }
}

// The requests are kept in reverse order; draining in kRequestServiceOrder appends each request's
// integer value as a digit, so "0123" comes out only if the service order follows the enum
// numbering, Send first and Reset last.
TEST(PendingRequests, AreServedInTheOrderSendGetTeachResetAndOnlyOnce) {
    PendingRequests p;
    p.Keep(Request::Reset);
    p.Keep(Request::Get);
    p.Keep(Request::Teach);
    p.Keep(Request::Send);
    std::string served;
    for (const Request r : kRequestServiceOrder) {
        // The inner loop ends only because Take succeeds once per kept request; a request handed
        // out twice would add a repeated digit.
        while (p.Take(r)) {
            served += static_cast<char>('0' + static_cast<int>(r));
        }
    }
    EXPECT_EQ(served, "0123");
    // After every kept request is taken, nothing is left for a later loop to serve.
    EXPECT_FALSE(p.Any());
}

// One click scenario: whether the link is free when the click is committed, and whether a loop
// took the request in between.
struct ClickCase {
    const char* name;
    bool freeAtCommit;
    bool servedBetween; // a running loop served the request between press and commit
    CommitVerdict verdict;
    bool pendingAfter;
};

// One click is one order, whoever carries it out.
TEST(PendingRequests, OneClickAsksForOneOrder) {
    // Trace of LoopServedBeforeTheCommit: Press marks Teach pending, the loop takes it, so the
    // Commit with the link busy reports AlreadyServed and leaves nothing pending; keeping it again
    // would run the order twice.
    const ClickCase cases[] = {
        {"IdleClick", true, false, CommitVerdict::RunNow, false},
        {"ClickDuringACycle", false, false, CommitVerdict::Kept, true},
        {"LoopServedBeforeTheCommit", false, true, CommitVerdict::AlreadyServed, false},
        {"LoopServedAndEndedBeforeTheCommit", true, true, CommitVerdict::AlreadyServed, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests p;
        p.Press(Request::Teach);
        EXPECT_TRUE(p.Pending(Request::Teach)) << "a loop running now serves the press";
        if (c.servedBetween) {
            // Stands in for a running loop serving the pressed request between the press and the
            // commit.
            ASSERT_TRUE(p.Take(Request::Teach));
        }
        EXPECT_EQ(p.Commit(Request::Teach, c.freeAtCommit), c.verdict);
        // Only a click made during a cycle and not yet served stays pending for the loop.
        EXPECT_EQ(p.Pending(Request::Teach), c.pendingAfter);
    }
}

// A Commit without a Press acts as a fresh click: RunNow when the link is free, and Kept and
// pending when it is busy.
TEST(PendingRequests, ACommitWithoutAPressStillActs) {
    PendingRequests p;
    EXPECT_EQ(p.Commit(Request::Reset, true), CommitVerdict::RunNow);
    EXPECT_EQ(p.Commit(Request::Reset, false), CommitVerdict::Kept);
    EXPECT_TRUE(p.Pending(Request::Reset));
}

// Once a click has been served, a new Press opens a new order, so its Commit is Kept instead of
// AlreadyServed and the loop can take it again.
TEST(PendingRequests, ASecondClickAfterAServedOneIsAnOrderOfItsOwn) {
    PendingRequests p;
    p.Press(Request::Teach);
    ASSERT_TRUE(p.Take(Request::Teach));
    EXPECT_EQ(p.Commit(Request::Teach, false), CommitVerdict::AlreadyServed);
    p.Press(Request::Teach);
    EXPECT_EQ(p.Commit(Request::Teach, false), CommitVerdict::Kept);
    EXPECT_TRUE(p.Take(Request::Teach));
}

} // namespace
} // namespace korvo::link
