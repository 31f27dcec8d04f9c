#pragma once
// The calibration page: loading a calibration file into the MASTER's or the SLAVE's data, the
// service edit mode, and writing records and tables into the sensors' XFLASH and reading the
// records back. The XFLASH buttons never share the link with a transfer: they stop it first and
// start only once the link is free.
#include "calib/linearisation_table.h"
#include "link/sensor_link.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace korvo::app {

struct AppContext;

// An XFLASH job waiting for the link, and whether one is under way; a child of CalibPanel.
class CalibPageWork : public QObject {
    Q_OBJECT

  public:
    explicit CalibPageWork(QObject* page);

    // Ends a wait for the link that lasts too long.
    QTimer giveUp;
    std::function<void(link::SensorLink&)> waitingJob;
    bool jobRunning = false;
    bool setpointModeUsable = true;
    // The tables as last read back from the sensor (MASTER, SLAVE), for the table plot.
    bool flashTablesRead = false;
    // A valid file was loaded for MASTER, SLAVE: its table is worth drawing.
    bool fileLoaded[2] = {false, false};
    calib::LinearisationTable flashTables[2] = {};

  signals:
    // New tables were read back from the sensor.
    void flashTablesChanged();
};

CalibPageWork& CalibWorkOf(AppContext& context);

// How long a write or read waits for a stopping transfer to hand over the link.
inline constexpr int kLinkWaitMs = 3000;

void CC_PICBTNSelectCalibFile(AppContext& context, int event);
void CC_TBOXCalibration(AppContext& context, int event);
void CC_BINSWmasterslave(AppContext& context, int event);
void CC_BTNWriteCalibXF(AppContext& context, int event);
void CC_BTNReadCalibXF(AppContext& context, int event);
// Reads the tables and records back and compares them with those the program holds.
void CC_BTNVerifyCalibXF(AppContext& context, int event);

// Opens the table plot's window.
void CC_BTNCalibTableGraph(AppContext& context, int event);
// Redraws the table plot from the loaded tables, the tables last read back and the records.
void ShowCalibrationTables(AppContext& context);

// Enters or leaves the calibration edit mode with everything that follows it.
void SetCalibrationEditMode(AppContext& context, bool on);

void BindCalibPage(AppContext& context);

} // namespace korvo::app
