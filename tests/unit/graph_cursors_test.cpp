/*
 * Checks how a pair of graph cursors follows the operator's presses, drags and keys, and what the
 * readouts say for the points under them. CursorPair holds up to two optional point indices, the
 * index of the active cursor and the point count; every test here sets the count before placing
 * cursors, and a new count clamps or drops them. ReadStripChart and ReadVideoPlot take a view and
 * a CursorPair and build a CursorReadout, which ReadoutLines turns into the operator's text lines.
 * NearestVideoPoint maps an x position on the video plot to a point index.
 */
#include "measure/cursor_pair.h"
#include "measure/cursor_readout.h"
#include "measure/strip_chart.h"
#include "measure/video_plot.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace korvo::measure {
namespace {

// The operator's gestures on a graph of 10 points, one case per row.
struct PairCase {
    const char* what;
    std::vector<std::string> steps; // "press N", "drag N", "step D", "end", "home", "switch"
    std::optional<std::size_t> first;
    std::optional<std::size_t> second;
    std::size_t active;
};

// Splits a step at its first space and reads the number after it with std::stol; steps without a
// number pass 0. Besides the verbs listed above, "count N" sets the point count. FAIL returns only
// from this helper, so the remaining steps of that case still run.
void Apply(CursorPair& pair, const std::string& step) {
    const auto space = step.find(' ');
    const std::string verb = step.substr(0, space);
    const long n = space == std::string::npos ? 0 : std::stol(step.substr(space + 1));
    if (verb == "press") {
        pair.Press(static_cast<std::size_t>(n), 1);
    } else if (verb == "drag") {
        pair.Drag(static_cast<std::size_t>(n));
    } else if (verb == "step") {
        pair.Step(n);
    } else if (verb == "end") {
        pair.MoveToEnd(true);
    } else if (verb == "home") {
        pair.MoveToEnd(false);
    } else if (verb == "switch") {
        pair.SwitchActive();
    } else if (verb == "count") {
        pair.SetCount(static_cast<std::size_t>(n));
    } else {
        FAIL() << "unknown step " << step;
    }
}

TEST(CursorPair, GesturesPlaceAndMoveTheRightCursor) {
    // With these gestures a press one point from cursor 1 takes it back, while presses three or
    // four points away do not. Keys on an unplaced cursor place it mid-graph first: in the switch
    // case the first step puts cursor 2 at 5 and the second moves it to 6.
    const PairCase cases[] = {
        {"first press places cursor 1", {"press 3"}, 3, {}, 0},
        {"second press far away places cursor 2", {"press 3", "press 7"}, 3, 7, 1},
        {"press near cursor 1 takes it back", {"press 3", "press 7", "press 4"}, 4, 7, 0},
        {"press far from both moves the active one", {"press 3", "press 7", "press 0"}, 3, 0, 1},
        {"drag moves the taken cursor", {"press 3", "press 7", "press 2", "drag 5"}, 5, 7, 0},
        {"keys place an unplaced cursor mid-graph", {"step 1"}, 5, {}, 0},
        {"keys stop at the ends", {"press 8", "step 5"}, 9, {}, 0},
        {"keys stop at the start", {"press 1", "step -5"}, 0, {}, 0},
        {"switch then keys move cursor 2", {"press 2", "switch", "step 1", "step 1"}, 2, 6, 1},
        {"end and home", {"press 2", "switch", "end", "switch", "home"}, 0, 9, 0},
        {"a shorter graph pulls cursors onto its last point", {"press 9", "count 4"}, 3, {}, 0},
        {"an empty graph drops the cursors", {"press 9", "count 0", "step 1"}, {}, {}, 0},
        {"drag beyond the end stops on the last point", {"press 2", "drag 40"}, 9, {}, 0},
    };
    for (const PairCase& c : cases) {
        // A fresh pair on 10 points for each case, so 9 is the last point and mid-graph is 5.
        CursorPair pair;
        pair.SetCount(10);
        for (const std::string& step : c.steps) {
            Apply(pair, step);
        }
        EXPECT_EQ(pair.at(0), c.first) << c.what;
        EXPECT_EQ(pair.at(1), c.second) << c.what;
        EXPECT_EQ(pair.active(), c.active) << c.what;
    }
}

// Only one trace is on in each view: the value in the mm view, the master in the pixel view. The
// readout names only that trace, and its unit and decimals follow the axis.
StripChartView ChartWith(std::vector<double> value, std::vector<double> master, bool pixelView) {
    StripChartView view;
    view.axis.label = pixelView ? "Meas.-Value / [pixel]" : "Meas.-Value / [mm]";
    view.axis.decimals = pixelView ? 0 : 3;
    view.pointsPerScreen = 6;
    view.traces[1] = {kRed, !pixelView, std::move(value)};
    view.traces[5] = {kDarkGreen, pixelView, std::move(master)};
    return view;
}

// Presses the given points in order on a graph of count points. With no first, no cursor is placed
// at all, because a lone second press would place cursor 1.
CursorPair At(std::optional<std::size_t> first, std::optional<std::size_t> second,
              std::size_t count) {
    CursorPair pair;
    pair.SetCount(count);
    if (first) {
        pair.Press(*first, 0);
    }
    if (second) {
        pair.Press(*second, 0);
    }
    return pair;
}

struct StripCase {
    const char* what;
    bool pixelView;
    std::optional<std::size_t> first;
    std::optional<std::size_t> second;
    std::vector<std::string> lines;
};

TEST(CursorReadout, StripChartReadsTheDrawnPointsInTheAxisUnit) {
    // Six slots, five points: the newest (10.5 / 2100) in the last slot, slot 0 empty.
    const std::vector<double> value{10.1, 10.2, 10.3, 10.4, 10.5};
    const std::vector<double> master{2000, 2010, 2050, 2075, 2100};
    // Slot s holds point s - 5, so slot 5 is point 0 (10.5) and slot 1 is point -4 (10.1). From
    // slot 1 to slot 4 is +3 points, and 10.4 - 10.1 gives +0.300 mm. A cursor on empty slot 0
    // reads no value, and the difference line then shows only the point count.
    const StripCase cases[] = {
        {"one cursor on the newest point", false, 5, {}, {"C1 at point 0: value 10.500 mm"}},
        {"two cursors and their difference",
         false,
         1,
         4,
         {"C1 at point -4: value 10.100 mm", "C2 at point -1: value 10.400 mm",
          "C2-C1: +3 point, value +0.300 mm"}},
        {"cursor 2 left of cursor 1 gives negative differences",
         true,
         5,
         2,
         {"C1 at point 0: MASTER 2100 pixel", "C2 at point -3: MASTER 2010 pixel",
          "C2-C1: -3 point, MASTER -90 pixel"}},
        {"a slot before the oldest point reads nothing",
         true,
         0,
         1,
         {"C1 at point -5:", "C2 at point -4: MASTER 2000 pixel", "C2-C1: +1 point"}},
        {"no cursor, no readout", true, {}, {}, {}},
    };
    for (const StripCase& c : cases) {
        const StripChartView view = ChartWith(value, master, c.pixelView);
        // Six points for the cursor pair, one per slot of the chart.
        const CursorReadout r = ReadStripChart(view, At(c.first, c.second, 6));
        EXPECT_EQ(ReadoutLines(r), c.lines) << c.what;
    }
}

// Four points at x 0, 32, 64 and 96. The video rises 30 counts per point from 100, and the
// threshold stays at 64.
VideoPlot Plot() {
    VideoPlot plot;
    plot.yMax = 256;
    PlotTrace video{kRed, LineWeight::Thin, {}};
    PlotTrace threshold{kDarkGreen, LineWeight::Thin, {}};
    for (int i = 0; i < 4; ++i) {
        video.points.push_back({32.0 * i, 100.0 + 30.0 * i});
        threshold.points.push_back({32.0 * i, 64.0});
    }
    plot.traces = {video, threshold};
    return plot;
}

TEST(CursorReadout, VideoReadsPositionAndCountsOfEveryTrace) {
    const VideoPlot plot = Plot();
    // Cursors on points 0 and 3 read x 0 and 96, so the differences are +96 pixel and 190 - 100 =
    // +90 counts. DeltaValue(2) has no value because the plot has only traces 0 and 1.
    const CursorReadout r = ReadVideoPlot(plot, At(0, 3, 4), {"video", "threshold"});
    EXPECT_EQ(ReadoutLines(r), (std::vector<std::string>{
                                   "C1 at pixel 0: video 100 counts, threshold 64 counts",
                                   "C2 at pixel 96: video 190 counts, threshold 64 counts",
                                   "C2-C1: +96 pixel, video +90 counts, threshold +0 counts"}));
    EXPECT_EQ(r.DeltaValue(0), 90.0);
    EXPECT_FALSE(r.DeltaValue(2));
}

TEST(CursorReadout, VideoPointNearestAPosition) {
    const VideoPlot plot = Plot();
    const struct {
        double x;
        std::size_t point;
    } cases[] = {{-50.0, 0}, {15.9, 0}, {16.1, 1}, {70.0, 2}, {5000.0, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(NearestVideoPoint(plot, c.x), c.point) << c.x;
    }
    // An empty plot has no points, and the lookup gives index 0 instead of failing.
    EXPECT_EQ(NearestVideoPoint(VideoPlot{}, 10.0), 0u);
    EXPECT_EQ(VideoPoints(VideoPlot{}), 0u);
}

} // namespace
} // namespace korvo::measure
