/*
 * Tests checks of what the XFLASH holds against what was meant to be written. CompareFlashedTable
 * checks one sensor's half of a table, and CompareRecords checks a record field by field.
 * VerifyReport collects both into a summary and detail lines. Further tests cover the page
 * progress texts, ReadLinearisationTables reading the eight table pages back with order 183, and
 * the progress events that WriteLinearisationTables gives before each step.
 */
#include "calib/calibration_transfer.h"
#include "calib/calibration_verify.h"
#include "calib/page_progress.h"
#include "support/link_harness.h"
#include "support/sent_request.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::calib {
namespace {

using params::Sensor;
using testing::DecodeRequests;
using testing::LinkHarness;
using testing::SensorReply;

// Entry i is i * step cut to 16 bits, so neighbouring entries differ and a changed entry is easy
// to spot; Ramp(3) ends at 6141.
LinearisationTable Ramp(std::uint16_t step) {
    LinearisationTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = static_cast<std::uint16_t>(i * step);
    }
    return t;
}

// Worked case: entry 1541 lies on page 2 + 1541 / 256 = 8 and at address 0x1200 + 1541 = 0x1805,
// so the address moves by one per entry. The first difference reported is the lowest changed
// index, whatever the order of changed. count covers every differing entry in that sensor's half.
TEST(CompareFlashedTable, NamesTheFirstDifferingPageEntryAndAddressAndCountsAll) {
    struct Case {
        Sensor sensor;
        std::vector<std::size_t> changed;
        std::size_t entry;
        int page;
        std::uint16_t address;
        std::size_t count;
    };
    const Case cases[] = {
        {Sensor::Master, {0}, 0, 2, 0x1200, 1},
        {Sensor::Master, {700, 300, 1023}, 300, 3, 0x132C, 3},
        {Sensor::Master, {255, 256}, 255, 2, 0x12FF, 2},
        {Sensor::Slave, {1024}, 1024, 6, 0x1600, 1},
        {Sensor::Slave, {2047, 1541}, 1541, 8, 0x1805, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const LinearisationTable expected = Ramp(3);
        LinearisationTable flash = expected;
        for (const std::size_t entry : c.changed) {
            // XOR with 0xFFFF always changes the entry.
            flash[entry] ^= 0xFFFF;
        }
        const auto d = CompareFlashedTable(c.sensor, expected, flash);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->entry, c.entry);
        EXPECT_EQ(d->page, c.page);
        EXPECT_EQ(d->address, c.address);
        EXPECT_EQ(d->count, c.count);
        EXPECT_EQ(d->expected, expected[c.entry]);
        EXPECT_EQ(d->flash, flash[c.entry]);
    }
}

// The half the XFLASH does not hold is no difference: a write never sends it.
TEST(CompareFlashedTable, TheHalfThatIsNotFlashedIsIgnored) {
    // Entry 1500 is in the SLAVE half and entry 10 in the MASTER half, so each change is seen only
    // by the sensor whose half holds it.
    const LinearisationTable expected = Ramp(5);
    LinearisationTable flash = expected;
    flash[1500] = 1;
    EXPECT_FALSE(CompareFlashedTable(Sensor::Master, expected, flash).has_value());
    EXPECT_TRUE(CompareFlashedTable(Sensor::Slave, expected, flash).has_value());
    flash = expected;
    flash[10] = 1;
    EXPECT_FALSE(CompareFlashedTable(Sensor::Slave, expected, flash).has_value());
    EXPECT_TRUE(CompareFlashedTable(Sensor::Master, expected, flash).has_value());
}

// Each case changes one field and must produce exactly one difference with that name. Bytes 13 and
// 14 show that unnamed words take the name of their even starting byte, so byte 13 belongs to word
// 12. The last part shows that differences follow field order, offset before slope. Offset is
// compared signed, while slope is compared as unsigned 32-bit.
TEST(CompareRecords, EveryFieldIsNamedWithBothValues) {
    struct Case {
        void (*change)(CalibrationRecord&);
        const char* field;
    };
    const Case cases[] = {
        {[](CalibrationRecord& r) { r.SetCalibValueA(-5); }, "value A"},
        {[](CalibrationRecord& r) { r.SetCalibValueB(9); }, "value B"},
        {[](CalibrationRecord& r) { r.SetCalibValueC(9); }, "value C"},
        {[](CalibrationRecord& r) { r.bytes()[8] = 7; }, "word 8"},
        {[](CalibrationRecord& r) { r.SetTableLength(1024); }, "table length"},
        {[](CalibrationRecord& r) { r.bytes()[13] = 7; }, "word 12"},
        {[](CalibrationRecord& r) { r.bytes()[14] = 7; }, "word 14"},
        {[](CalibrationRecord& r) { r.SetOffsetUm(-20); }, "offset [um]"},
        {[](CalibrationRecord& r) { r.SetRangeUm(8000); }, "range [um]"},
        {[](CalibrationRecord& r) { r.SetSlopeQ14(0xFFFFFFFFu); }, "slope [Q14]"},
    };
    const CalibrationRecord flash = CalibrationRecord::StartValues();
    EXPECT_TRUE(CompareRecords(flash, flash).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CalibrationRecord expected = flash;
        c.change(expected);
        const auto differences = CompareRecords(expected, flash);
        ASSERT_EQ(differences.size(), 1u);
        EXPECT_EQ(differences[0].field, c.field);
        EXPECT_NE(differences[0].expected, differences[0].flash);
    }
    CalibrationRecord signedOnes = flash;
    signedOnes.SetOffsetUm(-20);
    signedOnes.SetSlopeQ14(0xFFFFFFFFu);
    const auto differences = CompareRecords(signedOnes, flash);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0].expected, -20);
    EXPECT_EQ(differences[1].expected, 0xFFFFFFFFll);
}

// The summary goes to a status line of 71 characters: even the longest place must fit whole.
TEST(VerifyReport, SummaryFitsTheStatusLineAndCountsWhatWasCompared) {
    // The report keeps adding to what it holds; the first pair of calls gives one table and one
    // record, both equal.
    VerifyReport report;
    const LinearisationTable expected = Ramp(1);
    LinearisationTable flash = expected;
    AddTableComparison(report, Sensor::Master, expected, flash);
    AddRecordComparison(report, Sensor::Slave, CalibrationRecord::StartValues(),
                        CalibrationRecord::StartValues());
    EXPECT_TRUE(report.Equal());
    EXPECT_EQ(report.Summary(), "XFLASH verify: equal (1 table, 1 record)");

    // Zeroing entries 1024 to 1099 and 2047 changes 76 + 1 = 77 SLAVE entries. The changed MASTER
    // record adds table length and slope, three differences in all. The summary names only the
    // first and counts the other two as "(+2)".
    flash[2047] = 0;
    for (std::size_t i = 1024; i < 1100; ++i) {
        flash[i] = 0;
    }
    CalibrationRecord changed = CalibrationRecord::StartValues();
    changed.SetSlopeQ14(1);
    changed.SetTableLength(1024);
    AddTableComparison(report, Sensor::Slave, expected, flash);
    AddRecordComparison(report, Sensor::Master, changed, CalibrationRecord::StartValues());
    ASSERT_EQ(report.differences.size(), 3u);
    EXPECT_EQ(report.Summary(), "XFLASH verify: SLAVE table differs, page 6 entry 1024 (+2)");
    EXPECT_LE(report.Summary().size(), 71u);
    EXPECT_EQ(report.differences[0].detail,
              "SLAVE table differs at page 6 entry 1024 (address 0x1600): expected 1024, flash 0; "
              "77 of 1024 entries differ");
    EXPECT_EQ(report.differences[2].detail,
              "MASTER record differs in slope [Q14]: expected 1, flash 25600");
}

// Page numbers in the text are shown as passed in, counting from one, and the stage picks the
// verb.
TEST(PageProgressText, NamesTheStageAndCountsFromOne) {
    EXPECT_EQ(PageProgressText({XFlashStage::Erase, 1, 8}), "XFLASH erase page 1 of 8");
    EXPECT_EQ(PageProgressText({XFlashStage::Write, 3, 8}), "XFLASH write page 3 of 8");
    EXPECT_EQ(PageProgressText({XFlashStage::Read, 8, 8}), "XFLASH read page 8 of 8");
}

// Same layout as a written page: 256 entries from first, low byte before high byte.
std::vector<std::uint8_t> BlockOf(const LinearisationTable& t, std::size_t first) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = first; i < first + 256; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(t[i] & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(t[i] >> 8));
    }
    return bytes;
}

// Eight order 183 requests read the pages at 0x1200 to 0x1900. The reply for page p fills entries
// 256 * p to 256 * p + 255, so pages 0 to 3 land in MASTER and 4 to 7 in SLAVE, and the other half
// of each table stays zero here. The progress callback sees pages 1 to 8, and the empty pause
// argument is accepted.
TEST(ReadLinearisationTables, ReadsPagesTwoToNineIntoTheFlashedHalves) {
    LinkHarness h;
    const LinearisationTable source = Ramp(7);
    for (int page = 0; page < 8; ++page) {
        const auto address = static_cast<std::uint16_t>(0x1200 + page * 0x100);
        h.Reply(SensorReply(183, address, BlockOf(source, 256 * static_cast<std::size_t>(page))));
    }
    LinearisationTable master{};
    LinearisationTable slave{};
    std::vector<int> pages;
    const auto outcome =
        ReadLinearisationTables(h.link, master, slave, {}, [&](const PageProgress& p) {
            EXPECT_EQ(p.stage, XFlashStage::Read);
            EXPECT_EQ(p.pages, 8);
            pages.push_back(p.page);
        });
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(outcome.steps, 8);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const auto sent = DecodeRequests(h.transport.requests);
    ASSERT_EQ(sent.size(), 8u);
    for (int page = 0; page < 8; ++page) {
        EXPECT_EQ(sent[page].order, 183);
        EXPECT_EQ(sent[page].param, 0x1200 + page * 0x100);
        EXPECT_EQ(sent[page].totalBytes, 8u);
    }
    for (std::size_t i = 0; i < 1024; ++i) {
        EXPECT_EQ(master[i], source[i]) << i;
        EXPECT_EQ(slave[1024 + i], source[1024 + i]) << i;
        EXPECT_EQ(master[1024 + i], 0) << i;
        EXPECT_EQ(slave[i], 0) << i;
    }
    EXPECT_EQ(h.link.Status().str(), "Read XFLASH OK Addr=0x1900");
}

// A 256-byte reply is half a page and counts as a failure. Reading stops at once, so steps and
// requests are the good pages plus one. Both tables keep their earlier ramps even after 5 good
// pages, so no page is copied in before all eight have been read. For 5 good pages the status
// names 0x1700.
TEST(ReadLinearisationTables, AFailedOrShortPageStopsAndLeavesBothTables) {
    for (const std::size_t goodPages : {0u, 5u}) {
        SCOPED_TRACE(goodPages);
        LinkHarness h;
        const LinearisationTable source = Ramp(3);
        for (std::size_t page = 0; page < goodPages; ++page) {
            h.Reply(SensorReply(183, static_cast<std::uint16_t>(0x1200 + page * 0x100),
                                BlockOf(source, 256 * page)));
        }
        // Half a block: the rest of the page was never read.
        h.Reply(SensorReply(183, static_cast<std::uint16_t>(0x1200 + goodPages * 0x100),
                            std::vector<std::uint8_t>(256, 0)));
        LinearisationTable master = Ramp(1);
        LinearisationTable slave = Ramp(2);
        const auto outcome = ReadLinearisationTables(h.link, master, slave);
        EXPECT_FALSE(outcome.Succeeded());
        EXPECT_EQ(outcome.steps, static_cast<int>(goodPages) + 1);
        EXPECT_EQ(h.transport.requests.size(), goodPages + 1);
        EXPECT_EQ(master, Ramp(1));
        EXPECT_EQ(slave, Ramp(2));
        char text[40];
        std::snprintf(text, sizeof text, "Read XFLASH Error Addr=0x%x",
                      static_cast<unsigned>(0x1200 + goodPages * 0x100));
        EXPECT_EQ(h.link.Status().str(), text);
    }
}

// Each of the 16 steps gives a progress event followed by its report, 32 events in all. The erase
// pages 1 to 8 take events 0 to 15, and the write pages 1 to 8 take events 16 to 31.
TEST(TableWriteProgress, EachPageIsAnnouncedBeforeItsStep) {
    LinkHarness h;
    for (int i = 0; i < 8; ++i) {
        h.Reply(SensorReply(180));
    }
    for (int i = 0; i < 8; ++i) {
        h.Reply(SensorReply(182));
    }
    std::vector<std::string> events;
    const auto outcome = WriteLinearisationTables(
        h.link, Ramp(1), Ramp(2), {}, [&](std::string_view s) { events.emplace_back(s); },
        [&](const PageProgress& p) { events.push_back(PageProgressText(p)); });
    EXPECT_TRUE(outcome.Succeeded());
    ASSERT_EQ(events.size(), 32u);
    EXPECT_EQ(events[0], "XFLASH erase page 1 of 8");
    EXPECT_EQ(events[1], "Erase XFLASH-PAGE2 -> Ok!");
    EXPECT_EQ(events[14], "XFLASH erase page 8 of 8");
    EXPECT_EQ(events[16], "XFLASH write page 1 of 8");
    EXPECT_EQ(events[17], "Write XFLASH OK Addr=0x1200");
    EXPECT_EQ(events[30], "XFLASH write page 8 of 8");
    EXPECT_EQ(events[31], "Write XFLASH OK Addr=0x1900");
}

} // namespace
} // namespace korvo::calib
