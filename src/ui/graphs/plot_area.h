#pragma once
// The value-to-pixel mapping shared by the graph widgets: one rectangle on screen, one range of
// values on each axis. A degenerate range maps everything onto the rectangle's lower-left edge
// instead of dividing by zero.
#include "measure/plot_types.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace korvo::ui {

struct AxisRange {
    double min = 0.0;
    double max = 1.0;
    double Span() const { return max - min; }
};

class PlotArea {
  public:
    PlotArea(const QRectF& rect, AxisRange x, AxisRange y) : rect_(rect), x_(x), y_(y) {}

    double X(double value) const { return rect_.left() + Fraction(value, x_) * rect_.width(); }
    double Y(double value) const { return rect_.bottom() - Fraction(value, y_) * rect_.height(); }
    QPointF Map(const measure::PlotPoint& p) const { return {X(p.x), Y(p.y)}; }
    // The rectangle between two corners in either order.
    QRectF Map(const measure::PlotRect& r) const {
        return QRectF(QPointF(X(r.x1), Y(r.y1)), QPointF(X(r.x2), Y(r.y2))).normalized();
    }
    const QRectF& rect() const { return rect_; }

  private:
    static double Fraction(double value, AxisRange range) {
        return range.Span() == 0.0 ? 0.0 : (value - range.min) / range.Span();
    }

    QRectF rect_;
    AxisRange x_;
    AxisRange y_;
};

inline QColor ToQColor(measure::Colour c) {
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | c));
}

// Axis numbers as the operator reads them: fixed decimals, no exponent.
inline QString AxisNumber(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

} // namespace korvo::ui
