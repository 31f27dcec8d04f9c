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

// The plot rectangle left after room for the numbers on the left and below.
QRectF PlotRectInside(const QRect& contents, const QFontMetrics& metrics, int leftDigits,
                      bool withXNumbers);

void DrawYAxis(QPainter& painter, const PlotArea& area, AxisRange y, AxisStyle style);
void DrawXAxis(QPainter& painter, const PlotArea& area, AxisRange x, AxisStyle style);

} // namespace korvo::ui
