// Times on korvo-ctl's command line: a bare number in each option's own unit, or a unit.
#include "duration_text.h"
#include "support/sim_process.h"

#include <gtest/gtest.h>

namespace korvo::ctl {
namespace {

TEST(CtlDuration, ABareNumberKeepsTheOptionsUnitAndAUnitSaysWhichIsMeant) {
    const struct {
        const char* text;
        BareUnit bare;
        std::optional<double> seconds;
    } cases[] = {
        {"100", BareUnit::Milliseconds, 0.1},
        {"100", BareUnit::Seconds, 100.0},
        {"100ms", BareUnit::Seconds, 0.1},
        {"0.5s", BareUnit::Milliseconds, 0.5},
        {"2s", BareUnit::Seconds, 2.0},
        {"0", BareUnit::Milliseconds, 0.0},
        {"1.5ms", BareUnit::Seconds, 0.0015},
        {"", BareUnit::Seconds, std::nullopt},
        {"ms", BareUnit::Seconds, std::nullopt},
        {"s", BareUnit::Seconds, std::nullopt},
        {"5 s", BareUnit::Seconds, std::nullopt},
        {"5min", BareUnit::Seconds, std::nullopt},
        {"-1s", BareUnit::Seconds, std::nullopt},
        {"1e3ms", BareUnit::Seconds, std::nullopt},
        {"5sms", BareUnit::Seconds, std::nullopt},
        {"86401s", BareUnit::Seconds, std::nullopt}, // above the range below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto seconds = ParseDuration(c.text, c.bare, 0.0, 86400.0);
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (seconds) {
            EXPECT_DOUBLE_EQ(*seconds, *c.seconds);
        }
    }
}

// The commands' own reading, without a link: a usage error is exit 2 before anything opens.
TEST(CtlDuration, RecordAndMonitorTakeBothForms) {
    using korvo::testing::CtlRun;
    using korvo::testing::RunCtl;
    const QStringList noLink{"--tcp", "127.0.0.1:1"};
    const struct {
        QStringList args;
        int exitCode; // 2: refused as usage; else how far it came without a link
    } cases[] = {
        {{"monitor", "--interval", "1.5"}, 2}, // milliseconds are whole, as before
        {{"monitor", "--interval", "0.5ms"}, 2},
        {{"monitor", "--interval", "86400001"}, 2},
        {{"monitor", "--interval", "2days"}, 2},
        {{"monitor", "--give-up-after", "0"}, 2},
        {{"monitor", "--give-up-after", "soon"}, 2},
        {{"record", "-o", "x.dat", "--interval", "86401", "--samples", "3"}, 2},
        {{"record", "-o", "x.dat", "--interval", "1h", "--samples", "3"}, 2},
        // Accepted ones get as far as the link, which is not there: the monitor gives up.
        {{"monitor", "--interval", "0.25s", "--give-up-after", "300ms"}, 3},
        {{"monitor", "--interval", "250", "--give-up-after", "0.3"}, 3},
        {{"record", "-o", "x.dat", "--interval", "100ms", "--samples", "3"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CtlRun run = RunCtl(noLink + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    }
}

} // namespace
} // namespace korvo::ctl
