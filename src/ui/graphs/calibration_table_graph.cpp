/*
 * Draws, per sensor, the linearisation table loaded from a file as a solid curve across every
 * entry and the table read from the flash as a darker dashed curve over only its flashed range.
 * Each flashed entry where the two differ gets a full-height red line and a dot at the flash
 * value. A legend lists each sensor that has a table, with its record and difference count.
 * Content sits in a HeldContent: ShowTables writes the newest copy, while painting, ContentWords
 * and DifferingEntries read the shown copy.
 */
#include "ui/graphs/calibration_table_graph.h"

#include "calib/calibration_transfer.h"
#include "calib/calibration_verify.h"
#include "ui/graphs/axis_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

namespace korvo::ui {

namespace {

constexpr QRgb kPlotBase = 0xFFFFFFFF;
// Indexed by sensor number, 0 and 1, in the same order as the view's arrays and kSensorNames.
constexpr QRgb kCurve[2] = {0xFF004080, 0xFF008040}; // MASTER blue, SLAVE green
constexpr QRgb kDifference = 0xFFFF0000;
const char* const kSensorNames[2] = {"MASTER", "SLAVE"};

// Any index other than 0 maps to Slave.
params::Sensor SensorAt(int i) {
    return i == 0 ? params::Sensor::Master : params::Sensor::Slave;
}

// Half-open range of table indices, first up to first + kFlashedEntries. It is used both for the
// dashed curve and for the red marks, so both cover exactly the same entries.
std::pair<std::size_t, std::size_t> FlashedRange(int sensor) {
    const std::size_t first = calib::FirstFlashedEntry(SensorAt(sensor));
    return {first, first + calib::kFlashedEntries};
}

// One path through the entries from first up to end, with the entry index as x and the entry value
// as y. The first point starts the path with moveTo and every later one extends it. With first ==
// end the path stays empty and nothing shows.
void DrawCurve(QPainter& painter, const PlotArea& area, const calib::LinearisationTable& table,
               std::size_t first, std::size_t end, const QPen& pen) {
    QPainterPath path;
    for (std::size_t i = first; i < end; ++i) {
        const QPointF p(area.X(static_cast<double>(i)), area.Y(table[i]));
        if (i == first) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    painter.setPen(pen);
    painter.drawPath(path);
}

} // namespace

CalibrationTableGraph::CalibrationTableGraph(QWidget* parent) : GraphFrame(parent) {
    setAutoFillBackground(true);
    setMinimumHeight(120);
    SetMeaning(QStringLiteral("solid lines: tables loaded from files, dashed: tables read from "
                              "the sensors, red marks: entries that differ"));
    // Called once at construction so the description and the placeholder text exist before any
    // table arrives.
    ContentChanged();
}

void CalibrationTableGraph::ShowTables(const CalibrationTableView& view) {
    // While frozen, only the newest copy changes and no repaint is asked for here, so the frozen
    // picture stays.
    content_.newest() = view;
    if (!frozen()) {
        ContentChanged();
    }
}

void CalibrationTableGraph::HoldContent(bool hold) {
    content_.Hold(hold);
}

// sensor must be 0 or 1, since it indexes the two-element arrays without a check.
std::size_t CalibrationTableGraph::DifferingEntries(int sensor) const {
    const CalibrationTableView& v = content_.shown();
    const auto i = static_cast<std::size_t>(sensor);
    if (!v.file[i] || !v.flash[i]) {
        return 0;
    }
    const auto d = calib::CompareFlashedTable(SensorAt(sensor), *v.file[i], *v.flash[i]);
    // An empty comparison result counts the same as no difference: 0.
    return d ? d->count : 0;
}

QString CalibrationTableGraph::ContentWords() const {
    const CalibrationTableView& v = content_.shown();
    QStringList parts;
    for (int s = 0; s < 2; ++s) {
        const auto i = static_cast<std::size_t>(s);
        QStringList what;
        if (v.file[i]) {
            // The file table's lowest and highest values become the spoken range.
            const auto [lo, hi] = std::minmax_element(v.file[i]->begin(), v.file[i]->end());
            what << QStringLiteral("file table from %1 to %2").arg(*lo).arg(*hi);
        }
        if (v.flash[i]) {
            what << QStringLiteral("table read from the sensor");
        }
        if (v.file[i] && v.flash[i]) {
            const std::size_t differ = DifferingEntries(s);
            what << (differ == 0 ? QStringLiteral("file and sensor equal")
                                 : QStringLiteral("%1 entries differ").arg(differ));
        }
        if (!what.isEmpty()) {
            parts << QString::fromLatin1(kSensorNames[s]) + QStringLiteral(": ") +
                         what.join(QStringLiteral(", "));
        }
    }
    // Sensors with neither table are skipped. If both are skipped, the words are "no tables"
    // rather than an empty string.
    return parts.isEmpty() ? QStringLiteral("no tables") : parts.join(QStringLiteral("; "));
}

void CalibrationTableGraph::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont font = AxisFont();
    painter.setFont(font);
    const CalibrationTableView& v = content_.shown();
    double top = 0.0;
    for (std::size_t i = 0; i < 2; ++i) {
        // Pointers to the optionals, so file and flash tables go through the same check and
        // maximum.
        for (const auto* table : {&v.file[i], &v.flash[i]}) {
            if (*table) {
                top = std::max(top, static_cast<double>(
                                        *std::max_element((*table)->begin(), (*table)->end())));
            }
        }
    }
    // No table yet: the whole range a table entry can take, rather than a scale of nothing.
    if (top < 1.0) {
        top = 65535.0;
    }
    // Room on the left is sized to the digits of the top value as an integer: 65535 gives 5
    // characters, 900 gives 3.
    const QRectF rect = PlotRectInside(contentsRect(), painter.fontMetrics(),
                                       QString::number(static_cast<int>(top)).size(), true);
    // Up to the entry count, so the grid falls on 512, 1024, 1536: the flash pages come in 256s.
    const AxisRange x{0.0, static_cast<double>(calib::kTableEntries)};
    const AxisRange y{0.0, top};
    const PlotArea area(rect, x, y);
    painter.fillRect(area.rect(), QColor::fromRgba(kPlotBase));
    // The x divisions come from a fixed span of 2048, not from the axis range, so the grid does
    // not change with the content.
    DrawXAxis(painter, area, x, {ReadableDivisions(2048.0), 0});
    // Capped at top so every y step stays a whole number with 0 decimals. With top 2,
    // ReadableDivisions gives at least 3, but the cap makes it 2, for steps of 1.
    DrawYAxis(painter, area, y, {std::min(ReadableDivisions(top), static_cast<int>(top)), 0});

    painter.save();
    // The clip is one pixel larger than the plot so lines on its border are not cut. It is lifted
    // again by restore, so the legend and placeholder text below are not clipped.
    painter.setClipRect(area.rect().adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Pen widths and dot radii are multiplied by the widget's drawing scale.
    const double scale = drawingScale();
    for (int s = 0; s < 2; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const QColor colour = QColor::fromRgba(kCurve[s]);
        if (v.file[i]) {
            DrawCurve(painter, area, *v.file[i], 0, calib::kTableEntries,
                      QPen(colour, 1.5 * scale));
        }
        const auto [first, end] = FlashedRange(s);
        if (v.flash[i]) {
            // darker(150) sets the flash curve apart from the file curve of the same sensor.
            QPen dashed(colour.darker(150), 1.5 * scale, Qt::DashLine);
            DrawCurve(painter, area, *v.flash[i], first, end, dashed);
        }
        if (v.file[i] && v.flash[i]) {
            painter.setPen(QPen(QColor::fromRgba(kDifference), 1.0 * scale));
            // Only entries in the flashed range are compared. Entries outside it never get a red
            // mark, however the tables differ there.
            for (std::size_t e = first; e < end; ++e) {
                if ((*v.file[i])[e] != (*v.flash[i])[e]) {
                    const double ex = area.X(static_cast<double>(e));
                    painter.drawLine(QPointF(ex, area.rect().top()),
                                     QPointF(ex, area.rect().bottom()));
                    // The red brush set here stays until restore, so it is set again for each mark
                    // without harm.
                    painter.setBrush(QColor::fromRgba(kDifference));
                    painter.drawEllipse(QPointF(ex, area.Y((*v.flash[i])[e])), 2.5 * scale,
                                        2.5 * scale);
                }
            }
        }
    }
    // Undoes the clip, the antialiasing and the red brush together.
    painter.restore();

    const QFontMetrics metrics = painter.fontMetrics();
    // The placeholder shows only when all four tables are missing.
    if (!v.file[0] && !v.file[1] && !v.flash[0] && !v.flash[1]) {
        painter.setPen(Qt::darkGray);
        painter.drawText(area.rect(), Qt::AlignCenter,
                         QStringLiteral("No table yet: load a calibration file or verify the "
                                        "XFLASH"));
    }
    // The legend: which curve is which sensor, its record, and what differs.
    double line = area.rect().top() + metrics.ascent() + 2;
    // Legend lines start one ascent below the plot's top and step down one font height each. A
    // skipped sensor leaves no empty line.
    for (int s = 0; s < 2; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (!v.file[i] && !v.flash[i]) {
            continue;
        }
        QString text = QString::fromLatin1(kSensorNames[s]);
        if (!v.record[i].isEmpty()) {
            text += QStringLiteral("  ") + v.record[i];
        }
        if (v.file[i] && v.flash[i]) {
            const std::size_t differ = DifferingEntries(s);
            text += differ == 0 ? QStringLiteral("  file = sensor")
                                : QStringLiteral("  %1 differ").arg(differ);
        }
        painter.setPen(QColor::fromRgba(kCurve[s]));
        painter.drawText(QPointF(area.rect().left() + 4, line), text);
        line += metrics.height();
    }
    // The overlay is drawn last so it lies over the curves and the legend.
    DrawOverlay(painter);
}

} // namespace korvo::ui
