#pragma once
// The two linearisation tables as curves, entry index against value: the tables loaded from
// calibration files, and the tables read back from the sensors' XFLASH. Where a sensor's table
// in the flash differs from the loaded one, the entries are marked in red, so a technician sees
// at a glance whether a write took and where it did not.
#include "calib/linearisation_table.h"
#include "ui/graphs/graph_frame.h"
#include "ui/graphs/held_content.h"

#include <array>
#include <optional>

namespace korvo::ui {

struct CalibrationTableView {
    // Per sensor (MASTER, SLAVE): the loaded table, the one read from the flash (only the half
    // the flash holds is drawn), and the record's range and slope for the legend.
    std::array<std::optional<calib::LinearisationTable>, 2> file;
    std::array<std::optional<calib::LinearisationTable>, 2> flash;
    std::array<QString, 2> record;
};

class CalibrationTableGraph : public GraphFrame {
    Q_OBJECT
  public:
    explicit CalibrationTableGraph(QWidget* parent = nullptr);
    void ShowTables(const CalibrationTableView& view);
    const CalibrationTableView& shown() const { return content_.shown(); }
    // Entries of a sensor's flashed half that differ between file and flash (0 without both).
    std::size_t DifferingEntries(int sensor) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void HoldContent(bool hold) override;
    QString ContentWords() const override;

  private:
    HeldContent<CalibrationTableView> content_;
};

} // namespace korvo::ui
