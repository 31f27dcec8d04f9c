#pragma once
// What the last transfer cycle left for each window's displays, and the pacer of each window
// that writes it there at screen rate. Cycles only store here; the pushes write the widgets.
#include "app/display_pacer.h"
#include "measure/show_measurement.h"
#include "touch/line_axis.h"
#include "touch/touch_value_display.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace korvo::app {

// The statistics pages are summary figures and a distribution, read at a glance: four times a
// second is enough, and at screen rate a visible page would only rewrite and repaint its
// figures many times over while the transfer runs.
inline constexpr std::chrono::milliseconds kStatisticsInterval{250};

struct MainWindowView {
    std::optional<measure::MeasurementView> values; // numbers, lamp colour, evaluation graphs
    std::optional<std::int32_t> chartValueUm;       // a new strip-chart point; its zoom centre
    bool video = false;                             // both video graphs from the last video
};

struct TouchWindowView {
    std::optional<touch::TouchValueView> values; // numbers, colours, lamps, position graphs
    touch::LineAxis line;                        // the line the position graphs span
    std::optional<std::int32_t> chartValueUm;
    bool video = false;
};

struct PacedDisplays {
    MainWindowView main;
    TouchWindowView touch;
    DisplayPacer mainPacer;
    DisplayPacer touchPacer;
    // The statistics page of each window; its cycles store into the statistics themselves.
    DisplayPacer statisticsPacer{kStatisticsInterval};

    DisplayPacer& PacerOf(bool touchWindow) { return touchWindow ? touchPacer : mainPacer; }
    // Both windows show what was stored, now.
    void Flush() {
        mainPacer.Flush();
        touchPacer.Flush();
        statisticsPacer.Flush();
    }
};

} // namespace korvo::app
