#pragma once
// korvo-ctl record against its own simulator, run again after every end the way a script on a
// line PC would: each run writes a new recorder file, whose rows are counted against the count
// korvo-ctl reports, and each failed run's cause line is paired with the fault that caused it.
#include "soak/soak_report.h"
#include "soak/soak_tally.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <functional>

namespace korvo::soak {

class CtlDriver : public QObject {
  public:
    CtlDriver(QString program, QString folder, int port, SoakTally& tally);

    void Begin();
    // No new run after the current one; waits for it to end.
    void Finish();
    const CtlFigures& figures() const { return figures_; }
    // Called before each failed run is paired, so the tally sees the simulator's faults first.
    std::function<void()> collectFaults;

  private:
    void Launch();
    // The recorder file of the current run.
    QString RunFile() const;
    void Finished(int exitCode, QProcess::ExitStatus status);
    void TakeRows(const QStringList& lines, bool failed);

    QString program_;
    QString folder_;
    int port_;
    SoakTally& tally_;
    QProcess process_;
    QTimer relaunch_;
    bool finishing_ = false;
    CtlFigures figures_;
};

} // namespace korvo::soak
