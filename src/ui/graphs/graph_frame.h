#pragma once
// What every graph widget shares: the hold (FREEZE) of what it shows, the menu that saves it as
// a file, focus for the keyboard, and an accessible description that says what is shown. The
// menu opens with a right click, the context-menu key, Shift+F10 or the accessibility layer's
// menu action; a control whose right click belongs to its help text keeps that right click.
#include "ui/graphs/graph_file.h"
#include "ui/graphs/repaint_pacer.h"

#include <QFont>
#include <QFrame>
#include <QMenu>
#include <QPointer>

namespace korvo::ui {

class GraphFrame : public QFrame {
    Q_OBJECT

  public:
    explicit GraphFrame(QWidget* parent = nullptr);

    // Held, the graph goes on drawing what it showed; updates are kept and shown on release.
    void SetFrozen(bool frozen);
    bool frozen() const { return frozen_; }

    // The save menu at a point of the graph; it stays open without blocking the transfer.
    void OpenExportMenu(QPoint at);
    QMenu* exportMenu() const { return menu_; }
    // A graph that keeps a history offers it as CSV beside the pictures.
    void OfferCsvExport(bool offer) { offerCsv_ = offer; }
    bool offersCsv() const { return offerCsv_; }
    // What the graph's marks stand for, in an operator's words: the description tells it after
    // what the graph shows now.
    void SetMeaning(const QString& meaning);

    // Marks (cursor points, pens) drawn at this factor of their standard size: the graph
    // scaled with its layout to a larger screen.
    void SetDrawingScale(double scale);
    double drawingScale() const { return drawingScale_; }
    // Axis numbers and labels: the graph's own font where its form (or a scaled layout) gives
    // it one, else the small standard size.
    QFont AxisFont() const;

  signals:
    void exportRequested(korvo::ui::GraphFileFormat format);
    void csvExportRequested();

  protected:
    virtual void HoldContent(bool hold) = 0;
    // The shown content in words, for screen readers.
    virtual QString ContentWords() const = 0;
    // Cursor readings, if the graph has cursors.
    virtual QString ReadoutWords() const { return {}; }

    // The content changed: new description, repaint at screen rate.
    void ContentChanged();
    // Only the description (a cursor moved, the hold changed).
    void RefreshDescription();
    // The focus frame, and a mark while frozen so that nobody takes a held picture for live.
    void DrawOverlay(QPainter& painter);

    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    RepaintPacer repaint_{this};

  private:
    bool frozen_ = false;
    bool offerCsv_ = false;
    QString meaning_;
    double drawingScale_ = 1.0;
    // The menu deletes itself when it closes; the guard forgets it then.
    QPointer<QMenu> menu_;
};

// Named for the accessibility layer's actions on a graph with cursors.
QString SwitchCursorActionName();
QString ClearCursorsActionName();

} // namespace korvo::ui
