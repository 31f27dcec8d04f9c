#include "ui/graphs/strip_chart_widget.h"

#include "ui/graphs/axis_painter.h"

#include <QPainter>
#include <QPolygonF>

namespace korvo::ui {
namespace {

constexpr QRgb kPlotBase = 0xFFFFFFFF;
constexpr QRgb kTextColour = 0xFF000000;

// The newest value sits on the right edge of the screen of pointsPerScreen slots.
QPolygonF Trace(const PlotArea& area, const measure::ChartTraceView& trace,
                std::size_t pointsPerScreen) {
    QPolygonF line;
    const std::size_t count = trace.values.size();
    const double first = static_cast<double>(pointsPerScreen) - static_cast<double>(count);
    for (std::size_t i = 0; i < count; ++i) {
        line << QPointF(area.X(first + static_cast<double>(i)), area.Y(trace.values[i]));
    }
    return line;
}

} // namespace

// The application shows the axis its graph-type ring asks for before the chart is seen.
StripChart::StripChart(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Changed();
}

void StripChart::ShowChart(const measure::StripChartView& view) {
    view_ = view;
    Changed();
}

void StripChart::SetAxis(const measure::ChartAxis& axis) {
    view_.axis = axis;
    Changed();
}

void StripChart::Changed() {
    setAccessibleDescription(Describe());
    repaint_.Request();
}

QString StripChart::Describe() const {
    int visible = 0;
    for (const auto& trace : view_.traces) {
        visible += trace.visible ? 1 : 0;
    }
    const auto& axis = view_.axis;
    return QStringLiteral("%1, %2 to %3, %4 traces shown")
        .arg(QString::fromUtf8(axis.label.data(), static_cast<qsizetype>(axis.label.size())))
        .arg(AxisNumber(axis.min, axis.decimals))
        .arg(AxisNumber(axis.max, axis.decimals))
        .arg(visible);
}

void StripChart::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont small = painter.font();
    small.setPointSizeF(7.0);
    painter.setFont(small);
    const auto& axis = view_.axis;
    const AxisRange y{axis.min, axis.max > axis.min ? axis.max : axis.min + 1.0};
    const AxisRange x{
        0.0, static_cast<double>(view_.pointsPerScreen > 1 ? view_.pointsPerScreen - 1 : 1)};
    const int digits =
        std::max(AxisNumber(y.min, axis.decimals).size(), AxisNumber(y.max, axis.decimals).size()) +
        2;
    QRectF plotRect = PlotRectInside(contentsRect(), painter.fontMetrics(), digits, false);
    plotRect.setTop(plotRect.top() + painter.fontMetrics().height());
    const PlotArea area(plotRect, x, y);

    painter.setPen(QColor::fromRgba(kTextColour));
    painter.drawText(
        QRectF(contentsRect()).adjusted(4, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
        QString::fromUtf8(axis.label.data(), static_cast<qsizetype>(axis.label.size())));
    painter.fillRect(area.rect(), QColor::fromRgba(kPlotBase));
    DrawYAxis(painter, area, y, {ReadableDivisions(y.Span()), axis.decimals});

    painter.setClipRect(area.rect().adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& trace : view_.traces) {
        if (trace.visible) {
            painter.setPen(QPen(ToQColor(trace.colour), 1.0));
            painter.drawPolyline(Trace(area, trace, view_.pointsPerScreen));
        }
    }
}

} // namespace korvo::ui
