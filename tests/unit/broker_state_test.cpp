// What an unattended run says about its broker: one line per change of state, with the
// journal priority that fits it.
#include "plant/broker_state.h"

#include <gtest/gtest.h>

namespace korvo::plant {
namespace {

// Runs one watch through a scripted outage history. Each row feeds either Connected or Failed with
// the counters at that moment, and gives the expected notice or nullptr when the call must stay
// silent. Worked trace: the first outage starts with 0 dropped and reconnects at 5, giving "5
// dropped while away". The second starts at 7 and reconnects at 12, again 5. So the dropped figure
// is the rise since the outage began, while the queued figure is the value at reconnection.
TEST(BrokerState, EachChangeIsSaidOnceWithItsPriority) {
    enum class Step { Up, Unreachable, Refused };
    struct Case {
        Step step;
        const char* reason;
        std::uint64_t dropped;
        std::uint64_t queued;
        const char* said; // nullptr: nothing
        JournalPriority priority;
    };
    constexpr auto kInfo = JournalPriority::Info;
    constexpr auto kWarning = JournalPriority::Warning;
    constexpr auto kError = JournalPriority::Error;
    // The rows show the rules. Repeating the same failure kind is silent, even with a new reason,
    // and a second Connected is silent too. The wording is "not reached" before any connection and
    // "lost" after one. A trailing period of the reason is dropped. A switch from Unreachable to
    // Refused is a new notice at Error priority.
    const Case steps[] = {
        {Step::Unreachable, "Connection refused", 0, 0,
         "MQTT broker b:1883 not reached: Connection refused; trying again, measuring goes on",
         kWarning},
        {Step::Unreachable, "Connection refused", 3, 0, nullptr, kInfo},
        {Step::Unreachable, "no answer within 10 s", 3, 0, nullptr, kInfo},
        {Step::Up, "", 5, 2, "MQTT broker b:1883 back: 5 dropped while away, 2 queued", kInfo},
        {Step::Up, "", 5, 0, nullptr, kInfo},
        {Step::Unreachable, "The connection was lost.", 7, 4,
         "MQTT broker b:1883 lost: The connection was lost; trying again, measuring goes on",
         kWarning},
        {Step::Refused, "Connection Refused: not authorised.", 9, 4,
         "MQTT broker b:1883 refuses this client: Connection Refused: not authorised; trying "
         "again, measuring goes on",
         kError},
        {Step::Refused, "Connection Refused: not authorised.", 9, 4, nullptr, kInfo},
        {Step::Up, "", 12, 1, "MQTT broker b:1883 back: 5 dropped while away, 1 queued", kInfo},
    };
    BrokerStateWatch watch("b:1883");
    for (const Case& c : steps) {
        PublishCounts counts;
        counts.dropped = c.dropped;
        counts.queued = c.queued;
        const auto notice = c.step == Step::Up
                                ? watch.Connected(counts)
                                : watch.Failed(c.step == Step::Refused ? BrokerFailure::Refused
                                                                       : BrokerFailure::Unreachable,
                                               c.reason, counts);
        if (c.said == nullptr) {
            // The message after << is only built when the expectation fails, that is when a notice
            // exists, so notice->text is read only then.
            EXPECT_FALSE(notice) << notice->text;
            continue;
        }
        ASSERT_TRUE(notice) << c.said;
        EXPECT_EQ(notice->text, c.said);
        EXPECT_EQ(notice->priority, c.priority) << c.said;
    }
}

// A first connection with no earlier failure gets no counts in its text, and the address string is
// quoted as given, brackets included.
TEST(BrokerState, FirstConnectionIsSaidPlainly) {
    BrokerStateWatch watch("[::1]:1883");
    const auto notice = watch.Connected(PublishCounts{});
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "MQTT broker [::1]:1883 connected");
    EXPECT_EQ(notice->priority, JournalPriority::Info);
}

} // namespace
} // namespace korvo::plant
