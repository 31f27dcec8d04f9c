/*
 * Statuses 0 and 1 return before the rule is read; the rule decides the bars only from status 2
 * on.
 */
#include "measure/signal_bars.h"

namespace korvo::measure {
namespace {

PlotRect Bar(double x1, double x2, Colour colour) {
    return {x1, kSignalBarBottom, x2, kSignalBarTop, colour};
}

} // namespace

std::uint16_t ShadowWidth(std::uint16_t edge1, std::uint16_t edge2) {
    // Edge1 100 and edge2 140 give 40; equal edges give 0.
    return edge2 > edge1 ? static_cast<std::uint16_t>(edge2 - edge1) : 0;
}

std::vector<PlotRect> SignalStateBars(const LineSignal& line, SignalBarRule rule,
                                      std::uint16_t lineEnd) {
    const double end = lineEnd;
    switch (line.status) {
    case 0:
        // Status 0 marks the whole line only at position 0; at any other position it draws
        // nothing.
        if (line.pos == 0) {
            return {Bar(1, end, kRed)};
        }
        return {};
    case 1:
        return {Bar(line.pos, end, kRed)};
    default:
        break;
    }
    if (rule == SignalBarRule::Touch) {
        // Summed in double, so pos 65500 with width 100 ends at 65600 instead of wrapping.
        const double shadowEnd = static_cast<double>(line.pos) + line.width;
        return {Bar(1, end, kRed), Bar(line.pos, shadowEnd, kGrey)};
    }
    if (line.status == 2) {
        return {Bar(1, line.edge1, kRed), Bar(line.edge2, end, kRed)};
    }
    return {Bar(1, end, kRed), Bar(line.pos, 0, kGrey)};
}

} // namespace korvo::measure
