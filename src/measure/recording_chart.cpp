/*
 * Builds a StripChartView for a whole recording. Every value becomes a millimetre trace, and flat
 * reference and limit traces are added when a context is given. The axis comes either from the
 * strip chart's zoom band or from the values and limits with a margin. MinMaxColumns separately
 * thins a trace, keeping per pixel column the points that give it its shape.
 */
#include "measure/recording_chart.h"

#include <algorithm>
#include <cstdlib>

namespace korvo::measure {
namespace {

constexpr std::string_view kMmAxisLabel = "Meas.-Value / [mm]";
constexpr double kRoomAbove = 0.05; // of the span, so no line runs along the frame

double Mm(std::int64_t um) {
    return static_cast<double>(um) / 1000.0;
}

// The same at every row, and shown as a figure on the page: the cursors leave it out.
ChartTraceView Flat(Colour colour, double value, std::size_t count) {
    return {colour, true, std::vector<double>(count, value), false};
}

// The value that leaves the setpoint farthest, for the zoom band to take in.
std::int32_t FarthestFrom(std::span<const std::int32_t> valuesUm, std::int32_t setpointUm) {
    // Distance starts at -1, so the first value is always taken. Ties keep the earlier value, and
    // an empty span returns the setpoint itself.
    std::int32_t farthest = setpointUm;
    std::int64_t distance = -1;
    for (const std::int32_t v : valuesUm) {
        const std::int64_t d = std::llabs(std::int64_t{v} - setpointUm);
        if (d > distance) {
            distance = d;
            farthest = v;
        }
    }
    return farthest;
}

ChartAxis SpanningAxis(std::span<const std::int32_t> valuesUm,
                       const std::optional<EvalContext>& limits, int decimals) {
    std::int64_t low = 0;
    std::int64_t high = 0;
    bool any = false;
    const auto take = [&](std::int64_t v) {
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    };
    for (const std::int32_t v : valuesUm) {
        take(v);
    }
    if (limits) {
        take(limits->LowerLimitUm);
        take(limits->UpperLimitUm);
    }
    double min = Mm(low);
    double max = Mm(high);
    // A flat span would give a zero-height axis, so it gets 0.001 mm on each side. Otherwise the
    // margin is 5% of the span: values 9.990 to 10.010 mm give an axis of 9.989 to 10.011.
    const double room = max > min ? (max - min) * kRoomAbove : 0.001;
    min -= room;
    max += room;
    return {min, max, kMmAxisLabel, decimals};
}

} // namespace

StripChartView ViewRecording(std::span<const std::int32_t> valuesUm,
                             const std::optional<EvalContext>& limits, bool zoom,
                             int mmAxisDecimals) {
    StripChartView view;
    view.rowsFromFirst = true;
    const std::size_t count = valuesUm.size();
    view.pointsPerScreen = std::max<std::size_t>(count, 2);
    // Every trace is cleared first, so a slot not filled below, such as 2, stays empty.
    for (std::size_t t = 0; t < view.traces.size(); ++t) {
        view.traces[t] = {};
    }
    // Trace places and colours as in the strip chart's millimetre view.
    ChartTraceView& value = view.traces[1];
    value.colour = kRed;
    value.visible = true;
    value.values.reserve(count);
    for (const std::int32_t v : valuesUm) {
        value.values.push_back(Mm(v));
    }
    if (limits) {
        view.traces[0] = Flat(kBlack, Mm(limits->ReferenceUm), count);
        view.traces[3] = Flat(kDarkGreen, Mm(limits->UpperLimitUm), count);
        view.traces[4] = Flat(kDarkGreen, Mm(limits->LowerLimitUm), count);
    }
    // Zoom is ignored without limits, because the band is laid around the reference and the
    // limits.
    if (zoom && limits) {
        const ZoomRangeUm band =
            ComputeZoomRange(*limits, FarthestFrom(valuesUm, limits->ReferenceUm));
        view.axis = {Mm(band.bottomUm), Mm(band.topUm), kMmAxisLabel, mmAxisDecimals};
    } else {
        view.axis = SpanningAxis(valuesUm, limits, mmAxisDecimals);
    }
    return view;
}

std::vector<std::size_t> MinMaxColumns(std::span<const double> values, std::size_t columns) {
    std::vector<std::size_t> kept;
    const std::size_t count = values.size();
    // With two or fewer values per column, every value is drawn. A columns count of 0 is taken as
    // no thinning.
    if (columns == 0 || count <= 2 * columns) {
        kept.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            kept[i] = i;
        }
        return kept;
    }
    kept.reserve(4 * columns);
    for (std::size_t c = 0; c < columns; ++c) {
        // Because count exceeds 2 * columns, each slice [first, end) holds at least two values.
        // For example, 10 values over 2 columns give slices 0..4 and 5..9.
        const std::size_t first = c * count / columns;
        const std::size_t end = (c + 1) * count / columns;
        std::size_t low = first;
        std::size_t high = first;
        for (std::size_t i = first + 1; i < end; ++i) {
            low = values[i] < values[low] ? i : low;
            high = values[i] > values[high] ? i : high;
        }
        // Indices grow within a column, and each column starts beyond the last. Keeping only
        // indices above the last kept one therefore drops duplicates (first equal to low, say) and
        // keeps the list ascending.
        for (const std::size_t i : {first, std::min(low, high), std::max(low, high), end - 1}) {
            if (kept.empty() || kept.back() < i) {
                kept.push_back(i);
            }
        }
    }
    return kept;
}

} // namespace korvo::measure
