/*
 * Tests the transfers of calibration data over a link. These are: writing one CalibrationRecord
 * per sensor as order 23, writing MASTER then SLAVE, reading both records with order 24, and
 * writing the linearisation tables by erasing and then writing eight XFLASH pages. A LinkHarness
 * queues the sensor replies and records each request, which DecodeRequest turns back into order,
 * param, length, total size and payload. A step with no queued reply fails with the timeout
 * wording. Each test then checks the requests sent, the outcome and the link's status text, whose
 * wording depends on the link type.
 */
#include "calib/calibration_transfer.h"
#include "support/link_harness.h"
#include "support/sent_request.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::calib {
namespace {

using base::CommType;
using testing::DecodeRequest;
using testing::DecodeRequests;
using testing::LinkHarness;
using testing::Pattern;
using testing::SensorReply;

// Fills the whole record from Pattern starting at first, so records built from different first
// values have different bytes.
CalibrationRecord RecordFrom(std::uint8_t first) {
    CalibrationRecord r;
    const auto bytes = Pattern(CalibrationRecord::kSize, first);
    std::copy(bytes.begin(), bytes.end(), r.bytes().begin());
    return r;
}

std::vector<std::uint8_t> Bytes(const CalibrationRecord& r) {
    return {r.bytes().begin(), r.bytes().end()};
}

// totalBytes 36 is the 28-byte record plus 8 further bytes, the size a request with no payload has
// in the read tests. The sensor enum goes into param, MASTER as 0 and SLAVE as 1.
TEST(WriteCalibrationRecord, SendsTheRecordAsOrder23WithTheSensorAsParam) {
    for (const auto sensor : {params::Sensor::Master, params::Sensor::Slave}) {
        LinkHarness h;
        const auto record = RecordFrom(40);
        h.Reply(SensorReply(23));
        EXPECT_EQ(WriteCalibrationRecord(h.link, record, sensor), korvo::link::LinkResult::Ok);
        const auto sent = DecodeRequest(h.transport.requests.at(0));
        EXPECT_EQ(sent.order, 23);
        EXPECT_EQ(sent.param, static_cast<std::uint16_t>(sensor));
        EXPECT_EQ(sent.totalBytes, 36u);
        EXPECT_EQ(sent.payload, Bytes(record));
        EXPECT_EQ(h.link.Status().str(), "WRITE calibration-data to XFLASH ... -> Ok!");
    }
}

// No reply is queued, so both writes fail; only the last words of the status differ between RS232
// and TCP.
TEST(WriteCalibrationRecord, FailureWordingFollowsTheLinkType) {
    LinkHarness serial(CommType::Rs232);
    EXPECT_EQ(WriteCalibrationRecord(serial.link, RecordFrom(1), params::Sensor::Master),
              korvo::link::LinkResult::Failed);
    EXPECT_EQ(serial.link.Status().str(), "CALIB-Write-Error:Timeout RS232-Line!");
    LinkHarness tcp(CommType::Tcp);
    EXPECT_EQ(WriteCalibrationRecord(tcp.link, RecordFrom(1), params::Sensor::Slave),
              korvo::link::LinkResult::Failed);
    EXPECT_EQ(tcp.link.Status().str(), "CALIB-Write-Error:Timeout TCP-Server-error!");
}

// A reply of SensorReply(0, 25) counts as a failed write and is reported with the same timeout
// wording. The SLAVE record is still sent and each step's status goes to the report callback. The
// final status is then replaced by a count of failed records.
TEST(WriteCalibrationRecords, SlaveIsSentAfterAFailedMasterAndTheEndReportsTheFailure) {
    LinkHarness h;
    const auto master = RecordFrom(1);
    const auto slave = RecordFrom(100);
    h.Reply(testing::SensorReply(0, 25)); // MASTER refused
    h.Reply(SensorReply(23));
    std::vector<std::string> reports;
    const auto outcome = WriteCalibrationRecords(
        h.link, master, slave, [&](std::string_view s) { reports.emplace_back(s); });

    const auto sent = DecodeRequests(h.transport.requests);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].param, 0);
    EXPECT_EQ(sent[0].totalBytes, 36u);
    EXPECT_EQ(sent[0].payload, Bytes(master));
    EXPECT_EQ(sent[1].order, 23);
    EXPECT_EQ(sent[1].param, 1);
    EXPECT_EQ(sent[1].payload, Bytes(slave));

    EXPECT_EQ(outcome.steps, 2);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(reports, (std::vector<std::string>{"CALIB-Write-Error:Timeout RS232-Line!",
                                                 "WRITE calibration-data to XFLASH ... -> Ok!"}));
    EXPECT_EQ(h.link.Status().str(), "CALIB-Write: 1 of 2 records failed!")
        << "a later success must not hide the failed MASTER write";
}

// When both writes succeed, the status is left at the text of the second step, and the report
// callback may be omitted.
TEST(WriteCalibrationRecords, BothWrittenEndsWithTheLastStepsText) {
    LinkHarness h;
    h.Reply(SensorReply(23));
    h.Reply(SensorReply(23));
    const auto outcome = WriteCalibrationRecords(h.link, RecordFrom(1), RecordFrom(2));
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(h.link.Status().str(), "WRITE calibration-data to XFLASH ... -> Ok!");
}

// MASTER starts from StartValues and SLAVE from a pattern, so the two can be told apart when
// checking that a failed read left them alone.
class ReadCalibrationRecordsTest : public ::testing::Test {
  protected:
    CalibrationRecord master = CalibrationRecord::StartValues();
    CalibrationRecord slave = RecordFrom(200);
};

// One order 24 request with param 2 and no payload fetches both records. The 56-byte reply gives
// bytes 0 to 27 to MASTER and bytes 28 to 55 to SLAVE. The status names address 0x1100 and the
// byte count.
TEST_F(ReadCalibrationRecordsTest, SuccessSplitsTheReplyIntoMasterThenSlave) {
    LinkHarness h;
    const auto both = Pattern(56, 10);
    h.Reply(SensorReply(24, 2, both));
    EXPECT_EQ(ReadCalibrationRecords(h.link, master, slave), korvo::link::LinkResult::Ok);
    const auto sent = DecodeRequest(h.transport.requests.at(0));
    EXPECT_EQ(sent.order, 24);
    EXPECT_EQ(sent.param, 2);
    EXPECT_EQ(sent.totalBytes, 8u);
    EXPECT_EQ(Bytes(master), std::vector<std::uint8_t>(both.begin(), both.begin() + 28));
    EXPECT_EQ(Bytes(slave), std::vector<std::uint8_t>(both.begin() + 28, both.end()));
    EXPECT_EQ(h.link.Status().str(), "Read XFLASH-ADDR: 0x1100 ... Bytes OK: 56");
}

// No reply arrives, so the read fails and neither record changes, whatever the link type.
TEST_F(ReadCalibrationRecordsTest, FailedReadLeavesBothRecords) {
    struct Case {
        CommType type;
        const char* text;
    };
    for (const Case& c : {Case{CommType::Rs232, "CALIB-Read-Error:Timeout RS232-Line!"},
                          Case{CommType::Tcp, "CALIB-Read-Error:Timeout TCP-Server-error!"}}) {
        LinkHarness h(c.type);
        const auto masterBefore = master;
        const auto slaveBefore = slave;
        EXPECT_EQ(ReadCalibrationRecords(h.link, master, slave), korvo::link::LinkResult::Failed);
        EXPECT_EQ(master, masterBefore);
        EXPECT_EQ(slave, slaveBefore);
        EXPECT_EQ(h.link.Status().str(), c.text);
    }
}

// A 28-byte reply is half of what two records need. The read is treated as failed with the timeout
// status, and neither record is overwritten.
TEST_F(ReadCalibrationRecordsTest, ShortReplyDoesNotWipeTheRecordsWithZeros) {
    LinkHarness h;
    h.Reply(SensorReply(24, 2, Pattern(28)));
    const auto masterBefore = master;
    const auto slaveBefore = slave;
    EXPECT_EQ(ReadCalibrationRecords(h.link, master, slave), korvo::link::LinkResult::Failed);
    EXPECT_EQ(master, masterBefore);
    EXPECT_EQ(slave, slaveBefore);
    EXPECT_EQ(h.link.Status().str(), "CALIB-Read-Error:Timeout RS232-Line!");
}

// The span form copies min(20, 56) = 20 bytes, and the status reports those 20, not the 56
// received.
TEST(ReadCalibrationRecordsSpan, CopiesNoMoreThanTheDestinationHolds) {
    LinkHarness h;
    h.Reply(SensorReply(24, 2, Pattern(56)));
    std::vector<std::uint8_t> small(20, 0xEE);
    EXPECT_EQ(ReadCalibrationRecords(h.link, small, 56), korvo::link::LinkResult::Ok);
    EXPECT_EQ(small, Pattern(20));
    EXPECT_EQ(h.link.Status().str(), "Read XFLASH-ADDR: 0x1100 ... Bytes OK: 20");
}

// Table write: the sixteen steps with their pauses and status texts.
class TableWriteTest : public ::testing::Test {
  protected:
    // MASTER entries hold their own index and SLAVE entries hold 0x8000 plus the index. So a page
    // sent from the wrong table or the wrong half shows up in the payload.
    TableWriteTest() {
        for (std::size_t i = 0; i < kTableEntries; ++i) {
            masterTable[i] = static_cast<std::uint16_t>(i);
            slaveTable[i] = static_cast<std::uint16_t>(0x8000 + i);
        }
    }

    SequenceOutcome Write(LinkHarness& h) {
        return WriteLinearisationTables(
            h.link, masterTable, slaveTable, [&](double s) { pauses.push_back(s); },
            [&](std::string_view s) { reports.emplace_back(s); });
    }

    // Builds the 512-byte payload of one page: 256 entries from first, each as low byte then high
    // byte.
    static std::vector<std::uint8_t> Entries(const LinearisationTable& t, std::size_t first) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = first; i < first + 256; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(t[i] & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(t[i] >> 8));
        }
        return bytes;
    }

    LinearisationTable masterTable{};
    LinearisationTable slaveTable{};
    std::vector<double> pauses;
    std::vector<std::string> reports;
};

// Step i of 0..7 erases the page at 0x1200 + i * 0x100 with an 8-byte request and no data. Step 8
// + i writes the same address with 512 data bytes, 520 in all. Page i takes entries 256 * i
// onward, so pages 0 to 3 come from MASTER and 4 to 7 from SLAVE; for example, page 5 starts at
// SLAVE entry 1280. Each of the 16 steps gets a 0.1 s pause, and address 0x1200 is reported as
// PAGE2.
TEST_F(TableWriteTest, ErasesPagesTwoToNineThenWritesMasterLowHalfAndSlaveHighHalf) {
    LinkHarness h;
    for (int i = 0; i < 8; ++i) {
        h.Reply(SensorReply(180));
    }
    for (int i = 0; i < 8; ++i) {
        h.Reply(SensorReply(182));
    }
    const auto outcome = Write(h);

    const auto sent = DecodeRequests(h.transport.requests);
    ASSERT_EQ(sent.size(), 16u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::uint16_t address = static_cast<std::uint16_t>(0x1200 + i * 0x100);
        EXPECT_EQ(sent[i].order, 180);
        EXPECT_EQ(sent[i].param, address);
        EXPECT_EQ(sent[i].length, 0);
        EXPECT_EQ(sent[i].totalBytes, 8u);

        const auto& write = sent[8 + i];
        EXPECT_EQ(write.order, 182);
        EXPECT_EQ(write.param, address);
        EXPECT_EQ(write.length, 512);
        EXPECT_EQ(write.totalBytes, 520u);
        // MASTER entries 0..1023, then SLAVE entries 1024..2047.
        const auto expected = i < 4 ? Entries(masterTable, 256 * i) : Entries(slaveTable, 256 * i);
        EXPECT_EQ(write.payload, expected);
    }
    EXPECT_EQ(pauses, std::vector<double>(16, 0.1));
    ASSERT_EQ(reports.size(), 16u);
    EXPECT_EQ(reports[0], "Erase XFLASH-PAGE2 -> Ok!");
    EXPECT_EQ(reports[7], "Erase XFLASH-PAGE9 -> Ok!");
    EXPECT_EQ(reports[8], "Write XFLASH OK Addr=0x1200");
    EXPECT_EQ(reports[15], "Write XFLASH OK Addr=0x1900");
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(h.link.Status().str(), "Write XFLASH OK Addr=0x1900");
}

// Steps 3, 9 and 12 fail, yet all 16 requests go out; step 9 is the second write, at 0x1300. The
// last report still reads OK, but the final status is the count of failures.
TEST_F(TableWriteTest, FailedStepsDoNotStopTheSequenceAndTheEndCountsThem) {
    LinkHarness h;
    for (int i = 0; i < 16; ++i) {
        const bool fail = i == 3 || i == 9 || i == 12;
        h.Reply(fail ? SensorReply(0, 25) : SensorReply(i < 8 ? 180 : 182));
    }
    const auto outcome = Write(h);
    EXPECT_EQ(h.transport.requests.size(), 16u);
    EXPECT_EQ(outcome.steps, 16);
    EXPECT_EQ(outcome.failed, 3);
    EXPECT_EQ(reports.at(3), "Erase-Error:Timeout RS232-Line!");
    EXPECT_EQ(reports.at(9), "Write XFLASH Error Addr=0x1300");
    EXPECT_EQ(reports.back(), "Write XFLASH OK Addr=0x1900");
    EXPECT_EQ(h.link.Status().str(), "XFLASH write: 3 of 16 steps failed!");
}

// SensorReply(0, 0) counts as a failure too. A single failed first step is enough to end in the
// failure count.
TEST_F(TableWriteTest, OnlyTheFirstEraseFailingStillEndsInTheFailureCount) {
    LinkHarness h;
    h.Reply(SensorReply(0, 0));
    for (int i = 1; i < 16; ++i) {
        h.Reply(SensorReply(i < 8 ? 180 : 182));
    }
    EXPECT_FALSE(Write(h).Succeeded());
    EXPECT_EQ(h.link.Status().str(), "XFLASH write: 1 of 16 steps failed!");
}

// A zeroed SLAVE table is written as it is, so the four SLAVE pages carry 512 zero bytes each.
TEST_F(TableWriteTest, WithoutASlaveFileTheSlavePagesGetZeros) {
    slaveTable.fill(0);
    LinkHarness h;
    for (int i = 0; i < 16; ++i) {
        h.Reply(SensorReply(i < 8 ? 180 : 182));
    }
    Write(h);
    const auto sent = DecodeRequests(h.transport.requests);
    ASSERT_EQ(sent.size(), 16u);
    for (int i = 12; i < 16; ++i) {
        EXPECT_EQ(sent[i].payload, std::vector<std::uint8_t>(512, 0));
    }
}

// onWait runs while Exchange(5, 0) is waiting for its reply, and the nested Write is tried once
// from there. It is refused as a whole: its outcome is marked refused, no request joins the
// running one and no pause is taken.
TEST_F(TableWriteTest, ARequestDuringAnotherExchangeIsRefusedWhole) {
    LinkHarness h;
    SequenceOutcome inner;
    bool tried = false;
    h.transport.onWait = [&] {
        if (!tried) {
            tried = true;
            inner = Write(h);
        }
    };
    h.Reply(SensorReply(5), 0.01);
    EXPECT_EQ(h.link.Exchange(5, 0), korvo::link::LinkResult::Ok);
    EXPECT_TRUE(inner.refused);
    EXPECT_FALSE(inner.Succeeded());
    EXPECT_EQ(h.transport.requests.size(), 1u) << "nothing interleaved with the running exchange";
    EXPECT_TRUE(pauses.empty());
}

} // namespace
} // namespace korvo::calib
