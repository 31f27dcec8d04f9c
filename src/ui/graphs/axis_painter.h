#pragma once
// Plain axes for the graph widgets: a frame around the plot area, grid lines and numbers at a
// few even steps, so an operator can read off values without a chart library.
#include "ui/graphs/plot_area.h"

#include <QPainter>

namespace korvo::ui {

struct AxisStyle {
    int divisions = 4;
    int decimals = 0;
};

// A division count between 3 and 10 whose steps need the fewest decimals (0..7 in steps of 1,
// 0..4096 in steps of 1024), so the grid falls on numbers an operator reads at a glance.
int ReadableDivisions(double span);

// The plot rectangle left after room for the numbers on the left and below.
QRectF PlotRectInside(const QRect& contents, const QFontMetrics& metrics, int leftDigits,
                      bool withXNumbers);

void DrawYAxis(QPainter& painter, const PlotArea& area, AxisRange y, AxisStyle style);
void DrawXAxis(QPainter& painter, const PlotArea& area, AxisRange x, AxisStyle style);

} // namespace korvo::ui
