/*
 * Draws one histogram held in HeldContent. While frozen, ShowHistogram stores the new histogram
 * silently, and the release in SetFrozen shows it. paintEvent sizes the plot from the largest
 * count and spans x over the outer bin edges in mm. It then draws the axes, one bar per non-empty
 * bin, the tolerance limits clipped to the plot and lastly the shared overlay.
 */
#include "ui/graphs/histogram_graph.h"

#include "ui/graphs/axis_painter.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace korvo::ui {

namespace {

constexpr QRgb kPlotBase = 0xFFFFFFFF;
constexpr QRgb kBar = 0xFF004080;
constexpr QRgb kLimit = 0xFFFF0000;
// Millimetre values are written with three decimals, in the description and on the x axis.
constexpr int kMmDecimals = 3;

QString Mm(double mm) {
    return QString::number(mm, 'f', kMmDecimals);
}

// The tag stands inside the plot, on the side of the line with room for it; the upper limit's
// a line lower than the lower limit's, so that close limits keep both readable.
void DrawLimit(QPainter& painter, const PlotArea& area, double mm, const QString& tag, int row) {
    const double x = area.X(mm);
    const QRectF& r = area.rect();
    painter.setPen(QPen(QColor::fromRgba(kLimit), 2, Qt::DashLine));
    painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    const QFontMetrics metrics = painter.fontMetrics();
    const double width = metrics.horizontalAdvance(tag);
    // The tag goes 3 px right of the line when it fits before the plot's right edge, else 3 px
    // left. Example: x 200, tag width 20, right edge 210 gives 223 > 210, so the tag starts at
    // 177.
    const double left = x + 3 + width <= r.right() ? x + 3 : x - 3 - width;
    painter.setPen(QColor::fromRgba(kLimit));
    // Each row moves the baseline down one line height: row 0 (LTL) sits just under the top, row 1
    // (UTL) one line lower.
    painter.drawText(QPointF(left, r.top() + metrics.ascent() + 1 + row * metrics.height()), tag);
}

} // namespace

HistogramGraph::HistogramGraph(QWidget* parent) : GraphFrame(parent) {
    setAutoFillBackground(true);
    ContentChanged();
}

void HistogramGraph::ShowHistogram(const std::optional<measure::Histogram>& histogram) {
    content_.newest() = histogram;
    // While frozen only the newest copy changes; the description and the picture stay on the held
    // one.
    if (!frozen()) {
        ContentChanged();
    }
}

void HistogramGraph::HoldContent(bool hold) {
    content_.Hold(hold);
}

QString HistogramGraph::ContentWords() const {
    const auto& h = content_.shown();
    if (!h) {
        return QStringLiteral("no values");
    }
    const measure::HistogramLayout& l = h->layout();
    // Example: "10 bins from 0.000 mm to 1.000 mm, largest bin 7".
    QString words = QStringLiteral("%1 bins from %2 mm to %3 mm, largest bin %4")
                        .arg(l.bins)
                        .arg(Mm(l.EdgeMm(0)), Mm(l.EdgeMm(l.bins)))
                        .arg(h->largestCount());
    // The counts outside the bins are named only when at least one of them is non-zero.
    if (h->belowFirstBin() > 0 || h->aboveLastBin() > 0) {
        words += QStringLiteral(", %1 below and %2 above the bins")
                     .arg(h->belowFirstBin())
                     .arg(h->aboveLastBin());
    }
    return words;
}

void HistogramGraph::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont small = painter.font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    const auto& h = content_.shown();
    // The largest count is at least 1, so the y span is never zero; its digit count sets the width
    // of the left margin.
    const int largest = h ? static_cast<int>(std::max<std::int64_t>(h->largestCount(), 1)) : 1;
    const QRectF rect = PlotRectInside(contentsRect(), painter.fontMetrics(),
                                       QString::number(largest).size(), true);
    const AxisRange x = h ? AxisRange{h->layout().EdgeMm(0), h->layout().EdgeMm(h->layout().bins)}
                          : AxisRange{0.0, 1.0};
    const AxisRange y{0.0, static_cast<double>(largest)};
    const PlotArea area(rect, x, y);
    painter.fillRect(area.rect(), QColor::fromRgba(kPlotBase));
    // Beside the recording over time the graph is half as wide: no more numbers than fit
    // apart, so that none runs into the next.
    const QFontMetrics metrics = painter.fontMetrics();
    // Each x number needs the width of the wider end value plus one digit of gap.
    const double number = std::max(metrics.horizontalAdvance(AxisNumber(x.min, kMmDecimals)),
                                   metrics.horizontalAdvance(AxisNumber(x.max, kMmDecimals))) +
                          metrics.horizontalAdvance(QChar('8'));
    // Example: a 300 px plot with 50 px numbers fits 6, clamped to 4; a zero width falls back to
    // 4.
    const int fitting = number > 0 ? static_cast<int>(area.rect().width() / number) : 4;
    DrawXAxis(painter, area, x, {std::clamp(fitting, 1, 4), kMmDecimals});
    // No more grid lines than counts, so that no two numbers on the axis read the same.
    DrawYAxis(painter, area, y, {std::min(ReadableDivisions(y.Span()), largest), 0});
    if (h) {
        const measure::HistogramLayout& l = h->layout();
        for (int i = 0; i < l.bins; ++i) {
            const double count = static_cast<double>(h->counts()[static_cast<std::size_t>(i)]);
            // Empty bins draw nothing; the 0.5 px inset on each side keeps neighbouring bars
            // apart.
            if (count > 0) {
                const QRectF bar(QPointF(area.X(l.EdgeMm(i)), area.Y(count)),
                                 QPointF(area.X(l.EdgeMm(i + 1)), area.Y(0.0)));
                painter.fillRect(bar.adjusted(0.5, 0, -0.5, 0), QColor::fromRgba(kBar));
            }
        }
        painter.save();
        // The clip is the plot plus 1 px, so a limit at an outer edge stays visible while one
        // beyond the bins is cut off; restore drops the clip before the overlay.
        painter.setClipRect(area.rect().adjusted(-1, -1, 1, 1));
        if (const auto upper = h->upperLimitMm()) {
            DrawLimit(painter, area, *upper, QStringLiteral("UTL"), 1);
        }
        if (const auto lower = h->lowerLimitMm()) {
            DrawLimit(painter, area, *lower, QStringLiteral("LTL"), 0);
        }
        painter.restore();
    }
    DrawOverlay(painter);
}

} // namespace korvo::ui
