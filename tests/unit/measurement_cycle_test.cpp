// The one transfer cycle of the panel and korvo-ctl monitor against a scripted sensor: the
// records it hands to the plant are those the monitor printed when it evaluated on its own, the
// lamp judges with the previous cycle's limits before they follow the tolerance word, and a
// failed exchange ends the cycle with the link's failure and one link-lost event.
#include "cycle/measurement_cycle.h"
#include "measure/show_measurement.h"
#include "measure/strip_chart.h"
#include "plant/measurement_record.h"
#include "support/link_harness.h"
#include "support/measurement_frame_builder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::cycle {
namespace {

using params::CommonField;
using test::MakeMeasurementFrame;
using test::MeasurementFields;
using testing::LinkHarness;
using testing::SensorReply;

// Start of the test clock in milliseconds; each reading moves it on by one, so record times and
// the link-lost event time can be checked exactly.
constexpr std::int64_t kStartMs = 1797483599000;

// One Event call as the sink received it.
struct RecordedEvent {
    std::int64_t timeMs = 0;
    plant::LinkEvent event = plant::LinkEvent::LinkLost;
    std::string message;
};

// Keeps each measurement as its JSON line and each event as it arrived, so tests compare exactly
// what the cycle published, in order.
class RecordingSink final : public plant::RecordSink {
  public:
    void Measurement(const plant::MeasurementRecord& record) override {
        lines.push_back(plant::MeasurementJson(record));
    }
    void Event(std::int64_t timeMs, plant::LinkEvent event, std::string_view message) override {
        // The message is copied because a string_view may refer to storage that ends with the
        // call.
        events.push_back({timeMs, event, std::string(message)});
    }

    std::vector<std::string> lines;
    std::vector<RecordedEvent> events;
};

// What a caller of the cycle holds: the link to the scripted sensor, the frame and records, the
// carried state, and a clock that moves one millisecond per reading.
struct CycleBench {
    // The harness speaks over the chosen transport; failure texts differ between RS-232 and TCP.
    explicit CycleBench(base::CommType type = base::CommType::Rs232) : harness(type) {}

    // The tests read eval, measurement and the chart after Measure, so the cycle is expected to
    // write into these bench members; the chart pointers are set only for the panel variant.
    MeasurementCycle Cycle(bool keepsChart) {
        CycleState state{.frame = frame,
                         .masterRecord = master,
                         .slaveRecord = slave,
                         .measurement = measurement,
                         .eval = eval};
        if (keepsChart) {
            state.chart = &chart;
            state.chartTimes = &chartTimes;
        }
        // The clock returns the current value and then moves it on, so the first reading is
        // kStartMs, the next one kStartMs + 1.
        return MeasurementCycle(state, sink, [this] { return nowMs++; });
    }

    void ReplyMeasurement(const MeasurementFields& fields) {
        // Queues a reply to order 8, the measurement order, as the failure cases' "order 8" texts
        // show.
        harness.Reply(SensorReply(8, 0, MakeMeasurementFrame(fields).bytes()));
    }

    LinkHarness harness;
    params::ParameterFrame frame = params::ParameterFrame::StartValues();
    calib::CalibrationRecord master = calib::CalibrationRecord::StartValues();
    calib::CalibrationRecord slave = calib::CalibrationRecord::StartValues();
    measure::MeasurementFrame measurement;
    measure::EvalContext eval;
    measure::ChartHistory chart;
    measure::ChartPointTimes chartTimes;
    RecordingSink sink;
    std::int64_t nowMs = kStartMs;
};

// What korvo-ctl monitor did with each reply before the cycle was one step: the time, the
// evaluation, the record against the lamp's limits, then the limits after the tolerance word.
std::string MonitorLineBefore(std::int64_t timeMs, const params::ParameterFrame& frame,
                              measure::MeasurementFrame meas, measure::EvalContext& eval,
                              const calib::CalibrationRecord& master,
                              const calib::CalibrationRecord& slave) {
    // Evaluates first, builds the record from the evaluated frame against the limits the lamp
    // used, and only then moves the limits by the tolerance word, so the returned line carries the
    // limits from before the update.
    measure::ShowMeasurement(frame, meas, eval);
    const std::string json =
        plant::MeasurementJson(plant::MakeMeasurementRecord(timeMs, meas, eval));
    measure::UpdateLimits(eval, frame.Get(CommonField::EvalMode), frame, meas.HwToleranceWord(),
                          master, slave);
    return json;
}

// One record scenario: the evaluation, analogue-output and hardware modes written into the frame,
// and the replies queued for the cycle.
struct RecordCase {
    const char* name;
    std::uint32_t evalMode;
    std::uint32_t analogOutMode;
    std::uint32_t hardwareMode; // 1: the limits come from the sensor's tolerance word
    std::vector<MeasurementFields> replies;
};

// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

// The last case repeats the word 200, so the records show both the lag of one cycle and the limits
// settling once the word stops changing.
const RecordCase kRecordCases[] = {
    {"MasterValueAcrossTheLimits",
     1,
     0,
     0,
     {{.masterPos = 1500, .measValueUm = 10500, .value28Um = 4321},
      {.masterPos = 1510, .measValueUm = 11001, .masterStatus = 1},
      {.masterPos = 1490, .measValueUm = 8999, .value32Um = 8765}}},
    {"HoldValueAFollowsTheAnalogueOutput",
     2,
     1,
     0,
     {{.measValueUm = 10000, .holdValueAUm = 12500, .holdValueBUm = 7000},
      {.measValueUm = 10000, .holdValueAUm = 9500, .holdValueBUm = 7000}}},
    {"HoldValueBFollowsTheAnalogueOutput",
     2,
     2,
     0,
     {{.measValueUm = 10000, .holdValueAUm = 12500, .holdValueBUm = 7000},
      {.measValueUm = 10000, .holdValueAUm = 12500, .holdValueBUm = 10200}}},
    {"CenterLimitsTheCombinedPosition",
     3,
     0,
     0,
     {{.masterPos = 1200, .slavePos = 2300, .combinedPos = 3900, .measValueUm = 10100},
      {.masterPos = 1000, .slavePos = 3000, .combinedPos = 4000, .measValueUm = 9900}}},
    {"ToleranceWordMovesTheLimitsBetweenCycles",
     1,
     0,
     1,
     {{.measValueUm = 10500, .hwToleranceWord = 100},
      {.measValueUm = 10500, .hwToleranceWord = 20},
      {.measValueUm = 10500, .hwToleranceWord = 200},
      {.measValueUm = 10500, .hwToleranceWord = 200}}},
};

class CycleRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CycleRecords, AreThoseTheMonitorPrintedForTheSameReplies) {
    const RecordCase& c = GetParam();
    // Each case runs twice on a fresh bench, once without a chart as the monitor runs and once
    // with one as the panel runs; the records must be the same, so keeping the chart must not
    // change the evaluation.
    for (const bool keepsChart : {false, true}) {
        CycleBench bench;
        bench.frame.Set(CommonField::EvalMode, c.evalMode);
        bench.frame.Set(CommonField::AnalogOutMode, c.analogOutMode);
        bench.frame.Set(CommonField::HardwareMode, c.hardwareMode);
        // Set before the copy so the monitor replay and the cycle start from the same evaluation
        // state.
        bench.eval.EvalRangeUm = 20480;
        measure::EvalContext monitorEval = bench.eval;
        std::vector<std::string> expected;
        std::int64_t timeMs = kStartMs;
        // All replies are queued first, and the expected lines use the same time steps the bench
        // clock will give.
        for (const MeasurementFields& reply : c.replies) {
            bench.ReplyMeasurement(reply);
            expected.push_back(MonitorLineBefore(timeMs++, bench.frame, MakeMeasurementFrame(reply),
                                                 monitorEval, bench.master, bench.slave));
        }
        MeasurementCycle cycle = bench.Cycle(keepsChart);
        for (std::size_t i = 0; i < c.replies.size(); ++i) {
            // One Measure call per queued reply, each reading the next reply in turn.
            const CycleResult result = cycle.Measure(bench.harness.link);
            ASSERT_TRUE(result.Ok()) << "reply " << i;
        }
        EXPECT_EQ(bench.sink.lines, expected) << (keepsChart ? "panel" : "monitor");
        // Equal final evaluation state shows the cycle also moved the limits after every reply, as
        // the monitor did.
        EXPECT_EQ(bench.eval, monitorEval) << (keepsChart ? "panel" : "monitor");
        EXPECT_TRUE(bench.sink.events.empty());
    }
}

// Test names come from the case names, so a failure reads by scenario.
INSTANTIATE_TEST_SUITE_P(MeasurementCycle, CycleRecords, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Setpoint 10 mm, 1 mm either side (the start values), MASTER mode; the carried limits start at
// zero as they are before the first limits update.
TEST(MeasurementCycle, TheLampJudgesWithThePreviousCyclesLimits) {
    // Trace: the first cycle judges 10.500 mm against limits of 0, so the lamp says "above"; the
    // limits then become 11.000 and 9.000 from the start values, and the second cycle judges the
    // same value "in".
    CycleBench bench;
    bench.frame.Set(CommonField::EvalMode, 1);
    bench.frame.Set(CommonField::HardwareMode, 0);
    MeasurementCycle cycle = bench.Cycle(true);
    for (int i = 0; i < 2; ++i) {
        bench.ReplyMeasurement({.masterPos = 1500,
                                .slavePos = 2500,
                                .combinedPos = 4000,
                                .measValueUm = 10500,
                                .value28Um = 7001});
    }
    const CycleResult first = cycle.Measure(bench.harness.link);
    const CycleResult second = cycle.Measure(bench.harness.link);
    ASSERT_TRUE(first.Ok() && second.Ok());
    // master_mm 7.001 comes from value28Um 7001; slave_mm is 0.000 because no value32Um is given.
    const char* const kFields = ",\"master_mm\":7.001,\"slave_mm\":0.000,\"master_pos\":1500,"
                                "\"slave_pos\":2500,\"combined_pos\":4000,\"master_state\":0,"
                                "\"slave_state\":0}";
    const std::vector<std::string> expected = {
        std::string("{\"time\":\"2026-12-17T04:59:59.000Z\",\"value_mm\":10.500,\"tolerance\":"
                    "\"above\",\"upper_limit_mm\":0.000,\"lower_limit_mm\":0.000") +
            kFields,
        std::string("{\"time\":\"2026-12-17T04:59:59.001Z\",\"value_mm\":10.500,\"tolerance\":"
                    "\"in\",\"upper_limit_mm\":11.000,\"lower_limit_mm\":9.000") +
            kFields,
    };
    EXPECT_EQ(bench.sink.lines, expected);
    // The statistics take the value against the limits the lamp used.
    EXPECT_EQ(first.valueUm, 10500);
    EXPECT_EQ(first.lampLimits.UpperLimitUm, 0);
    EXPECT_EQ(second.lampLimits.UpperLimitUm, 11000);
    EXPECT_EQ(second.lampLimits.LowerLimitUm, 9000);
    EXPECT_EQ(second.kind, CycleKind::Measurement);
}

// With analogue output 1 the value is the hold value A, 10750, not the measured 10000, and that
// value is charted.
TEST(MeasurementCycle, AMeasurementCycleChartsItsValueWithItsTime) {
    CycleBench bench;
    bench.frame.Set(CommonField::EvalMode, 1);
    bench.frame.Set(CommonField::AnalogOutMode, 1);
    bench.ReplyMeasurement({.masterPos = 1500, .measValueUm = 10000, .holdValueAUm = 10750});
    const CycleResult result = bench.Cycle(true).Measure(bench.harness.link);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.valueUm, 10750);
    const measure::ChartPoint newest =
        measure::MakeChartPoint(measure::SampleOf(bench.frame, bench.measurement), bench.eval);
    for (std::size_t trace = 0; trace < measure::kChartTraces; ++trace) {
        // The newest point sits in the chart's last column and must equal a point rebuilt from the
        // frame and evaluation the cycle left behind.
        EXPECT_EQ(bench.chart.At(measure::kChartPoints - 1, trace), newest[trace]) << trace;
    }
    // One reading, so its time is the first clock value.
    EXPECT_EQ(bench.chartTimes.times().back(), kStartMs);
}

TEST(MeasurementCycle, AVideoCycleEvaluatesButLeavesLimitsAndChart) {
    CycleBench bench;
    bench.frame.Set(CommonField::EvalMode, 1);
    bench.ReplyMeasurement({.masterPos = 1500, .measValueUm = 10500});
    // Casting wraps i * 7 to a byte, giving a pattern of varied values over the whole video frame.
    std::vector<std::uint8_t> signals(measure::VideoFrame::kSize);
    for (std::size_t i = 0; i < signals.size(); ++i) {
        signals[i] = static_cast<std::uint8_t>(i * 7);
    }
    // Order 9 carries the video signals after the order-8 measurement reply.
    bench.harness.Reply(SensorReply(9, 0, signals));
    const measure::EvalContext before = bench.eval;
    measure::VideoFrame video;
    const CycleResult result = bench.Cycle(true).MeasureWithVideo(bench.harness.link, video);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.kind, CycleKind::Video);
    EXPECT_TRUE(std::equal(signals.begin(), signals.end(), video.bytes().begin()));
    // The video cycle still publishes its one measurement record, but does not move the limits,
    // the chart or the chart times.
    EXPECT_EQ(bench.sink.lines.size(), 1U);
    EXPECT_EQ(bench.eval, before);
    EXPECT_EQ(bench.chart.values(), measure::ChartHistory{}.values());
    EXPECT_EQ(bench.chartTimes.times().back(), 0);
}

// One failure scenario: the transport, whether the video step runs, the replies arranged before
// the cycle, and the cause, order and event text expected.
struct FailureCase {
    const char* name;
    base::CommType type;
    bool video;
    std::function<void(CycleBench&)> arrange;
    link::FailureCause cause;
    std::uint8_t order;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Nothing queued makes the sensor time out, code 25 is an error reply, and 59 or 100 bytes make a
// reply too short; the message prefix follows the transport, not the cause.
const FailureCase kFailureCases[] = {
    {"SilentSensorOnRs232", base::CommType::Rs232, false, [](CycleBench&) {},
     link::FailureCause::NoReply, 8,
     "link lost: Timeout RS232-Line! (no reply within the time-out (order 8))"},
    {"ErrorReplyOverTcp", base::CommType::Tcp, false,
     [](CycleBench& b) { b.harness.Reply(testing::ErrorReplyFrame(25)); },
     link::FailureCause::ErrorReply, 8,
     "link lost: TCP-Server-error! (error reply, code 25 (order 8))"},
    {"ShortMeasurementReply", base::CommType::Rs232, false,
     [](CycleBench& b) { b.harness.Reply(SensorReply(8, 0, testing::Pattern(59))); },
     link::FailureCause::ShortReply, 8,
     "link lost: Timeout RS232-Line! (reply too short (order 8))"},
    {"VideoSilentAfterAGoodMeasurement", base::CommType::Rs232, true,
     [](CycleBench& b) { b.ReplyMeasurement({.measValueUm = 10500}); }, link::FailureCause::NoReply,
     9, "link lost: Timeout RS232-Line! (no reply within the time-out (order 9))"},
    {"ShortVideoReplyOverTcp", base::CommType::Tcp, true,
     [](CycleBench& b) {
         // The measurement succeeds, so the failure is pinned on the video order 9.
         b.ReplyMeasurement({.measValueUm = 10500});
         b.harness.Reply(SensorReply(9, 0, testing::Pattern(100)));
     },
     link::FailureCause::ShortReply, 9, "link lost: TCP-Server-error! (reply too short (order 9))"},
};

class CycleFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CycleFailures, GiveTheLinksFailureAndOneLinkLostEvent) {
    const FailureCase& c = GetParam();
    CycleBench bench(c.type);
    c.arrange(bench);
    const measure::EvalContext before = bench.eval;
    measure::VideoFrame video;
    MeasurementCycle cycle = bench.Cycle(true);
    const CycleResult result = c.video ? cycle.MeasureWithVideo(bench.harness.link, video)
                                       : cycle.Measure(bench.harness.link);
    // A failed cycle reports the link's failure cause and the order that failed.
    EXPECT_EQ(result.outcome, CycleOutcome::Failed);
    EXPECT_EQ(result.failure.cause, c.cause);
    EXPECT_EQ(result.failure.order, c.order);
    // Even when the measurement succeeded before a video failure, no record is published.
    EXPECT_TRUE(bench.sink.lines.empty());
    ASSERT_EQ(bench.sink.events.size(), 1U);
    EXPECT_EQ(bench.sink.events[0].event, plant::LinkEvent::LinkLost);
    EXPECT_EQ(bench.sink.events[0].message, c.message);
    // The event text is the same one LinkLostMessage builds from the link's state.
    EXPECT_EQ(bench.sink.events[0].message, LinkLostMessage(bench.harness.link));
    // The event carries the first clock reading.
    EXPECT_EQ(bench.sink.events[0].timeMs, kStartMs);
    // A failure leaves the evaluation and the chart as they were.
    EXPECT_EQ(bench.eval, before);
    EXPECT_EQ(bench.chart.values(), measure::ChartHistory{}.values());
}

INSTANTIATE_TEST_SUITE_P(MeasurementCycle, CycleFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A close of the program ends the wait; no link was lost.
TEST(MeasurementCycle, AQuitDuringTheWaitPublishesNothing) {
    CycleBench bench;
    // The wait hook requests a quit while the transport waits for the delayed reply, so the wait
    // ends before the reply arrives.
    bench.harness.transport.onWait = [&bench] { bench.harness.link.RequestQuit(); };
    bench.harness.Reply(SensorReply(8, 0, MakeMeasurementFrame({.measValueUm = 10500}).bytes()),
                        1.0);
    const CycleResult result = bench.Cycle(false).Measure(bench.harness.link);
    // A quit is its own outcome and publishes neither a record nor a link-lost event.
    EXPECT_EQ(result.outcome, CycleOutcome::Quit);
    EXPECT_TRUE(bench.sink.events.empty());
    EXPECT_TRUE(bench.sink.lines.empty());
}

} // namespace
} // namespace korvo::cycle
