#pragma once
// What two vertical cursors read off a graph: the values the graph drew under each cursor and
// their difference, in the graph's units. Computed from the very data the widget draws, so the
// readout and the picture cannot disagree.
#include "measure/cursor_pair.h"
#include "measure/strip_chart.h"
#include "measure/video_plot.h"

#include <optional>
#include <string>
#include <vector>

namespace korvo::measure {

struct CursorReading {
    double x = 0.0;                            // in xUnit
    std::vector<std::optional<double>> values; // one per channel; none where nothing is drawn
};

struct CursorReadout {
    std::string xUnit; // "point" (strip chart, 0 = newest) or "pixel" (video)
    int xDecimals = 0;
    std::string yUnit; // "mm", "pixel" or "counts"
    int yDecimals = 0;
    std::vector<std::string> channels;
    std::array<std::optional<CursorReading>, CursorPair::kCursors> cursors;

    // Second minus first; none unless both cursors read the value.
    std::optional<double> DeltaX() const;
    std::optional<double> DeltaValue(std::size_t channel) const;
};

// The strip chart's slots are 0 .. pointsPerScreen - 1; the newest point stands in the last.
// Its x is counted back from the newest point (0, -1, -2, ...). The visible traces are read.
CursorReadout ReadStripChart(const StripChartView& view, const CursorPair& cursors);
std::size_t StripChartSlots(const StripChartView& view);

// The video graph's points are those of its first trace (the video); the x is the position on
// the line the point was drawn at, the values are those of each trace at that point.
CursorReadout ReadVideoPlot(const VideoPlot& plot, const CursorPair& cursors,
                            const std::vector<std::string>& traceNames);
std::size_t VideoPoints(const VideoPlot& plot);
// The point nearest a position on the line (the x scale rises with the point number).
std::size_t NearestVideoPoint(const VideoPlot& plot, double x);

// One line per placed cursor and one for the difference, e.g.
// "C1 at -12 point: value 10.012 mm" and "C2-C1: 5 point, value +0.004 mm".
std::vector<std::string> ReadoutLines(const CursorReadout& readout);

} // namespace korvo::measure
