#pragma once
// One sensor's video graph: the intensity profile of its CCD line and the threshold over it, on
// the x scale and vertical range the caller gives. Holds only what the last call drew.
#include "measure/video_plot.h"
#include "ui/graphs/plot_area.h"
#include "ui/graphs/repaint_pacer.h"

#include <QFrame>

namespace korvo::ui {

class VideoGraph : public QFrame {
    Q_OBJECT

  public:
    explicit VideoGraph(QWidget* parent = nullptr);

    // Replaces every plot; description says in words what is shown (for screen readers).
    void ShowPlot(const measure::VideoPlot& plot, AxisRange x, const QString& description);
    void Clear();

    const measure::VideoPlot& plot() const { return plot_; }
    AxisRange xRange() const { return x_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    measure::VideoPlot plot_;
    AxisRange x_{0.0, 4096.0};
    RepaintPacer repaint_{this};
};

} // namespace korvo::ui
