/*
 * Checks that SanitiseFrame replaces each ranged parameter above its limit with a fixed value,
 * changes no other field, and leaves fields without a rule as they are. A Rule names either a
 * common or a per-sensor field through a variant. Get and Set branch on that variant, so one
 * parameterised test serves both kinds. Common rules run for Master only, and sensor rules run for
 * both sensors. Every case starts from StartValues, which must itself pass through unchanged.
 */
#include "params/sanitise_frame.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace korvo::params {
namespace {

// One range rule: the largest value that stays, and what a larger value becomes.
struct Rule {
    // Becomes part of the generated test name through RuleName.
    std::string name;
    std::variant<CommonField, SensorField> field;
    std::uint32_t limit;
    std::uint32_t replacement;
};

// For a common field the sensor argument is ignored.
std::uint32_t Get(const ParameterFrame& f, const Rule& r, Sensor s) {
    if (const auto* c = std::get_if<CommonField>(&r.field)) {
        return f.Get(*c);
    }
    return f.Get(s, std::get<SensorField>(r.field));
}

void Set(ParameterFrame& f, const Rule& r, Sensor s, std::uint32_t v) {
    if (const auto* c = std::get_if<CommonField>(&r.field)) {
        f.Set(*c, v);
    } else {
        f.Set(s, std::get<SensorField>(r.field), v);
    }
}

class SanitiseRule : public ::testing::TestWithParam<std::tuple<Rule, Sensor>> {};

TEST_P(SanitiseRule, ValueAtTheLimitStaysAndAboveIsReplacedAlone) {
    const auto& [rule, sensor] = GetParam();
    ParameterFrame frame = ParameterFrame::StartValues();
    Set(frame, rule, sensor, rule.limit);
    // The copy taken before sanitising is the expected result, since a value equal to the limit
    // must survive.
    const ParameterFrame atLimit = frame;
    SanitiseFrame(frame);
    EXPECT_EQ(frame, atLimit) << "a value at the limit must stay";

    // limit + 1 is the smallest value out of range. The expected frame differs from the input only
    // in this field, so any other change fails the comparison.
    Set(frame, rule, sensor, rule.limit + 1);
    ParameterFrame expected = frame;
    Set(expected, rule, sensor, rule.replacement);
    SanitiseFrame(frame);
    EXPECT_EQ(frame, expected) << "only the out-of-range field may change";

    // 0xFFFF exceeds every limit in the tables, the largest being 32768, and must land on the same
    // replacement.
    Set(frame, rule, sensor, 0xFFFF);
    SanitiseFrame(frame);
    EXPECT_EQ(Get(frame, rule, sensor), rule.replacement);
}

std::string RuleName(const ::testing::TestParamInfo<std::tuple<Rule, Sensor>>& info) {
    const auto& [rule, sensor] = info.param;
    // The sensor suffix keeps names unique, since sensor rules run twice.
    return rule.name + (sensor == Sensor::Master ? "_Master" : "_Slave");
}

INSTANTIATE_TEST_SUITE_P(
    Common, SanitiseRule,
    ::testing::Combine(::testing::Values(Rule{"EvalMode", CommonField::EvalMode, 5, 1},
                                         Rule{"TriggerMode", CommonField::TriggerMode, 5, 0},
                                         Rule{"AnalogOutMode", CommonField::AnalogOutMode, 4, 0},
                                         Rule{"AnalogOutZoom", CommonField::AnalogOutZoom, 7, 0},
                                         Rule{"HardwareMode", CommonField::HardwareMode, 4, 1},
                                         Rule{"Average", CommonField::Average, 32768, 1},
                                         Rule{"Polarity", CommonField::Polarity, 1, 1},
                                         Rule{"MeasurementMode", CommonField::MeasurementMode, 1,
                                              1}),
                       ::testing::Values(Sensor::Master)),
    RuleName);

INSTANTIATE_TEST_SUITE_P(
    Sensors, SanitiseRule,
    ::testing::Combine(::testing::Values(Rule{"Power", SensorField::Power, 1000, 500},
                                         Rule{"VideoThdMode", SensorField::VideoThdMode, 1, 0},
                                         Rule{"VideoThdFix", SensorField::VideoThdFix, 255, 128},
                                         Rule{"TeachValuePix", SensorField::TeachValuePix, 4096,
                                              2048},
                                         Rule{"EvalBeginPix", SensorField::EvalBeginPix, 4096, 1},
                                         Rule{"EvalEndPix", SensorField::EvalEndPix, 4096, 4096},
                                         Rule{"OperationMode", SensorField::OperationMode, 1, 0}),
                       ::testing::Values(Sensor::Master, Sensor::Slave)),
    RuleName);

TEST(SanitiseFrame, StartValuesAreAlreadyInRange) {
    ParameterFrame frame = ParameterFrame::StartValues();
    SanitiseFrame(frame);
    EXPECT_EQ(frame, ParameterFrame::StartValues());
}

TEST(SanitiseFrame, FieldsWithoutARangeRuleTravelUnchanged) {
    ParameterFrame frame = ParameterFrame::StartValues();
    // These fields carry extreme bit patterns, up to 0xFFFFFFFF, to show no rule touches them.
    frame.Set(CommonField::Rs232Mode, 0xBEEF);
    frame.Set(CommonField::Rs232Baudrate, 0xFFFF);
    frame.Set(CommonField::UpperToleranceUm, 0xFFFFFFFFU);
    frame.Set(CommonField::LowerToleranceUm, 0x80000000U);
    frame.Set(CommonField::SetpointUm, 0xDEADBEEFU);
    for (Sensor s : {Sensor::Master, Sensor::Slave}) {
        frame.Set(s, SensorField::VideoThdAuto, 0xFFFF);
        frame.Set(s, SensorField::VideoSmooth, 0xFFFE);
        frame.Set(s, SensorField::Para9, 0x1234);
        frame.Set(s, SensorField::TeachValueUm, 0xFFFFFFFFU);
    }
    const ParameterFrame before = frame;
    SanitiseFrame(frame);
    EXPECT_EQ(frame, before);
}

TEST(SanitiseFrame, EvalModeNineIsShownAsMasterAndStaysSo) {
    ParameterFrame frame = ParameterFrame::StartValues();
    // 9 is above the EvalMode limit 5, so it becomes 1. The second pass shows that 1 is itself in
    // range.
    frame.Set(CommonField::EvalMode, 9);
    SanitiseFrame(frame);
    EXPECT_EQ(frame.Get(CommonField::EvalMode), 1U);
    SanitiseFrame(frame);
    EXPECT_EQ(frame.Get(CommonField::EvalMode), 1U);
}

TEST(SanitiseFrame, EvalEndOutOfRangeLeavesEvalBegin) {
    ParameterFrame frame = ParameterFrame::StartValues();
    frame.Set(Sensor::Slave, SensorField::EvalBeginPix, 3000);
    // The begin value 3000 is within 4096; only the end is replaced, and the begin is not moved in
    // relation to the new end.
    frame.Set(Sensor::Slave, SensorField::EvalEndPix, 5000);
    SanitiseFrame(frame);
    EXPECT_EQ(frame.Get(Sensor::Slave, SensorField::EvalEndPix), 4096U);
    EXPECT_EQ(frame.Get(Sensor::Slave, SensorField::EvalBeginPix), 3000U);
}

} // namespace
} // namespace korvo::params
