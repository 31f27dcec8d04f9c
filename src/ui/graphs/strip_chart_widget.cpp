/*
 * Draws the strip chart from a StripChartView kept in HeldContent. Every change goes through
 * Changed, which calls PointsChanged and then ContentChanged. Area derives the plot rectangle from
 * the axis decimals and the small font. Painting, the cursor slot mapping and PointsInside all use
 * Area and Trace, so cursors and hit counts match the drawn lines.
 */
#include "ui/graphs/strip_chart_widget.h"

#include "measure/recording_chart.h"
#include "ui/graphs/axis_painter.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace korvo::ui {
namespace {

constexpr QRgb kPlotBase = 0xFFFFFFFF;
constexpr QRgb kTextColour = 0xFF000000;

// The newest value sits on the right edge of the screen of pointsPerScreen slots.
QPolygonF Trace(const PlotArea& area, const measure::ChartTraceView& trace,
                std::size_t pointsPerScreen) {
    QPolygonF line;
    const std::size_t count = trace.values.size();
    // Slot of the oldest value, so the last value lands on the last slot. Example: 500 slots and
    // 200 values place them at slots 300 to 499. With more values than slots, the start is
    // negative and the older points fall left of the plot, where the paint clip cuts them.
    const double first = static_cast<double>(pointsPerScreen) - static_cast<double>(count);
    // A long recording is drawn as what each pixel column holds, not point by point.
    const auto columns = static_cast<std::size_t>(std::max(1.0, std::ceil(area.rect().width())));
    const std::vector<std::size_t> drawn = measure::MinMaxColumns(trace.values, columns);
    line.reserve(static_cast<qsizetype>(drawn.size()));
    for (const std::size_t i : drawn) {
        line << QPointF(area.X(first + static_cast<double>(i)), area.Y(trace.values[i]));
    }
    return line;
}

AxisRange YRange(const measure::ChartAxis& axis) {
    // A maximum not above the minimum becomes minimum + 1. Example: 5 to 5 becomes 5 to 6.
    return {axis.min, axis.max > axis.min ? axis.max : axis.min + 1.0};
}

AxisRange XRange(const measure::StripChartView& view) {
    // Slots run from 0 to pointsPerScreen - 1; with 0 or 1 slots the range is 0 to 1.
    return {0.0, static_cast<double>(view.pointsPerScreen > 1 ? view.pointsPerScreen - 1 : 1)};
}

QString Label(const measure::ChartAxis& axis) {
    // The label is taken with its explicit size, so it need not end in a null character.
    return QString::fromUtf8(axis.label.data(), static_cast<qsizetype>(axis.label.size()));
}

} // namespace

// The application shows the axis its graph-type ring asks for before the chart is seen.
StripChart::StripChart(QWidget* parent) : CursorGraph(parent) {
    // Calling Changed here gives the chart a description and a paint request from the start.
    Changed();
}

void StripChart::ShowChart(const measure::StripChartView& view) {
    content_.newest() = view;
    Changed();
}

void StripChart::SetAxis(const measure::ChartAxis& axis) {
    // Only the newest axis changes; while frozen the held view keeps its old axis until release.
    content_.newest().axis = axis;
    Changed();
}

void StripChart::HoldContent(bool hold) {
    content_.Hold(hold);
    // The shown view switches between held and newest, so the cursor points are refreshed too.
    PointsChanged();
}

void StripChart::Changed() {
    PointsChanged();
    ContentChanged();
}

QString StripChart::ContentWords() const {
    int visible = 0;
    for (const auto& trace : view().traces) {
        visible += trace.visible ? 1 : 0;
    }
    const auto& axis = view().axis;
    return QStringLiteral("%1, %2 to %3, %4 traces shown")
        .arg(Label(axis))
        .arg(AxisNumber(axis.min, axis.decimals))
        .arg(AxisNumber(axis.max, axis.decimals))
        .arg(visible);
}

QFont StripChart::SmallFont() const {
    return AxisFont();
}

PlotArea StripChart::Area() const {
    const auto& axis = view().axis;
    const AxisRange y = YRange(axis);
    // Margin digits are the wider of the two end numbers plus 2. Example: -1.50 and 10.25 are 5
    // characters each, giving 7.
    const int digits = static_cast<int>(std::max(AxisNumber(y.min, axis.decimals).size(),
                                                 AxisNumber(y.max, axis.decimals).size())) +
                       2;
    const QFontMetrics metrics(SmallFont());
    QRectF plotRect = PlotRectInside(contentsRect(), metrics, digits, false);
    // One line height is left above the plot for the label that paintEvent writes at the top left.
    plotRect.setTop(plotRect.top() + metrics.height());
    return PlotArea(plotRect, XRange(view()), y);
}

std::size_t StripChart::CursorPoints() const {
    return measure::StripChartSlots(view());
}

std::size_t StripChart::PointAt(double widgetX) const {
    const QRectF r = Area().rect();
    const double last = XRange(view()).max;
    // This inverts X: the fraction of the width times the last slot, rounded and clamped to
    // 0..last. Example: left 50, width 400, x 250, last 499 gives 249.5, which rounds to slot 250.
    const double slot = r.width() > 0 ? (widgetX - r.left()) / r.width() * last : 0.0;
    return static_cast<std::size_t>(std::clamp(std::lround(slot), 0L, static_cast<long>(last)));
}

double StripChart::WidgetXOf(std::size_t point) const {
    return Area().X(static_cast<double>(point));
}

QRectF StripChart::CursorArea() const {
    return Area().rect();
}

measure::CursorReadout StripChart::Readout() const {
    return measure::ReadStripChart(view(), cursors());
}

int StripChart::PointsInside(const QRectF& box) const {
    const PlotArea area = Area();
    int inside = 0;
    for (const auto& trace : view().traces) {
        if (trace.visible) {
            // Counts the same points the paint draws, one per drawn column index, for visible
            // traces only.
            for (const QPointF& p : Trace(area, trace, view().pointsPerScreen)) {
                inside += box.contains(p) ? 1 : 0;
            }
        }
    }
    return inside;
}

void StripChart::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(SmallFont());
    const auto& shown = view();
    const PlotArea area = Area();

    painter.setPen(QColor::fromRgba(kTextColour));
    painter.drawText(QRectF(contentsRect()).adjusted(4, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     Label(shown.axis));
    painter.fillRect(area.rect(), QColor::fromRgba(kPlotBase));
    const AxisRange y = YRange(shown.axis);
    DrawYAxis(painter, area, y, {ReadableDivisions(y.Span()), shown.axis.decimals});

    // Traces are clipped to the plot plus 1 px; the restore lifts the clip and antialiasing before
    // the cursors and overlay.
    painter.save();
    painter.setClipRect(area.rect().adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& trace : shown.traces) {
        if (trace.visible) {
            painter.setPen(QPen(ToQColor(trace.colour), 1.0));
            painter.drawPolyline(Trace(area, trace, shown.pointsPerScreen));
        }
    }
    painter.restore();
    DrawCursors(painter);
    DrawOverlay(painter);
}

} // namespace korvo::ui
