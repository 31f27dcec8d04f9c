#include "measure/eval_context.h"
#include "measure/video_x_scale.h"
#include "params/parameter_frame.h"
#include "support/measurement_frame_builder.h"
#include "touch/line_axis.h"
#include "touch/touch_result_set.h"
#include "touch/touch_value_display.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace korvo::touch {
namespace {

TEST(TouchLineAxis, ReachesTheLongerOfThePositionScaleAndTheSensorLine) {
    struct Case {
        const char* what;
        std::int16_t reported;
        LineAxis expected;
    };
    const std::vector<Case> cases{
        {"no count reported yet", 0, {1.0, 4096.0}},
        {"a count the reading left negative", -1, {1.0, 4096.0}},
        {"shortest line", 256, {1.0, 4096.0}},
        {"half the scale", 2048, {1.0, 4096.0}},
        {"the scale itself", 4096, {1.0, 4096.0}},
        {"a longer line keeps its length", 8192, {1.0, 8192.0}},
        {"longest known line", 16384, {1.0, 16384.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WholeLineAxis(c.reported), c.expected);
        EXPECT_EQ(WholeLineAxis(c.reported).LastPosition(), c.expected.last);
    }
}

// What the graphs draw along the line lies on the position scale for every pixel count a
// sensor may report: the video transfer's samples (each standing for the 32 positions from its
// own on) and the end of the evaluation window a frame may hold.
TEST(TouchLineAxis, HoldsTheVideoSamplesAndTheEvaluationWindowForEveryLine) {
    const measure::VideoXScale video = measure::FixedVideoXScale();
    const double step = video[1] - video[0];
    for (const std::int16_t reported :
         std::initializer_list<std::int16_t>{256, 512, 1024, 2048, 3072, 4096, 8192}) {
        SCOPED_TRACE(reported);
        const LineAxis axis = WholeLineAxis(reported);
        EXPECT_LE(axis.first, video.front() + 1);
        EXPECT_GE(axis.last, video.back() + step);
        EXPECT_GE(axis.last, static_cast<double>(params::kPixelCount));
    }
}

// The still simulator's SLAVE shadow at 2300 seen by a 2048-pixel sensor: the cursor stands at
// 2300 on the line the rule gives, not pinned to the sensor's last pixel.
TEST(TouchLineAxis, CursorBeyondTheSensorsPixelCountStaysWhereItIs) {
    measure::EvalContext limits;
    limits.EvalRangeUm = 12800;
    TouchResultSet set{.masterPos = 1800, .slavePos = 2300, .masterState = 0, .slaveState = 0};
    const TouchValueView v =
        ShowTouchValues(set, params::ParameterFrame::StartValues(), test::MakeMeasurementFrame({}),
                        limits, WholeLineAxis(2048).LastPosition());
    EXPECT_EQ(v.master.cursor.x, 1800.0);
    EXPECT_EQ(v.slave.cursor.x, 2300.0);
}

} // namespace
} // namespace korvo::touch
