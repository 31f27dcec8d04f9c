#pragma once
// The statistics of the evaluated result and the two pages that show them, the desktop page
// and the touch page. One instance, owned by the Application like the panels.
#include "measure/eval_context.h"
#include "measure/live_statistics.h"
#include "recorder/recorder_reader.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace korvo::ui {
class StatisticsPage;
}

namespace korvo::app {

struct StatisticsPages {
    // Fed by every measurement cycle, at the cycle's pace.
    measure::LiveStatistics live;
    // A recorder file's statistics; shown instead of the live ones until START or RESET.
    std::optional<measure::LiveStatistics> file;
    QString fileName;
    std::size_t fileRecordings = 0;
    // The file's rows for the recording over time and its CSV, every recording of the file
    // one after the other, and the limits its statistics were counted against.
    std::optional<recorder::RecorderContents> fileContents;
    std::vector<std::int32_t> fileValues;
    std::optional<measure::EvalContext> fileLimits;

    ui::StatisticsPage* desktop = nullptr;
    ui::StatisticsPage* touch = nullptr;
    // Each page is rewritten by its window's push only when something changed since.
    std::array<bool, 2> stale{true, true};

    measure::LiveStatistics& shown() { return file ? *file : live; }
    void ForgetFile() {
        file.reset();
        fileContents.reset();
        fileValues = {};
        fileLimits.reset();
    }
    void MarkStale() { stale = {true, true}; }
};

} // namespace korvo::app
