#pragma once
// A graph as a file: a picture (PNG) of what it shows on screen, or a drawing (SVG) made by the
// same paint code, so lines stay lines. Works on any widget that paints itself, so a graph added
// later needs nothing of its own to be saved.
#include <QByteArray>
#include <QString>

class QWidget;

namespace korvo::ui {

enum class GraphFileFormat { Png, Svg };

// "png" or "svg".
QString GraphFileSuffix(GraphFileFormat format);

// The file's bytes of what the graph shows now; empty if it could not be encoded. Taken when
// the operator asks, so the file holds that picture however long the file dialog stays open.
QByteArray RenderGraph(QWidget& graph, GraphFileFormat format);

// Writes beside the target and renames over it only when the whole file is written, so a failed
// save leaves any earlier file untouched. Empty on success, else why it failed.
QString WriteGraphFile(const QString& path, const QByteArray& bytes);

// Both in one.
QString SaveGraphFile(QWidget& graph, const QString& path, GraphFileFormat format);

} // namespace korvo::ui
