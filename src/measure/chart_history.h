#pragma once
// The last 100 strip-chart points of seven traces, shared by the main and the touch chart.
// Zero at start, never cleared: it runs on across transfers, stops and layout switches.
#include <array>
#include <cstddef>

namespace korvo::measure {

inline constexpr std::size_t kChartTraces = 7;
inline constexpr std::size_t kChartPoints = 100;

using ChartPoint = std::array<double, kChartTraces>; // traces 1 to 7 at index 0 to 6

class ChartHistory {
  public:
    static constexpr std::size_t kSize = kChartTraces * kChartPoints;
    using Values = std::array<double, kSize>;

    // Drops the oldest point and appends p as the newest.
    void Push(const ChartPoint& p);

    // point 0 is the oldest, kChartPoints - 1 the newest; trace 0 to 6.
    double At(std::size_t point, std::size_t trace) const {
        return values_[point * kChartTraces + trace];
    }
    // Point after point, the seven values of a point side by side, oldest first.
    const Values& values() const { return values_; }

  private:
    Values values_{};
};

} // namespace korvo::measure
