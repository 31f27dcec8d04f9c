// The soak run's verdict rests on this bookkeeping: a fault and the failure it caused pair up
// only with the right cause and status text, in order; recorder files are counted row by row.
#include "recorder/recorder_file.h"
#include "soak/recorder_rows.h"
#include "soak/soak_report.h"
#include "soak/soak_tally.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace korvo::soak {
namespace {

using link::FailureCause;

// This status text is passed to every Reported call, and Failure gives it to each failure unless a
// case supplies another. The "another status text" case shows that a different text is a mismatch.
constexpr const char* kStatus = "Timeout RS232 Line!";

ReportedFailure Failure(FailureCause cause, std::uint16_t code = 0, std::string status = kStatus) {
    ReportedFailure r;
    r.failure.cause = cause;
    r.failure.errorCode = code;
    r.statusText = std::move(status);
    return r;
}

TEST(SoakTally, EachFaultPairsWithItsOwnCause) {
    const struct {
        InjectedFault fault;
        ReportedFailure reported;
    } cases[] = {
        {InjectedFault::Late, Failure(FailureCause::NoReply)},
        {InjectedFault::HeaderCrc, Failure(FailureCause::HeaderCrc)},
        {InjectedFault::DataCrc, Failure(FailureCause::DataCrc)},
        {InjectedFault::Error, Failure(FailureCause::ErrorReply, 25)},
        {InjectedFault::Short, Failure(FailureCause::ShortReply)},
        {InjectedFault::Close, Failure(FailureCause::ServerClosed)},
        {InjectedFault::SimRestart, Failure(FailureCause::ServerClosed)},
        {InjectedFault::PtyGone, Failure(FailureCause::DeviceGone)},
    };
    // Each fault is followed by its own failure before the next fault is injected. Close and
    // SimRestart both end in ServerClosed, hence the count of 2.
    SoakTally tally;
    for (const auto& c : cases) {
        tally.Injected(c.fault);
        tally.Reported(c.reported, kStatus);
    }
    tally.Close();
    // gtest evaluates the streamed message only when the expectation fails, so front() is read
    // only for an unbalanced tally.
    EXPECT_TRUE(tally.Balanced()) << tally.mismatches().front();
    EXPECT_EQ(tally.injectedTotal(), 8);
    EXPECT_EQ(tally.reportedTotal(), 8);
    EXPECT_EQ(tally.reportedByCause()[static_cast<std::size_t>(FailureCause::ServerClosed)], 2);
}

TEST(SoakTally, WrongCauseCodeStatusOrAnUnpairedSideIsAMismatch) {
    const struct {
        const char* name;
        std::vector<InjectedFault> faults;
        std::vector<ReportedFailure> failures;
    } cases[] = {
        {"another cause", {InjectedFault::HeaderCrc}, {Failure(FailureCause::NoReply)}},
        {"another error code", {InjectedFault::Error}, {Failure(FailureCause::ErrorReply, 7)}},
        {"another status text",
         {InjectedFault::Late},
         {Failure(FailureCause::NoReply, 0, "Data-Transfer Stopped!")}},
        {"failure without fault", {}, {Failure(FailureCause::NoReply)}},
        {"fault without failure", {InjectedFault::Short}, {}},
        {"out of order",
         {InjectedFault::Late, InjectedFault::DataCrc},
         {Failure(FailureCause::DataCrc), Failure(FailureCause::NoReply)}},
    };
    // In every case all faults are injected before any failure is reported. The "out of order"
    // case holds the same two pairs swapped, so pairing follows order, not just counts.
    for (const auto& c : cases) {
        SoakTally tally;
        for (const InjectedFault f : c.faults) {
            tally.Injected(f);
        }
        for (const ReportedFailure& r : c.failures) {
            tally.Reported(r, kStatus);
        }
        tally.Close();
        EXPECT_FALSE(tally.Balanced()) << c.name;
        EXPECT_FALSE(tally.mismatches().empty()) << c.name;
    }
}

TEST(SoakTally, ScheduledFaultsAreReadFromTheSimulatorsLogLines) {
    // Only "FAULT scheduled" followed by a known fault name yields a fault, and a trailing newline
    // is tolerated. A line without "scheduled", or one naming "slow", gives nothing.
    EXPECT_EQ(ScheduledFaultInLogLine("12.5 tcp FAULT scheduled data-crc\n"),
              InjectedFault::DataCrc);
    EXPECT_EQ(ScheduledFaultInLogLine("0.1 pty FAULT scheduled late"), InjectedFault::Late);
    EXPECT_EQ(ScheduledFaultInLogLine("0.1 tcp FAULT bad-data-crc"), std::nullopt);
    EXPECT_EQ(ScheduledFaultInLogLine("0.1 tcp FAULT scheduled sim-restart"),
              InjectedFault::SimRestart);
    EXPECT_EQ(ScheduledFaultInLogLine("0.1 tcp FAULT scheduled slow"), std::nullopt);
}

TEST(SoakTally, FailureTextsReadBackToTheirCause) {
    // Every cause except None and ErrorReply must come back unchanged through DescribeFailure and
    // FailureFromText.
    for (const auto cause :
         {FailureCause::NoReply, FailureCause::HeaderCrc, FailureCause::DataCrc,
          FailureCause::ShortReply, FailureCause::ServerClosed, FailureCause::DeviceGone}) {
        link::LinkFailure failure;
        failure.cause = cause;
        EXPECT_EQ(FailureFromText(link::DescribeFailure(failure)).cause, cause);
    }
    link::LinkFailure error;
    error.cause = FailureCause::ErrorReply;
    error.errorCode = 25;
    // The error code travels through the text too.
    const link::LinkFailure back = FailureFromText(link::DescribeFailure(error));
    EXPECT_EQ(back.cause, FailureCause::ErrorReply);
    EXPECT_EQ(back.errorCode, 25);
    // Text that names no known failure reads back as None.
    EXPECT_EQ(FailureFromText("TIMEOUT!").cause, FailureCause::None);
}

class RecorderRowsTest : public ::testing::Test {
  protected:
    // Each call overwrites the same file. Binary mode keeps the CR LF line ends exactly as
    // written.
    std::string Write(const std::string& text) {
        const std::string path = (dir / "rec.dat").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Header() {
        // Each recording starts with a date line and the recorder's column line.
        return "Date:\t01-02-2026\r\n" + std::string(recorder::kRecorderColumnLine);
    }

    korvo::testing::TempDir dir;
};

TEST_F(RecorderRowsTest, CountsRowsOfEveryRecordingAndFlagsTornOnes) {
    // A valid row is eight integer columns ending in CR LF, and a negative value is allowed.
    const std::string row = "1\t2\t-3\t4\t5\t6\t7\t8\r\n";
    const struct {
        const char* name;
        std::string text;
        long rows;
        long malformed;
    } cases[] = {
        {"header only", Header(), 0, 0},
        {"two rows", Header() + row + row, 2, 0},
        {"two recordings", Header() + row + Header() + row + row, 3, 0},
        {"torn last row", Header() + row + "1\t2\t3", 1, 1},
        {"row without CR", Header() + "1\t2\t3\t4\t5\t6\t7\t8\n", 0, 1},
        {"nine columns", Header() + "1\t2\t3\t4\t5\t6\t7\t8\t9\r\n", 0, 1},
        {"text in a column", Header() + "1\tx\t3\t4\t5\t6\t7\t8\r\n", 0, 1},
        {"rows before any header", row, 0, 0},
    };
    // Rows count only after a header, across every recording in the file. A row that is torn at
    // the end, lacks the CR, has nine columns or holds text is malformed. Rows before any header
    // are neither counted nor flagged.
    for (const auto& c : cases) {
        const RecorderRows counted = CountRecorderRows(Write(c.text));
        EXPECT_TRUE(counted.readable) << c.name;
        EXPECT_EQ(counted.rows, c.rows) << c.name;
        EXPECT_EQ(counted.malformed, c.malformed) << c.name;
    }
    // A file that does not exist is reported unreadable rather than as zero rows.
    EXPECT_FALSE(CountRecorderRows((dir / "missing.dat").string()).readable);
}

TEST(SoakReport, PassesOnlyWhenEverythingAddsUp) {
    SoakTally balanced;
    SoakRun good;
    // Written and counted rows agree for both the panel and ctl, which a passing run needs.
    good.panelRowsWritten = good.panelRowsCounted = 60;
    good.ctl.rowsWritten = good.ctl.rowsCounted = 5000;
    EXPECT_TRUE(SoakPassed(good, balanced, balanced));
    const struct {
        const char* name;
        void (*spoil)(SoakRun&);
    } cases[] = {
        {"overlap", [](SoakRun& r) { r.overlaps = 1; }},
        {"simulator crash", [](SoakRun& r) { r.simUnexpectedEnds = 1; }},
        {"korvo-ctl crash", [](SoakRun& r) { r.ctl.crashes = 1; }},
        {"reconnect failed", [](SoakRun& r) { r.reconnectFailures = 1; }},
        {"start dimmed", [](SoakRun& r) { r.refusedStarts = 1; }},
        {"panel row lost", [](SoakRun& r) { r.panelRowsCounted = 59; }},
        {"panel row torn", [](SoakRun& r) { r.panelRowsMalformed = 1; }},
        {"ctl row lost", [](SoakRun& r) { r.ctl.rowsCounted = 4999; }},
        {"ctl run without count", [](SoakRun& r) { r.ctl.runsWithoutCount = 1; }},
    };
    // Each case spoils one field of a copy of the good run, so each condition alone must fail the
    // verdict.
    for (const auto& c : cases) {
        SoakRun run = good;
        c.spoil(run);
        EXPECT_FALSE(SoakPassed(run, balanced, balanced)) << c.name;
    }
    SoakTally unbalanced;
    unbalanced.Injected(InjectedFault::Late);
    // Either tally being unbalanced fails the run on its own.
    EXPECT_FALSE(SoakPassed(good, unbalanced, balanced));
    EXPECT_FALSE(SoakPassed(good, balanced, unbalanced));
}

} // namespace
} // namespace korvo::soak
