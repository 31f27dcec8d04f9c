/*
 * Tests the touch numeric entry rules. StepValue, applied press by press, must land exactly on the
 * rounded value and keep each group's lower limit. TouchStepFor and InitialTouchStep scale the
 * decade selectors by a step factor, and LookOf sets the arrow look per group. CalculateOffset is
 * checked to give the reference less both sensors, floored at zero. Each of the two parameterised
 * tables runs every row through one test body, and the step table names its cases by the row's
 * name field.
 */
#include "touch/numeric_entry.h"
#include "touch/offset.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace korvo::touch {
namespace {

using enum EntryGroup;
using enum StepDirection;

// One row of the step table. It gives the start value, the step size and direction, and the number
// of presses on one entry group, with the decimals passed to every StepValue call. The value
// expected after the last press must match exactly.
struct StepCase {
    std::string name;
    EntryGroup group;
    double start;
    double step;
    StepDirection direction;
    int presses;
    int decimals;
    double expected;
};

class StepValueTable : public ::testing::TestWithParam<StepCase> {};

// Exact comparison on purpose: the value is written to a field and compared by the operator's
// eye, and a trailing binary error shows as a wrong last digit once the field widens.
TEST_P(StepValueTable, PressesGiveTheShownValueWithinTheGroupsLimit) {
    const StepCase& c = GetParam();
    double value = c.start;
    // Each press feeds the previous result back in, so a rounding error would pile up. Ten plain
    // double additions of 0.1 end at 0.9999999999999999, but the TenStepsOfTenthMillimetre row
    // expects exactly 1.0.
    for (int i = 0; i < c.presses; ++i) {
        value = StepValue(c.group, value, c.step, c.direction, c.decimals);
    }
    EXPECT_EQ(value, c.expected);
    // -0.0 compares equal to 0.0, so EXPECT_EQ alone would pass; signbit rejects a result that
    // reaches zero with its sign bit set.
    EXPECT_FALSE(std::signbit(value) && value == 0.0) << "negative zero shows as -0.000";
}

// The tolerance rows start at 0.0005 and step down by 0.001. The result stops at 0.0 at both 4 and
// 3 decimals instead of going negative. A tolerance stepping up has no ceiling, MValue goes below
// zero, and the last row checks that a value near 4.3 million keeps its third decimal.
INSTANTIATE_TEST_SUITE_P(
    Table, StepValueTable,
    ::testing::Values(
        StepCase{"ThreeSmallestStepsUp", Setpoint, 0.0, 0.001, Up, 3, 3, 0.003},
        StepCase{"ThreeStepsOfTypeOneOFour", Setpoint, 0.0, 0.01, Up, 3, 3, 0.03},
        StepCase{"TenStepsOfTenthMillimetre", Setpoint, 0.0, 0.1, Up, 10, 3, 1.0},
        StepCase{"SetpointGoesNegative", Setpoint, 50.0, 100.0, Down, 1, 3, -50.0},
        StepCase{"SetpointBackToZeroIsPlainZero", Setpoint, 0.001, 0.001, Down, 1, 3, 0.0},
        StepCase{"ToleranceMinusStopsAtZero", ToleranceMinus, 0.0005, 0.001, Down, 1, 4, 0.0},
        StepCase{"ToleranceMinusHalfStepAtThreeDecimals", ToleranceMinus, 0.0005, 0.001, Down, 1, 3,
                 0.0},
        StepCase{"TolerancePlusStopsAtZero", TolerancePlus, 0.25, 1.0, Down, 1, 3, 0.0},
        StepCase{"TolerancePlusDownWithinRange", TolerancePlus, 0.25, 0.01, Down, 5, 3, 0.2},
        StepCase{"ToleranceUpHasNoLimit", ToleranceMinus, 0.0, 100.0, Up, 2, 3, 200.0},
        StepCase{"MValueHasNoLimit", MValue, 0.0, 10.0, Down, 2, 3, -20.0},
        StepCase{"LargeValueKeepsItsLastDigit", Setpoint, 4294967.294, 0.001, Up, 1, 3,
                 4294967.295}),
    [](const auto& info) { return info.param.name; });

// The six nominal steps follow kDecades order from 100 down to 0.001. A factor of 10 multiplies
// each one, and the initial step is the smallest decade times the factor: 0.001 × 10 = 0.01.
TEST(TouchStep, DecadeSelectorsTimesTheStepFactor) {
    const double nominal[] = {100.0, 10.0, 1.0, 0.1, 0.01, 0.001};
    for (std::size_t i = 0; i < kDecades.size(); ++i) {
        EXPECT_DOUBLE_EQ(TouchStepFor(kDecades[i], 1.0), nominal[i]);
        EXPECT_DOUBLE_EQ(TouchStepFor(kDecades[i], 10.0), nominal[i] * 10.0);
    }
    EXPECT_DOUBLE_EQ(InitialTouchStep(1.0), 0.001);
    EXPECT_DOUBLE_EQ(InitialTouchStep(10.0), 0.01);
}

// With the second argument true, every group gets all three flags set. With it false, the last two
// flags are cleared and the first stays set for every group but MValue.
TEST(GroupLook, ClosedGroupsDimTheirArrowsAndTheMValueHidesThem) {
    for (EntryGroup g : kEntryGroups) {
        EXPECT_EQ(LookOf(g, true), (GroupLook{true, true, true}));
        EXPECT_EQ(LookOf(g, false), (GroupLook{g != MValue, false, false}));
    }
}

struct OffsetCase {
    double reference;
    double sensor1;
    double sensor2;
    double expected;
};

class OffsetTable : public ::testing::TestWithParam<OffsetCase> {};

// The offset is the reference less both sensor values, floored at 0. For example, 10 - 4.2 - 3.3 =
// 2.5, 5 - 4 - 3 = -2 becomes 0, and negative sensors add: 0 - (-1) - (-2) = 3.
TEST_P(OffsetTable, ReferenceLessBothSensorsNeverBelowZero) {
    const OffsetCase& c = GetParam();
    const double offset = CalculateOffset(c.reference, c.sensor1, c.sensor2);
    EXPECT_NEAR(offset, c.expected, 1e-9);
    EXPECT_GE(offset, 0.0);
    EXPECT_FALSE(std::signbit(offset));
}

// In the 7.5, 4.2, 3.3 row the result is zero only up to double rounding; the 1e-9 tolerance
// absorbs that, while the signbit check still rejects -0.0.
INSTANTIATE_TEST_SUITE_P(Table, OffsetTable,
                         ::testing::Values(OffsetCase{10.0, 4.2, 3.3, 2.5},
                                           OffsetCase{5.0, 4.0, 3.0, 0.0},
                                           OffsetCase{7.5, 4.2, 3.3, 0.0},
                                           OffsetCase{0.0, -1.0, -2.0, 3.0},
                                           OffsetCase{1.0, 0.0, 0.0, 1.0}));

} // namespace
} // namespace korvo::touch
