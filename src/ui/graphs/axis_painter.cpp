/*
 * Draws the axes of a graph. ReadableDivisions picks a division count whose steps print with few
 * decimals. PlotRectInside sets the plot rectangle inside a control's contents, leaving margins
 * sized from the font for the axis numbers. The two Draw functions then paint grid lines and
 * numbers at the pixel positions that PlotArea's X and Y give, and DrawYAxis also frames the plot.
 */
#include "ui/graphs/axis_painter.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace korvo::ui {
namespace {

constexpr QRgb kGridColour = 0xFFD0D0D0;
constexpr QRgb kTextColour = 0xFF000000;
constexpr int kGap = 3;

// Decimals a step needs to be written exactly, up to six.
int StepDecimals(double step) {
    for (int decimals = 0; decimals < 6; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6) {
            return decimals;
        }
    }
    return 6;
}

} // namespace

// Counts are tried in order of preference, and a later one wins only with strictly fewer decimals.
// For a span of 12: 5 gives steps of 2.4 (one decimal), 4 gives 3 (none), and 6 gives 2, which
// only ties, so the result is 4. A span of zero or less returns 5.
int ReadableDivisions(double span) {
    int best = 5;
    int bestDecimals = 7;
    for (int divisions : {5, 4, 6, 8, 10, 7, 9, 3}) {
        const int decimals = span > 0.0 ? StepDecimals(span / divisions) : 0;
        if (decimals < bestDecimals) {
            best = divisions;
            bestDecimals = decimals;
        }
    }
    return best;
}

QRectF PlotRectInside(const QRect& contents, const QFontMetrics& metrics, int leftDigits,
                      bool withXNumbers) {
    // The left margin holds leftDigits digit widths plus a gap on each side. The right margin is
    // one digit wide, and the top is half a line so the top number is not cut off.
    const int left = metrics.horizontalAdvance(QString(leftDigits, QChar('8'))) + 2 * kGap;
    const int bottom = withXNumbers ? metrics.height() + kGap : kGap;
    const int top = metrics.height() / 2 + 1;
    return QRectF(contents).adjusted(left, top, -metrics.horizontalAdvance(QChar('8')), -bottom);
}

void DrawYAxis(QPainter& painter, const PlotArea& area, AxisRange y, AxisStyle style) {
    const QRectF& r = area.rect();
    const QFontMetrics metrics = painter.fontMetrics();
    for (int i = 0; i <= style.divisions; ++i) {
        const double value = y.min + y.Span() * i / style.divisions;
        const double at = area.Y(value);
        painter.setPen(QColor::fromRgba(kGridColour));
        painter.drawLine(QPointF(r.left(), at), QPointF(r.right(), at));
        painter.setPen(QColor::fromRgba(kTextColour));
        const QString text = AxisNumber(value, style.decimals);
        // The box runs from the widget's left edge to a gap before the plot, so right-aligned
        // numbers end at that gap.
        const QRectF box(0, at - metrics.height() / 2.0, r.left() - kGap, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    painter.setPen(QColor::fromRgba(kTextColour));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
}

void DrawXAxis(QPainter& painter, const PlotArea& area, AxisRange x, AxisStyle style) {
    const QRectF& r = area.rect();
    const QFontMetrics metrics = painter.fontMetrics();
    for (int i = 0; i <= style.divisions; ++i) {
        const double value = x.min + x.Span() * i / style.divisions;
        const double at = area.X(value);
        painter.setPen(QColor::fromRgba(kGridColour));
        painter.drawLine(QPointF(at, r.top()), QPointF(at, r.bottom()));
        painter.setPen(QColor::fromRgba(kTextColour));
        const QString text = AxisNumber(value, style.decimals);
        const double width = metrics.horizontalAdvance(text);
        // This keeps a centred label from starting before the widget's left edge or reaching more
        // than 4 px past the plot's right edge.
        const double left = std::clamp(at - width / 2, 0.0, r.right() + 4 - width);
        painter.drawText(QPointF(left, r.bottom() + kGap + metrics.ascent()), text);
    }
}

} // namespace korvo::ui
