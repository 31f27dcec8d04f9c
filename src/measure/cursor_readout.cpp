/*
 * Builds cursor readouts for the strip chart and the video plot. Each reader turns the
 * CursorPair's positions into an x value and one value per channel, taken from the same data the
 * graph draws. ReadoutLines formats a readout, one line per placed cursor plus a difference line
 * when both are placed. StripChartSlots and VideoPoints give the counts the cursor positions are
 * numbered against.
 */
#include "measure/cursor_readout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace korvo::measure {
namespace {

// Indexed by trace number 0 to 6, as in ChartPoint; only traces that are visible and marked read
// become channels.
constexpr std::array<std::string_view, kChartTraces> kTraceNames{
    "setpoint", "value", "output", "upper limit", "lower limit", "MASTER", "SLAVE"};

// The unit in the axis label's brackets ("Meas.-Value / [mm]").
std::string AxisUnit(std::string_view label) {
    // Both searches start from the end, so the last brackets count. A missing bracket, or ']'
    // before '[', gives an empty unit.
    const auto open = label.rfind('[');
    const auto close = label.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {};
    }
    return std::string(label.substr(open + 1, close - open - 1));
}

std::string Number(double value, int decimals, bool sign = false) {
    char text[64];
    // A difference that rounds to zero reads +0, not -0.
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) {
        value = 0.0;
    }
    std::snprintf(text, sizeof text, sign ? "%+.*f" : "%.*f", decimals, value);
    return text;
}

std::string CursorLine(const CursorReadout& r, std::size_t cursor) {
    const CursorReading& at = *r.cursors[cursor];
    std::string line =
        "C" + std::to_string(cursor + 1) + " at " + r.xUnit + " " + Number(at.x, r.xDecimals) + ":";
    // The first channel follows one space after the colon and later ones a comma, as in "C1 at
    // point -12: value 10.012 mm, output 3.000 mm". Channels without a value at this cursor are
    // left out.
    const char* separator = " ";
    for (std::size_t c = 0; c < r.channels.size(); ++c) {
        if (c < at.values.size() && at.values[c]) {
            line += separator + r.channels[c] + " " + Number(*at.values[c], r.yDecimals) + " " +
                    r.yUnit;
            separator = ", ";
        }
    }
    return line;
}

std::string DeltaLine(const CursorReadout& r) {
    // Reached only when DeltaX has a value; a channel missing at either cursor is left out.
    std::string line = "C2-C1: " + Number(*r.DeltaX(), r.xDecimals, true) + " " + r.xUnit;
    for (std::size_t c = 0; c < r.channels.size(); ++c) {
        if (const auto d = r.DeltaValue(c)) {
            line += ", " + r.channels[c] + " " + Number(*d, r.yDecimals, true) + " " + r.yUnit;
        }
    }
    return line;
}

} // namespace

std::optional<double> CursorReadout::DeltaX() const {
    if (!cursors[0] || !cursors[1]) {
        return std::nullopt;
    }
    return cursors[1]->x - cursors[0]->x;
}

std::optional<double> CursorReadout::DeltaValue(std::size_t channel) const {
    if (!cursors[0] || !cursors[1] || channel >= cursors[0]->values.size() ||
        channel >= cursors[1]->values.size() || !cursors[0]->values[channel] ||
        !cursors[1]->values[channel]) {
        return std::nullopt;
    }
    return *cursors[1]->values[channel] - *cursors[0]->values[channel];
}

std::size_t StripChartSlots(const StripChartView& view) {
    return view.pointsPerScreen;
}

CursorReadout ReadStripChart(const StripChartView& view, const CursorPair& cursors) {
    CursorReadout r;
    r.xUnit = view.rowsFromFirst ? "row" : "point";
    r.yUnit = AxisUnit(view.axis.label);
    r.yDecimals = view.axis.decimals;
    std::vector<const ChartTraceView*> shown;
    for (std::size_t t = 0; t < view.traces.size(); ++t) {
        if (view.traces[t].visible && view.traces[t].read) {
            shown.push_back(&view.traces[t]);
            r.channels.emplace_back(kTraceNames[t]);
        }
    }
    const auto last = static_cast<long>(view.pointsPerScreen) - 1;
    for (std::size_t c = 0; c < CursorPair::kCursors; ++c) {
        const auto slot = cursors.at(c);
        if (!slot) {
            continue;
        }
        CursorReading reading;
        // With 100 slots (last is 99), slot 99 reads 0 and slot 87 reads -12; with rowsFromFirst,
        // slot 87 reads 88.
        reading.x = view.rowsFromFirst ? static_cast<double>(*slot + 1)
                                       : static_cast<double>(static_cast<long>(*slot) - last);
        for (const ChartTraceView* trace : shown) {
            // The newest value sits in the last slot; older ones to its left.
            const long index =
                static_cast<long>(trace->values.size()) - 1 - (last - static_cast<long>(*slot));
            if (index >= 0 && index < static_cast<long>(trace->values.size())) {
                reading.values.emplace_back(trace->values[static_cast<std::size_t>(index)]);
            } else {
                reading.values.emplace_back(std::nullopt);
            }
        }
        r.cursors[c] = reading;
    }
    return r;
}

std::size_t VideoPoints(const VideoPlot& plot) {
    // The count comes from the first trace alone; other traces may be shorter.
    return plot.traces.empty() ? 0 : plot.traces.front().points.size();
}

std::size_t NearestVideoPoint(const VideoPlot& plot, double x) {
    if (plot.traces.empty() || plot.traces.front().points.empty()) {
        return 0;
    }
    const auto& points = plot.traces.front().points;
    const auto nearer = [x](const PlotPoint& a, const PlotPoint& b) {
        return std::abs(a.x - x) < std::abs(b.x - x);
    };
    // min_element keeps the first of two equally near points, so a position midway between two
    // picks the lower number.
    return static_cast<std::size_t>(
        std::distance(points.begin(), std::min_element(points.begin(), points.end(), nearer)));
}

CursorReadout ReadVideoPlot(const VideoPlot& plot, const CursorPair& cursors,
                            const std::vector<std::string>& traceNames) {
    CursorReadout r;
    r.xUnit = "pixel";
    r.yUnit = "counts";
    for (std::size_t t = 0; t < plot.traces.size(); ++t) {
        // Traces beyond the given names are called "trace N", counting from 1.
        r.channels.push_back(t < traceNames.size() ? traceNames[t]
                                                   : "trace " + std::to_string(t + 1));
    }
    const std::size_t count = VideoPoints(plot);
    for (std::size_t c = 0; c < CursorPair::kCursors; ++c) {
        const auto point = cursors.at(c);
        // A cursor at or beyond the first trace's point count gives no reading for that cursor.
        if (!point || *point >= count) {
            continue;
        }
        CursorReading reading;
        reading.x = plot.traces.front().points[*point].x;
        for (const PlotTrace& trace : plot.traces) {
            // A shorter trace gets an empty value past its end, so values stay aligned with
            // channels.
            if (*point < trace.points.size()) {
                reading.values.emplace_back(trace.points[*point].y);
            } else {
                reading.values.emplace_back(std::nullopt);
            }
        }
        r.cursors[c] = reading;
    }
    return r;
}

std::vector<std::string> ReadoutLines(const CursorReadout& readout) {
    std::vector<std::string> lines;
    for (std::size_t c = 0; c < CursorPair::kCursors; ++c) {
        if (readout.cursors[c]) {
            lines.push_back(CursorLine(readout, c));
        }
    }
    // The difference line appears only when both cursors are placed.
    if (readout.DeltaX()) {
        lines.push_back(DeltaLine(readout));
    }
    return lines;
}

} // namespace korvo::measure
