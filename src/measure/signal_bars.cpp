#include "measure/signal_bars.h"

#include "params/parameter_frame.h"

namespace korvo::measure {
namespace {

PlotRect Bar(double x1, double x2, Colour colour) {
    return {x1, kSignalBarBottom, x2, kSignalBarTop, colour};
}

constexpr double kLineEnd = params::kPixelCount;

} // namespace

std::vector<PlotRect> SignalStateBars(const LineSignal& line) {
    switch (line.status) {
    case 0:
        if (line.pos == 0) {
            return {Bar(1, kLineEnd, kRed)};
        }
        return {};
    case 1:
        return {Bar(line.pos, kLineEnd, kRed)};
    case 2:
        return {Bar(1, line.edge1, kRed), Bar(line.edge2, kLineEnd, kRed)};
    default:
        return {Bar(1, kLineEnd, kRed), Bar(line.pos, 0, kGrey)};
    }
}

} // namespace korvo::measure
