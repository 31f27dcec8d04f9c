#pragma once
// korvo-ctl against a still korvo-sim on TCP that logs every request, in a scratch folder:
// what a command sent is read back from the simulator's log.
#include "support/sim_process.h"
#include "support/temp_files.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::testing {

class CtlSimFixture : public ::testing::Test {
  protected:
    void StartSim(const QStringList& extra = {}) {
        sim_.reset();
        sim_ = SimProcess::Start(LinkKind::Tcp,
                                 QStringList{"--still", "--log", files_.Path("sim.log")} + extra);
        ASSERT_NE(sim_, nullptr);
    }
    CtlRun Ctl(const QStringList& command) { return RunCtl(sim_->CtlLinkArgs() + command); }

    // The orders the simulator received, in order; stops it to have the whole log.
    QStringList RequestedOrders() {
        sim_->Stop();
        QStringList orders;
        const QRegularExpression request("REQ order=(\\d+)");
        auto it = request.globalMatch(QString::fromUtf8(files_.Read("sim.log")));
        while (it.hasNext()) {
            orders << it.next().captured(1);
        }
        return orders;
    }

    TempFiles files_;
    std::unique_ptr<SimProcess> sim_;
};

} // namespace korvo::testing
