/*
 * Renders a graph widget into PNG or SVG bytes in memory, then writes them through a QSaveFile.
 * Failures come back as text and success as an empty string. Rendering and writing are separate
 * calls, so bytes can be produced without a file.
 */
#include "ui/graphs/graph_file.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

namespace korvo::ui {
namespace {

QByteArray RenderPng(QWidget& graph) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The widget's current picture is grabbed. A failed write yields empty bytes, which
    // WriteGraphFile reports.
    return writer.write(graph.grab().toImage()) ? bytes : QByteArray();
}

QByteArray RenderSvg(QWidget& graph) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(graph.size());
    // The view box matches the widget's size, one SVG unit per widget pixel. The title and
    // description come from the accessible name and description.
    svg.setViewBox(QRect(QPoint(0, 0), graph.size()));
    svg.setTitle(graph.accessibleName());
    svg.setDescription(graph.accessibleDescription());
    QPainter painter;
    if (!painter.begin(&svg)) {
        return {};
    }
    // Passing only DrawWindowBackground leaves out Qt's default DrawChildren, so child widgets are
    // not rendered.
    graph.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // end flushes the SVG into the buffer; the bytes are returned only if it succeeds.
    return painter.end() ? bytes : QByteArray();
}

} // namespace

QString GraphFileSuffix(GraphFileFormat format) {
    return format == GraphFileFormat::Png ? QStringLiteral("png") : QStringLiteral("svg");
}

QByteArray RenderGraph(QWidget& graph, GraphFileFormat format) {
    return format == GraphFileFormat::Png ? RenderPng(graph) : RenderSvg(graph);
}

QString WriteGraphFile(const QString& path, const QByteArray& bytes) {
    // Empty bytes are refused before any file is opened, so nothing is created on disk.
    if (bytes.isEmpty()) {
        return QStringLiteral("the graph could not be drawn into the file format");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        // A short write cancels the save, so the target file is left as it was.
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

QString SaveGraphFile(QWidget& graph, const QString& path, GraphFileFormat format) {
    return WriteGraphFile(path, RenderGraph(graph, format));
}

} // namespace korvo::ui
