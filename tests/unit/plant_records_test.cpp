// Records an unattended run sends to the plant: times, millimetre texts, the tolerance word,
// the identity rule and the back-off schedule.
#include "base/byte_order.h"
#include "plant/device_identity.h"
#include "plant/journal_line.h"
#include "plant/json_text.h"
#include "plant/measurement_record.h"
#include "plant/plant_messages.h"
#include "plant/reconnect_backoff.h"
#include "plant/utc_time_text.h"

#include <gtest/gtest.h>

namespace korvo::plant {
namespace {

// Times before the epoch must be floored, not truncated toward zero: -1 ms gives millisecond 999
// of the last second of the previous day.
TEST(PlantRecords, UtcTimeTextKeepsMillisecondsAndCalendar) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1, "1970-01-01T00:00:00.001Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"}, // leap day of a century year
        {1797483599999, "2026-12-17T04:59:59.999Z"},
        {4102444800000, "2100-01-01T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtcTimeText(c.ms), c.text) << c.ms;
    }
}

// Each text has exactly three decimals taken from whole micrometres. Negative values keep a
// leading zero, so -999 gives "-0.999". The INT64_MIN case has a magnitude no int64 can hold, and
// it must still print in full.
TEST(PlantRecords, MillimetreTextIsExactMicrometres) {
    const struct {
        std::int64_t um;
        const char* text;
    } cases[] = {
        {0, "0.000"},
        {1, "0.001"},
        {-1, "-0.001"},
        {-999, "-0.999"},
        {12345, "12.345"},
        {-12345, "-12.345"},
        {4294967295, "4294967.295"},
        {INT32_MIN, "-2147483.648"},
        {INT64_MIN, "-9223372036854775.808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MillimetreText(c.um), c.text) << c.um;
    }
}

TEST(PlantRecords, JsonStringEscapesQuotesBackslashesAndControlBytes) {
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\u000a\\u0001\"");
    EXPECT_EQ(JsonString(""), "\"\"");
}

// Only the value is set; all other fields keep the frame's defaults.
measure::MeasurementFrame FrameWithValue(std::int32_t valueUm) {
    measure::MeasurementFrame meas;
    meas.SetMeasValueUm(valueUm);
    return meas;
}

TEST(PlantRecords, ToleranceWordFollowsTheLampsRule) {
    measure::EvalContext limits;
    limits.UpperLimitUm = 11000;
    limits.LowerLimitUm = 9000;
    const struct {
        std::int32_t valueUm;
        const char* word;
    } cases[] = {{11000, "in"}, {11001, "above"}, {9000, "in"}, {8999, "below"}, {10000, "in"}};
    for (const auto& c : cases) {
        const MeasurementRecord record =
            MakeMeasurementRecord(0, FrameWithValue(c.valueUm), limits);
        EXPECT_EQ(ToleranceWord(record.tolerance), c.word) << c.valueUm;
    }
}

TEST(PlantRecords, MeasurementJsonCarriesEveryFieldOfTheFrame) {
    measure::MeasurementFrame meas;
    auto& b = meas.bytes();
    // Each field is written at its byte offset with a distinct value, so a field read from the
    // wrong place would show in the text.
    WriteU16(&b[0], 1200);                              // MASTER position
    WriteU16(&b[2], 2300);                              // SLAVE position
    WriteU16(&b[4], 3500);                              // combined
    // -2500 is stored as its unsigned 32-bit pattern and must come back signed as -2.500. That is
    // below the lower limit -1.000, hence "below".
    WriteU32(&b[8], static_cast<std::uint32_t>(-2500)); // value
    WriteU16(&b[12], 1);                                // MASTER state
    WriteU16(&b[14], 2);                                // SLAVE state
    WriteU32(&b[28], 7001);                             // MA
    WriteU32(&b[32], static_cast<std::uint32_t>(-40));  // SL
    measure::EvalContext limits;
    limits.UpperLimitUm = 1000;
    limits.LowerLimitUm = -1000;
    EXPECT_EQ(MeasurementJson(MakeMeasurementRecord(1797483599999, meas, limits)),
              "{\"time\":\"2026-12-17T04:59:59.999Z\",\"value_mm\":-2.500,\"tolerance\":"
              "\"below\",\"upper_limit_mm\":1.000,\"lower_limit_mm\":-1.000,\"master_mm\":7.001,"
              "\"slave_mm\":-0.040,\"master_pos\":1200,\"slave_pos\":2300,\"combined_pos\":3500,"
              "\"master_state\":1,\"slave_state\":2}");
}

TEST(PlantRecords, BackoffGrowsThenStaysAtTheCap) {
    // The delay starts at 250 ms and doubles per attempt: attempt 7 would give 32000, so it is
    // held at the 30000 cap.
    const BackoffSchedule schedule{250, 30000};
    const std::int64_t expected[] = {250, 500, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (int attempt = 0; attempt < 9; ++attempt) {
        EXPECT_EQ(BackoffDelayMs(schedule, attempt), expected[attempt]) << attempt;
    }
    // Far beyond the cap the doubling must not overflow into a short or negative wait.
    EXPECT_EQ(BackoffDelayMs(schedule, 1000000), 30000);
    // A first delay already above the cap yields the cap at attempt 0.
    EXPECT_EQ(BackoffDelayMs(BackoffSchedule{5000, 1000}, 0), 1000);
}

TEST(PlantRecords, IdentityDifferenceNamesWhatChanged) {
    // The three-field form compares firmware text, family and model. The difference names each
    // changed field in that order, joined by ", ", and is empty when nothing changed.
    const DeviceIdentity first{"KORVO-DX-8-HUB7-3Q.4   X", 402058, 801726};
    const struct {
        DeviceIdentity now;
        const char* difference;
    } cases[] = {
        {first, ""},
        {{"KORVO-DX-6-HUB7-3Q.4   X", 402058, 801726},
         "firmware text was \"KORVO-DX-8-HUB7-3Q.4   X\", now \"KORVO-DX-6-HUB7-3Q.4   X\""},
        {{first.firmwareText, 402059, 801726}, "family was 402058, now 402059"},
        {{first.firmwareText, 402058, 10080}, "model was 801726, now 10080"},
        {{"B", 104, 1},
         "firmware text was \"KORVO-DX-8-HUB7-3Q.4   X\", now \"B\", family was "
         "402058, now 104, model was 801726, now 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdentityDifference(first, c.now), c.difference);
        // Equality must agree with an empty difference.
        EXPECT_EQ(first == c.now, std::string(c.difference).empty());
    }
}

TEST(PlantRecords, IdentityComparesWhatTheDesignationLeavesOut) {
    // The six-field form adds the raw firmware text, firmware version and pixel count. The version
    // counts hundredths, so 405 is shown as 4.05 and 400 as 4.00.
    const DeviceIdentity first{"KORVO-DX-8-HUB7-3Q.V4   2014-10-17",     402058, 801726,
                               "KORVO-DX-8-HUB7-3Q.V4.05 2014-10-17 MS", 405,    4096};
    // Copies first and applies one change, so each case differs only where its lambda says.
    const auto with = [&first](auto change) {
        DeviceIdentity now = first;
        change(now);
        return now;
    };
    const struct {
        DeviceIdentity now;
        const char* difference;
    } cases[] = {
        {first, ""},
        // The same designation from another firmware build.
        {with([](DeviceIdentity& d) { d.rawFirmware = "KORVO-DX-8-HUB7-3Q.V4.09 2014-10-17 MS"; }),
         "firmware text was \"KORVO-DX-8-HUB7-3Q.V4.05 2014-10-17 MS\", now "
         "\"KORVO-DX-8-HUB7-3Q.V4.09 2014-10-17 MS\""},
        {with([](DeviceIdentity& d) { d.firmwareVersion = 409; }),
         "firmware version was 4.05, now 4.09"},
        {with([](DeviceIdentity& d) { d.pixelCount = 2048; }), "pixel count was 4096, now 2048"},
        {with([](DeviceIdentity& d) {
             d.firmwareVersion = 400;
             d.pixelCount = 1024;
         }),
         "firmware version was 4.05, now 4.00, pixel count was 4096, now 1024"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdentityDifference(first, c.now), c.difference);
        EXPECT_EQ(first == c.now, std::string(c.difference).empty());
    }
    // FirmwareTextDiffers looks only at the firmware texts. A new version number alone, as in
    // cases[2], does not count, while a new raw text, as in cases[1], does.
    EXPECT_FALSE(FirmwareTextDiffers(first, cases[2].now));
    EXPECT_TRUE(FirmwareTextDiffers(first, cases[1].now));
}

TEST(PlantRecords, IdentityOfTheCheckedDevice) {
    link::DeviceState device;
    const std::string sent = "KORVO-DX-8-HUB7-3Q.V4.09 2014-10-17 MS";
    // The expected rawFirmware equals sent, so IdentityOf must stop at the end of the text, not at
    // the end of the buffer.
    std::copy(sent.begin(), sent.end(), device.firmwareRawText.begin());
    // What follows the text's end is no part of it.
    device.firmwareRawText[sent.size() + 1] = 'x';
    device.firmwareText = "KORVO-DX-8-HUB7-3Q.V4   2014-10-17";
    auto& hw = device.hardwareInfo.bytes();
    // Family and model are 32-bit fields at offsets 0 and 4, and the firmware version is 16-bit at
    // offset 10. The pixel count goes through its own setter.
    korvo::WriteU32(&hw[0], 402058);
    korvo::WriteU32(&hw[4], 801726);
    korvo::WriteU16(&hw[10], 409);
    device.hardwareInfo.SetPixelCount(2048);
    const DeviceIdentity identity = IdentityOf(device);
    EXPECT_EQ(identity, (DeviceIdentity{"KORVO-DX-8-HUB7-3Q.V4   2014-10-17", 402058, 801726, sent,
                                        409, 2048}));
}

TEST(PlantRecords, StatusAndEventPayloads) {
    // The firmware text goes through JSON escaping, so its quotes come out as \".
    EXPECT_EQ(OnlineStatusJson({"KORVO \"8\"", 402058, 801726}),
              "{\"status\":\"online\",\"firmware\":\"KORVO \\\"8\\\"\",\"family\":402058,"
              "\"model\":801726}");
    EXPECT_EQ(OfflineStatusJson(), "{\"status\":\"offline\"}");
    EXPECT_EQ(LinkEventJson(0, LinkEvent::LinkLost, "TIMEOUT!"),
              "{\"time\":\"1970-01-01T00:00:00.000Z\",\"event\":\"link-lost\",\"message\":"
              "\"TIMEOUT!\"}");
    // An empty message still gives an empty "message" field rather than dropping the key.
    EXPECT_EQ(LinkEventJson(0, LinkEvent::Reconnected, ""),
              "{\"time\":\"1970-01-01T00:00:00.000Z\",\"event\":\"reconnected\",\"message\":\"\"}");
    // Only the event's name is checked for this kind.
    EXPECT_NE(LinkEventJson(0, LinkEvent::AnotherDevice, "").find("\"event\":\"another-device\""),
              std::string::npos);
}

TEST(PlantRecords, TopicsAndPrefixes) {
    const struct {
        const char* prefix;
        const char* measurement;
        bool usable;
    } cases[] = {
        {"plant/line4/korvo", "plant/line4/korvo/measurement", true},
        {"plant/line4/", "plant/line4/measurement", true},
        {"line+4", "line+4/measurement", false},
        {"plant/#", "plant/#/measurement", false},
        {"", "/measurement", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TopicsFor(c.prefix).measurement, c.measurement);
        EXPECT_EQ(TopicPrefixProblem(c.prefix).empty(), c.usable) << c.prefix;
    }
    EXPECT_EQ(TopicsFor("a").status, "a/status");
    EXPECT_EQ(TopicsFor("a").event, "a/event");
}

TEST(PlantRecords, PrefixesABrokerWouldRefuseOrMisreadAreRefused) {
    // Sized so that the prefix plus "/measurement" is exactly 65535 bytes; one byte more must be
    // called too long.
    const std::string longest(65535 - std::string("/measurement").size(), 'a');
    // The refused cases fall into groups: control bytes, including DEL and a two-byte C1 control;
    // malformed or out-of-range UTF-8; a leading '$'; and blanks at either end. A '$' or a blank
    // inside the prefix is accepted.
    const struct {
        std::string prefix;
        const char* says; // part of the problem; nullptr: usable
    } cases[] = {
        {"plant/\x01line", "control character"},
        {"plant/line\x7f", "control character"},
        {"plant/\xc2\x85line", "control character"},
        {"plant/\nline", "control character"},
        {"plant/\xff", "UTF-8"},
        {"plant/\xc3", "UTF-8"},
        {"plant/\xc0\xaf", "UTF-8"},
        {"plant/\xed\xa0\x80", "UTF-8"},
        {"plant/\xf4\x90\x80\x80", "UTF-8"},
        {"$SYS/korvo", "$"},
        {"$plant", "$"},
        {" plant/line4", "blank"},
        {"plant/line4 ", "blank"},
        {longest + "a", "too long"},
        {longest, nullptr},
        {"werk/l\xc3\xa4nge/\xe2\x82\xac/\xf0\x9f\x8f\xad", nullptr},
        {"plant/line 4", nullptr},
        {"plant$/line4", nullptr},
    };
    for (const auto& c : cases) {
        const std::string problem = TopicPrefixProblem(c.prefix);
        // Only the first 40 bytes are shown, so the long case does not flood the failure message.
        const std::string shown = c.prefix.substr(0, 40);
        if (c.says == nullptr) {
            EXPECT_EQ(problem, "") << shown;
        } else {
            // Only a key part of the problem text is matched, so the rest of its wording may
            // change.
            EXPECT_NE(problem.find(c.says), std::string::npos) << shown << ": " << problem;
        }
    }
}

TEST(PlantRecords, JournalLineIsOneEntryWithItsPriority) {
    // The priority number comes first in angle brackets, 3 for Error and 6 for Info. Inner line
    // breaks become one space and trailing ones are dropped, so "a\nb\r\n" becomes "a b" and the
    // entry stays on one line.
    EXPECT_EQ(JournalLine(JournalPriority::Error, "korvo-ctl monitor", "TIMEOUT!\n"),
              "<3>korvo-ctl monitor: TIMEOUT!");
    EXPECT_EQ(JournalLine(JournalPriority::Info, "t", "a\nb\r\n"), "<6>t: a b");
}

} // namespace
} // namespace korvo::plant
