#pragma once
// A graph with two vertical cursors that read off the values drawn under them. The mouse or a
// finger places and drags them; with the graph focused, Left/Right move the active cursor by one
// point (Shift or Page Up/Down by ten), Home/End to either end, Space switches the active
// cursor and Escape takes both away. The readout is computed in measure/ from the content the
// graph draws; this class only draws it and says it to screen readers.
#include "measure/cursor_pair.h"
#include "measure/cursor_readout.h"
#include "ui/graphs/graph_frame.h"

namespace korvo::ui {

class CursorGraph : public GraphFrame {
    Q_OBJECT

  public:
    explicit CursorGraph(QWidget* parent = nullptr);

    const measure::CursorPair& cursors() const { return cursors_; }
    measure::CursorReadout readout() const { return Readout(); }
    // Where a point is drawn across the widget, and the area the cursors span.
    double CursorX(std::size_t point) const { return WidgetXOf(point); }
    QRectF cursorArea() const { return CursorArea(); }

    // What the keys and the accessibility layer's actions do.
    void StepCursor(long points);
    void SwitchCursor();
    void ClearCursors();

  protected:
    // Points of the shown content the cursors stand on.
    virtual std::size_t CursorPoints() const = 0;
    // The point drawn nearest a horizontal position of the widget, and back.
    virtual std::size_t PointAt(double widgetX) const = 0;
    virtual double WidgetXOf(std::size_t point) const = 0;
    virtual QRectF CursorArea() const = 0;
    virtual measure::CursorReadout Readout() const = 0;
    // How many drawn curve points fall into a box: the readout goes where it hides fewest.
    virtual int PointsInside(const QRectF& box) const = 0;

    QString ReadoutWords() const override;
    // The shown content changed its points: cursors stay on their point numbers.
    void PointsChanged();
    void DrawCursors(QPainter& painter);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CursorsMoved();

    measure::CursorPair cursors_;
};

} // namespace korvo::ui
