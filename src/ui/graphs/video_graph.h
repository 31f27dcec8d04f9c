#pragma once
// One sensor's video graph: the intensity profile of its CCD line and the threshold over it, on
// the x scale and vertical range the caller gives. Holds only what the last call drew, and a
// reference curve (a good part's video) drawn in grey under it until cleared. Two cursors stand
// on the curve's points and read position and video counts.
#include "measure/video_plot.h"
#include "ui/graphs/cursor_graph.h"
#include "ui/graphs/held_content.h"
#include "ui/graphs/plot_area.h"

#include <vector>

namespace korvo::ui {

class VideoGraph : public CursorGraph {
    Q_OBJECT

  public:
    explicit VideoGraph(QWidget* parent = nullptr);

    // Replaces every plot; description says in words what is shown (for screen readers).
    void ShowPlot(const measure::VideoPlot& plot, AxisRange x, const QString& description);
    void Clear();

    // One value per point of the video, drawn at the video's positions; it stays through every
    // new plot and through a freeze until cleared.
    void SetReferenceCurve(const std::vector<double>& values);
    void ClearReferenceCurve();
    const std::vector<double>& referenceCurve() const { return reference_; }

    // What the graph draws (the held plot while frozen).
    const measure::VideoPlot& plot() const { return content_.shown().plot; }
    AxisRange xRange() const { return content_.shown().x; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void HoldContent(bool hold) override;
    QString ContentWords() const override;
    std::size_t CursorPoints() const override;
    std::size_t PointAt(double widgetX) const override;
    double WidgetXOf(std::size_t point) const override;
    QRectF CursorArea() const override;
    measure::CursorReadout Readout() const override;
    int PointsInside(const QRectF& box) const override;

  private:
    struct Content {
        measure::VideoPlot plot;
        AxisRange x{0.0, 4096.0};
        QString description = QStringLiteral("no video yet");
    };

    void Changed();
    QFont SmallFont() const;
    PlotArea Area() const;
    // The plot with the reference as its last trace, as the cursors read it.
    measure::VideoPlot PlotWithReference() const;

    HeldContent<Content> content_;
    std::vector<double> reference_;
};

} // namespace korvo::ui
