/*
 * Checks two rules for a time increment. StepTimeIncrement moves a value by one second within 1 to
 * 60. TimeIncrementAtStart adds two fields and raises a sum below one second to one, reporting
 * whether it did. Each rule runs over a table in a value-parameterised suite.
 */
#include "recorder/time_increment.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace korvo::recorder {
namespace {

struct StepCase {
    double before;
    StepDirection direction;
    double after;
};

// gtest finds PrintTo by argument-dependent lookup, so it must sit in StepCase's namespace. It
// makes a failing case print its inputs.
void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.before << (c.direction == StepDirection::Up ? " up" : " down");
}

class StepTimeIncrementTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTimeIncrementTest, StepsByOneSecondWithinOneToSixty) {
    const StepCase& c = GetParam();
    EXPECT_DOUBLE_EQ(StepTimeIncrement(c.before, c.direction), c.after);
}

// A NaN field is expected to come back as 1.0 from both rules, and at start with raised set.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A value outside 1 to 60 is first brought to the nearest bound (0 gives 1, 75 gives 60), and a
// step that would cross a bound stops on it. Inside the range the fraction is kept: 30.5 down
// gives 29.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepTimeIncrementTest,
    ::testing::Values(StepCase{1.0, StepDirection::Up, 2.0},
                      StepCase{59.0, StepDirection::Up, 60.0},
                      StepCase{60.0, StepDirection::Up, 60.0}, // stays at the top
                      StepCase{59.5, StepDirection::Up, 60.0}, // cut to the top, not 60.5
                      StepCase{1.0, StepDirection::Down, 1.0}, // stays at the bottom
                      StepCase{2.0, StepDirection::Down, 1.0},
                      StepCase{1.5, StepDirection::Down, 1.0}, // raised, not 0.5
                      StepCase{0.0, StepDirection::Up, 1.0},   // a typed 0 steps into range
                      StepCase{0.0, StepDirection::Down, 1.0},
                      StepCase{75.0, StepDirection::Down, 60.0}, // a typed 75 steps into range
                      StepCase{30.5, StepDirection::Down, 29.5},
                      StepCase{kNaN, StepDirection::Up, 1.0}));

struct StartCase {
    double field;
    double added;
    double seconds;
    bool raised;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.field << " + " << c.added;
}

class TimeIncrementAtStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(TimeIncrementAtStartTest, AddsBothFieldsAndKeepsAtLeastOneSecond) {
    const StartCase& c = GetParam();
    const StartIncrement start = TimeIncrementAtStart(c.field, c.added);
    EXPECT_DOUBLE_EQ(start.seconds, c.seconds);
    EXPECT_EQ(start.raised, c.raised);
}

// A sum below 1 (0.5 + 0.4 = 0.9) is raised to 1 with raised true, and exactly 1 is kept with
// raised false. Larger sums pass through, 60.9 included, with no cap at 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeIncrementAtStartTest,
    ::testing::Values(StartCase{0.0, 0.5, 1.0, true}, StartCase{0.0, 0.0, 1.0, true},
                      StartCase{0.5, 0.4, 1.0, true}, StartCase{0.5, 0.5, 1.0, false},
                      StartCase{1.0, 0.0, 1.0, false}, StartCase{2.0, 0.5, 2.5, false},
                      StartCase{60.0, 0.9, 60.9, false}, StartCase{kNaN, 0.5, 1.0, true}));

} // namespace
} // namespace korvo::recorder
