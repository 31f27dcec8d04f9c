/*
 * Moves calibration records and linearisation tables between the program and the sensors' XFLASH
 * over a SensorLink, and leaves each outcome in the link's status text. Each single exchange
 * refuses on a busy link, sends one order and sets an error or Ok text. The multi-step sequences
 * pass every step through a StepCounter, which counts steps and failures, hands the status to the
 * report after each step and, for the table write, pauses. A table write erases pages 2..9 and
 * then writes one 512-byte block per page; a table read stops at the first failed block.
 */
#include "calib/calibration_transfer.h"

#include "base/byte_order.h"
#include "calib/xflash.h"
#include "link/link_wording.h"
#include "link/orders.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace korvo::calib {

namespace {

constexpr std::string_view kRecordWriteAnnouncement = "WRITE calibration-data to XFLASH ...";
// For(link) picks one of the two texts for the given link.
constexpr link::LinkWording kRecordWriteFailure{"CALIB-Write-Error:Timeout RS232-Line!",
                                                "CALIB-Write-Error:Timeout TCP-Server-error!"};
constexpr link::LinkWording kRecordReadFailure{"CALIB-Read-Error:Timeout RS232-Line!",
                                               "CALIB-Read-Error:Timeout TCP-Server-error!"};

constexpr std::size_t kTableBytes = kTableEntries * 2;
// Half of each table goes to the sensor: MASTER bytes 0..2047, SLAVE bytes 2048..4095.
constexpr std::size_t kTableHalfBytes = kTableBytes / 2;
// 2048 bytes per half / 512 per block = 4; a block is one page of 256 words, so each half fills
// four pages.
constexpr int kBlocksPerTable = static_cast<int>(kTableHalfBytes / kXFlashBlockBytes);

// Entry i goes to bytes 2i and 2i+1 through WriteU16, so the byte order is WriteU16's.
std::array<std::uint8_t, kTableBytes> TableBytes(const LinearisationTable& table) {
    std::array<std::uint8_t, kTableBytes> bytes{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        WriteU16(&bytes[2 * i], table[i]);
    }
    return bytes;
}

// format takes failed, then steps; snprintf cuts off text past 71 characters.
std::string FailureSummary(const char* format, const SequenceOutcome& outcome) {
    char text[72];
    std::snprintf(text, sizeof text, format, outcome.failed, outcome.steps);
    return text;
}

// Counts a step, passes its text on and gives the sensor its pause.
class StepCounter {
  public:
    // Keeps references to pause and report, so both must outlive the counter; callers pass their
    // own parameters or locals declared before it.
    StepCounter(link::SensorLink& link, const PauseFunction& pause, const StepReport& report)
        : link_(link), pause_(pause), report_(report) {}

    // A failure is only counted, so the caller goes on with the next step. The report sees the
    // status this step left before the pause starts; an empty report or pause is skipped.
    void Count(bool ok) {
        ++outcome_.steps;
        if (!ok) {
            ++outcome_.failed;
        }
        if (report_) {
            report_(link_.Status().str());
        }
        if (pause_) {
            pause_(kXFlashStepPauseSeconds);
        }
    }

    const SequenceOutcome& outcome() const { return outcome_; }

  private:
    link::SensorLink& link_;
    const PauseFunction& pause_;
    const StepReport& report_;
    SequenceOutcome outcome_;
};

} // namespace

link::LinkResult WriteCalibrationRecord(link::SensorLink& link, const CalibrationRecord& record,
                                        params::Sensor sensor) {
    if (link.RefuseIfBusy()) {
        return link::LinkResult::Failed;
    }
    link.Status().Set(kRecordWriteAnnouncement);
    if (!Succeeded(link.Exchange(link::kOrderWriteCalibrationRecord,
                                 static_cast<std::uint16_t>(sensor), record.bytes()))) {
        link.Status().Set(kRecordWriteFailure.For(link));
        return link::LinkResult::Failed;
    }
    // Set again so " -> Ok!" follows the announcement even if the status changed during the
    // exchange.
    link.Status().Set(kRecordWriteAnnouncement);
    link.Status().Append(" -> Ok!");
    return link::LinkResult::Ok;
}

link::LinkResult ReadCalibrationRecords(link::SensorLink& link, std::span<std::uint8_t> destination,
                                        std::size_t length) {
    // Clamped to the length asked for, one 512-byte block and the destination; asking for 600
    // bytes into a 56-byte span copies 56.
    const std::size_t count = std::min({length, kXFlashBlockBytes, destination.size()});
    if (link.RefuseIfBusy()) {
        return link::LinkResult::Failed;
    }
    link.Status().Set("READ XF-PAGE1 calibration data ...");
    // A short reply is a failure too: the rest of the reply area holds zeros, not records.
    if (!Succeeded(link.Exchange(link::kOrderReadCalibrationRecords, kReadBothRecordsParam)) ||
        !link.ReplyHolds(count)) {
        link.Status().Set(kRecordReadFailure.For(link));
        return link::LinkResult::Failed;
    }
    const auto reply = link.ReplyData();
    std::copy_n(reply.begin(), count, destination.begin());
    char text[72];
    std::snprintf(text, sizeof text, "Read XFLASH-ADDR: 0x%x ... Bytes OK: %i",
                  static_cast<unsigned>(kCalibrationRecordAddress), static_cast<int>(count));
    link.Status().Set(text);
    return link::LinkResult::Ok;
}

link::LinkResult ReadCalibrationRecords(link::SensorLink& link, CalibrationRecord& master,
                                        CalibrationRecord& slave) {
    // Read into a local buffer so master and slave change only after a whole successful read;
    // MASTER is the first kSize bytes, SLAVE the next kSize.
    std::array<std::uint8_t, kBothRecordsBytes> both{};
    const link::LinkResult result = ReadCalibrationRecords(link, both, both.size());
    if (Succeeded(result)) {
        std::copy_n(both.begin(), CalibrationRecord::kSize, master.bytes().begin());
        std::copy_n(both.begin() + CalibrationRecord::kSize, CalibrationRecord::kSize,
                    slave.bytes().begin());
    }
    return result;
}

SequenceOutcome WriteCalibrationRecords(link::SensorLink& link, const CalibrationRecord& master,
                                        const CalibrationRecord& slave, const StepReport& report) {
    if (link.RefuseIfBusy()) {
        return {.refused = true};
    }
    // Empty, so Count does not wait between the two record writes.
    const PauseFunction noPause;
    StepCounter steps(link, noPause, report);
    steps.Count(Succeeded(WriteCalibrationRecord(link, master, params::Sensor::Master)));
    // Runs even when MASTER failed; a busy refusal inside WriteCalibrationRecord counts as a
    // failed step.
    steps.Count(Succeeded(WriteCalibrationRecord(link, slave, params::Sensor::Slave)));
    if (!steps.outcome().Succeeded()) {
        link.Status().Set(FailureSummary("CALIB-Write: %i of %i records failed!", steps.outcome()));
    }
    return steps.outcome();
}

void Announce(const PageProgressReport& progress, XFlashStage stage, int page) {
    if (progress) {
        // Page 2 becomes 1 of 8 and page 9 becomes 8 of 8.
        progress({stage, page - kFirstTablePage + 1, kTablePages});
    }
}

SequenceOutcome WriteLinearisationTables(link::SensorLink& link,
                                         const LinearisationTable& masterTable,
                                         const LinearisationTable& slaveTable,
                                         const PauseFunction& pause, const StepReport& report,
                                         const PageProgressReport& progress) {
    if (link.RefuseIfBusy()) {
        return {.refused = true};
    }
    StepCounter steps(link, pause, report);
    // All eight pages are erased before any block is written; a failed erase does not stop the
    // writes.
    for (int page = kFirstTablePage; page < kFirstTablePage + kTablePages; ++page) {
        Announce(progress, XFlashStage::Erase, page);
        steps.Count(Succeeded(EraseXFlashPage(link, XFlashPageAddress(page))));
    }
    const auto masterBytes = TableBytes(masterTable);
    const auto slaveBytes = TableBytes(slaveTable);
    const std::span<const std::uint8_t> halves[2] = {std::span(masterBytes).first(kTableHalfBytes),
                                                     std::span(slaveBytes).last(kTableHalfBytes)};
    // Not reset between halves: MASTER blocks go to pages 2..5, SLAVE blocks to pages 6..9.
    int page = kFirstTablePage;
    for (const auto& half : halves) {
        for (int block = 0; block < kBlocksPerTable; ++block, ++page) {
            // Block b covers bytes b*512 to b*512+511 of its half; block 3 is bytes 1536..2047.
            const auto bytes = half.subspan(static_cast<std::size_t>(block) * kXFlashBlockBytes,
                                            kXFlashBlockBytes);
            Announce(progress, XFlashStage::Write, page);
            steps.Count(Succeeded(WriteXFlashBlock(link, XFlashPageAddress(page), bytes)));
        }
    }
    if (!steps.outcome().Succeeded()) {
        link.Status().Set(FailureSummary("XFLASH write: %i of %i steps failed!", steps.outcome()));
    }
    return steps.outcome();
}

SequenceOutcome ReadLinearisationTables(link::SensorLink& link, LinearisationTable& masterTable,
                                        LinearisationTable& slaveTable, const StepReport& report,
                                        const PageProgressReport& progress) {
    if (link.RefuseIfBusy()) {
        return {.refused = true};
    }
    LinearisationTable read[2] = {};
    const PauseFunction noPause;
    StepCounter steps(link, noPause, report);
    for (const params::Sensor sensor : {params::Sensor::Master, params::Sensor::Slave}) {
        // Copied back as read[0] to MASTER and read[1] to SLAVE, so this cast must give 0 for
        // Master and 1 for Slave.
        LinearisationTable& table = read[static_cast<int>(sensor)];
        for (int block = 0; block < kPagesPerTable; ++block) {
            const int page = FirstTablePage(sensor) + block;
            std::array<std::uint8_t, kXFlashBlockBytes> bytes{};
            Announce(progress, XFlashStage::Read, page);
            const bool ok = Succeeded(ReadXFlashBlock(link, XFlashPageAddress(page), bytes));
            steps.Count(ok);
            if (!ok) {
                // The rest would only add time-outs to a result that is already no verdict.
                return steps.outcome();
            }
            // Each block holds 256 entries: SLAVE block 2 (page 8) starts at entry 1024 + 2*256 =
            // 1536.
            const std::size_t first =
                FirstFlashedEntry(sensor) + static_cast<std::size_t>(block) * (bytes.size() / 2);
            for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
                table[first + i] = ReadU16(&bytes[2 * i]);
            }
        }
    }
    // Reached only when all eight blocks were read, so the caller's tables are never half updated.
    masterTable = read[0];
    slaveTable = read[1];
    return steps.outcome();
}

} // namespace korvo::calib
