#include "measure/chart_point_times.h"
#include "recorder/strip_chart_csv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::recorder {
namespace {

std::vector<std::string> Lines(const std::string& csv) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", from)) {
        lines.push_back(csv.substr(from, at - from));
        from = at + 2;
    }
    EXPECT_EQ(from, csv.size()) << "every record ends in CR LF";
    return lines;
}

// The times shift with the history: after three pushes the three newest points hold the three
// cycles in order, and the points no cycle wrote stay out of the file.
TEST(StripChartCsvTest, OnlyWrittenPointsInOrderWithTheirTimes) {
    measure::ChartHistory history;
    measure::ChartPointTimes times;
    for (int i = 1; i <= 3; ++i) {
        measure::ChartPoint p{};
        p[1] = 10.0 + i / 1000.0; // measured value
        p[5] = 2000 + i;          // MASTER position
        history.Push(p);
        times.Push(1000 * i);
    }
    std::vector<std::string> texts;
    for (const std::int64_t ms : times.times()) {
        texts.push_back(ms == 0 ? std::string() : "t" + std::to_string(ms));
    }
    const std::vector<std::string> lines = Lines(StripChartCsv(history, texts));
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "Time,Setpoint [mm],Measured value [mm],Selected value [mm],"
                        "Upper limit [mm],Lower limit [mm],MASTER position,SLAVE position");
    EXPECT_EQ(lines[1], "t1000,0,10.001,0,0,0,2001,0");
    EXPECT_EQ(lines[3], "t3000,0,10.003,0,0,0,2003,0");
}

} // namespace
} // namespace korvo::recorder
