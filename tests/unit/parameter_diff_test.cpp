/*
 * Checks CompareFrames, which lists the fields where two parameter frames differ, each entry
 * holding a key, a display name and both values as text. A table of cases starts both frames from
 * the start values, edits each through its own callback and compares the whole result vector.
 * Order therefore counts too, and the cases show PARA0 entries ahead of PARA1, and PARA1 ahead of
 * PARA2. A second test covers how operation modes are named. A third flips one bit in each byte of
 * the frame to show that every byte maps to exactly one listed field.
 */
#include "params/parameter_diff.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace korvo::params {
namespace {

using Edit = std::function<void(ParameterFrame&)>;

// One table row: a label for the failure trace, the edit applied to frame a, the edit applied to
// frame b, and the expected differences in order. In each entry, first is frame a's text and
// second is frame b's.
struct Case {
    const char* what;
    Edit first;
    Edit second;
    std::vector<FieldDifference> expected;
};

// Edit that leaves a frame at its start values, used for a side that stays unchanged.
void Keep(ParameterFrame&) {}

TEST(ParameterDiff, EachFieldInThePagesUnit) {
    // Micrometre fields are shown as millimetres with three decimals and read unsigned. The start
    // setpoint 10000 shows as 10.000 and 4294967295 as 4294967.295, while 1000 against 1001 still
    // shows as 1.000 against 1.001.
    const std::vector<Case> cases{
        {"equal sets", Keep, Keep, {}},
        {"millimetres with three decimals, the whole unsigned range",
         Keep,
         [](ParameterFrame& f) { f.Set(CommonField::SetpointUm, 4294967295U); },
         {{"PARA0/um-Setpoint", "Setpoint [mm]", "10.000", "4294967.295"}}},
        {"a single micrometre is seen",
         [](ParameterFrame& f) { f.Set(CommonField::UpperToleranceUm, 1000); },
         [](ParameterFrame& f) { f.Set(CommonField::UpperToleranceUm, 1001); },
         {{"PARA0/um-Upper-Tolerance", "Upper tolerance [mm]", "1.000", "1.001"}}},
        {"selectors by their item text",
         Keep,
         [](ParameterFrame& f) {
             // Each value set here matches a selector item, so its item text is shown. The start
             // values show as MASTER, ABSOLUTE, DIRECT and 115200, as the expected list gives.
             f.Set(CommonField::EvalMode, 5);
             f.Set(CommonField::MeasurementMode, 1);
             f.Set(CommonField::Polarity, 0);
             f.Set(CommonField::Rs232Baudrate, 1);
         },
         {{"PARA0/Eval-Mode", "Evaluation mode", "MASTER", "DIAM"},
          {"PARA0/Measurement-Mode", "Setpoint mode", "ABSOLUTE", "RELATIVE"},
          {"PARA0/Polarity", "Polarity", "DIRECT", "INVERSE"},
          {"PARA0/RS-232-Baudrate", "Sensor baud rate", "115200", "19200"}}},
        {"a value no selector item shows is given as its number",
         Keep,
         [](ParameterFrame& f) {
             // 7 for Eval-Mode and 65535 for Trigger-Mode match no item, so the number itself
             // stands in place of an item text.
             f.Set(CommonField::EvalMode, 7);
             f.Set(CommonField::TriggerMode, 65535);
         },
         {{"PARA0/Eval-Mode", "Evaluation mode", "MASTER", "7"},
          {"PARA0/Trigger-Mode", "Trigger mode", "NO USE", "65535"}}},
        {"the same field of both sensors is told apart",
         [](ParameterFrame& f) { f.Set(Sensor::Slave, SensorField::Power, 700); },
         [](ParameterFrame& f) {
             // Frame a has SLAVE Power at 700 and frame b has MASTER Power at 700. The same key
             // therefore differs on both sensors and gives two entries, PARA1 and PARA2, each name
             // prefixed by its sensor.
             f.Set(Sensor::Master, SensorField::Power, 700);
             f.Set(Sensor::Master, SensorField::VideoThdMode, 1);
             f.Set(Sensor::Slave, SensorField::TeachValueUm, 3201);
         },
         {{"PARA1/Power", "MASTER laser power", "500", "700"},
          {"PARA1/Video-Thd-Mode", "MASTER video-threshold mode", "FIX", "AUTO"},
          {"PARA2/Power", "SLAVE laser power", "700", "500"},
          {"PARA2/um-Teach-Value", "SLAVE teach value [mm]", "3.200", "3.201"}}},
        {"both thresholds are compared, whichever mode the page edits",
         Keep,
         [](ParameterFrame& f) { f.Set(Sensor::Master, SensorField::VideoThdAuto, 60); },
         {{"PARA1/Video-Thd-Auto", "MASTER video threshold AUTO [%]", "75", "60"}}},
        {"reserved words are listed as raw numbers",
         [](ParameterFrame& f) { f.Set(CommonField::Rs232Mode, 3); },
         [](ParameterFrame& f) { f.Set(Sensor::Slave, SensorField::Para9, 0xBEEF); },
         {{"PARA0/RS-232-Mode", "RS-232 mode (reserved, on no page)", "3", "0"},
          {"PARA2/Para9", "SLAVE Para9 (reserved, on no page)", "0", "48879"}}},
        {"a difference in the high byte of a word",
         [](ParameterFrame& f) { f.Set(Sensor::Master, SensorField::EvalEndPix, 0x0010); },
         [](ParameterFrame& f) { f.Set(Sensor::Master, SensorField::EvalEndPix, 0x0110); },
         {{"PARA1/Eval-End [pix]", "MASTER evaluation end [pix]", "16", "272"}}},
    };
    // Both frames start from the start values, so only the fields edited by the row can differ.
    // SCOPED_TRACE tags any failure with the row's label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterFrame a = ParameterFrame::StartValues();
        ParameterFrame b = ParameterFrame::StartValues();
        c.first(a);
        c.second(b);
        EXPECT_EQ(CompareFrames(a, b), c.expected);
    }
}

// With no names passed, operation modes show as "MODE n". Passing OperationModeNames maps 0 and 1
// to the given texts, and the entry name carries the sensor prefix.
TEST(ParameterDiff, OperationModesTakeTheNamesOfTheSensorFamily) {
    ParameterFrame a = ParameterFrame::StartValues();
    ParameterFrame b = a;
    b.Set(Sensor::Slave, SensorField::OperationMode, 1);
    const auto neutral = CompareFrames(a, b);
    ASSERT_EQ(neutral.size(), 1U);
    EXPECT_EQ(neutral[0].first, "MODE 0");
    EXPECT_EQ(neutral[0].second, "MODE 1");
    const auto named = CompareFrames(a, b, OperationModeNames{"LOW GAIN", "HIGH GAIN"});
    ASSERT_EQ(named.size(), 1U);
    EXPECT_EQ(named[0].name, "SLAVE operation mode");
    EXPECT_EQ(named[0].first, "LOW GAIN");
    EXPECT_EQ(named[0].second, "HIGH GAIN");
}

// No byte of the 80 escapes the comparison, and every byte belongs to exactly one field.
TEST(ParameterDiff, EveryByteOfTheFrameBelongsToOneListedField) {
    std::set<std::string> keys;
    // Flipping the top bit of one byte at a time must give exactly one difference whose two texts
    // differ. Collecting the keys over all offsets then shows how many fields cover the frame.
    for (std::size_t offset = 0; offset < ParameterFrame::kSize; ++offset) {
        SCOPED_TRACE(offset);
        const ParameterFrame a = ParameterFrame::StartValues();
        ParameterFrame b = a;
        b.bytes()[offset] ^= 0x80;
        const auto differences = CompareFrames(a, b);
        ASSERT_EQ(differences.size(), 1U);
        EXPECT_NE(differences[0].first, differences[0].second);
        keys.insert(differences[0].key);
    }
    // 35 distinct keys over all 80 bytes: no byte is left uncompared, and none is shared by two
    // fields.
    EXPECT_EQ(keys.size(), 35U) << "one key per field of the parameter file";
}

} // namespace
} // namespace korvo::params
