#pragma once
// One evaluation graph: the CCD line from 0 to PixelCount across, 0 to 1 up. Cursors 1 and 2
// stand on the shadow edges, cursor 3 on the teach point; filled rectangles show the signal
// state and the teach band. The widget keeps what it was given and repaints at screen rate.
#include "measure/plot_types.h"
#include "measure/show_measurement.h"
#include "measure/teach_band.h"
#include "ui/graphs/graph_frame.h"
#include "ui/graphs/held_content.h"

#include <optional>
#include <vector>

namespace korvo::ui {

class EvalGraph : public GraphFrame {
    Q_OBJECT

  public:
    explicit EvalGraph(QWidget* parent = nullptr);

    // Drops every rectangle (the grey background too); the cursors stay where they are.
    void ClearPlots();
    // Grey over the whole line, as after a frame was shown.
    void FillBackground();
    // One measurement cycle: both edge cursors, then the bars, then the bands over them.
    void ShowEvaluation(measure::PlotPoint cursor1, measure::PlotPoint cursor2,
                        const std::vector<measure::PlotRect>& bars,
                        const std::vector<measure::PlotRect>& bands);
    // Cursor 3; an empty field of the marker leaves that property as it was.
    void SetTeachMarker(const measure::TeachMarker& marker);
    // The touch layout's small graphs: one cursor on the position of a line from xMin to xMax,
    // the bars and the bands over them; the teach marker stands for the setpoint there.
    void ShowPosition(double xMin, double xMax, measure::PlotPoint cursor,
                      const std::vector<measure::PlotRect>& bars,
                      const std::vector<measure::PlotRect>& bands);
    // What the graph draws (held while frozen).
    double xMin() const { return shown().xMin; }
    double xMax() const { return shown().xMax; }
    std::optional<measure::PlotPoint> cursor1() const { return shown().cursor1; }
    std::optional<measure::PlotPoint> cursor2() const { return shown().cursor2; }
    std::optional<measure::PlotPoint> teachMarker() const { return shown().teach; }
    bool teachMarkerShown() const { return shown().teachShown; }
    const std::vector<measure::PlotRect>& rects() const { return shown().rects; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void HoldContent(bool hold) override;
    QString ContentWords() const override;

  private:
    struct Content {
        std::optional<measure::PlotPoint> cursor1;
        std::optional<measure::PlotPoint> cursor2;
        std::optional<measure::PlotPoint> teach;
        bool teachShown = false;
        double xMin = measure::kEvalGraphXMin;
        double xMax = measure::kEvalGraphXMax;
        std::vector<measure::PlotRect> rects; // in drawing order
    };

    const Content& shown() const { return content_.shown(); }
    Content& newest() { return content_.newest(); }

    HeldContent<Content> content_;
};

} // namespace korvo::ui
