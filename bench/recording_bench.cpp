// How long the statistics page's recording over time takes for a long recorder file: building
// the chart's view from the rows, and one full paint of the graph at the desktop and the touch
// page's sizes. Prints figures; never fails on them.
//   QT_QPA_PLATFORM=offscreen build/bench/recording_bench [--rows N] [--paints N]
#include "measure/recording_chart.h"
#include "ui/graphs/strip_chart_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
    long rows = 100000;
    int paints = 50;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) {
            options.rows = std::max(1L, std::atol(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--paints") == 0) {
            options.paints = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    return options;
}

// A slow drift with noise and a few spikes, around 10 mm.
std::vector<std::int32_t> Rows(long count) {
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::vector<std::int32_t> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        const double drift = 150.0 * std::sin(static_cast<double>(i) / 5000.0);
        const double spike = i % 9973 == 0 ? 600.0 : 0.0;
        rows.push_back(static_cast<std::int32_t>(10000.0 + drift + noise(random) + spike));
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Options options = ParseOptions(argc, argv);
    const std::vector<std::int32_t> rows = Rows(options.rows);
    korvo::measure::EvalContext limits;
    limits.ReferenceUm = 10000;
    limits.UpperLimitUm = 10300;
    limits.LowerLimitUm = 9700;

    QElapsedTimer timer;
    timer.start();
    const korvo::measure::StripChartView view =
        korvo::measure::ViewRecording(rows, limits, false, 3);
    const double buildMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("rows: %ld, platform: %s\n", options.rows,
                QGuiApplication::platformName().toUtf8().constData());
    std::printf("view from the rows: %.2f ms\n", buildMs);

    // The desktop page's half and the touch page's half.
    for (const QSize size : {QSize(178, 150), QSize(306, 250), QSize(1200, 400)}) {
        korvo::ui::StripChart chart;
        chart.resize(size);
        chart.ShowChart(view);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> ms;
        for (int i = 0; i < options.paints; ++i) {
            image.fill(Qt::white);
            QPainter painter(&image);
            timer.restart();
            chart.render(&painter);
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("paint %4d x %3d: median %.2f ms, best %.2f ms, worst %.2f ms (%d paints)\n",
                    size.width(), size.height(), ms[ms.size() / 2], ms.front(), ms.back(),
                    options.paints);
    }
    return 0;
}
