#pragma once
// korvo-sim at the same place every time it is started, a fixed TCP port or a fixed pty link,
// so that a monitor started once finds each new simulator where it lost the old one (or where
// it waited for the first).
#include "support/mosquitto_broker.h"
#include "support/sim_process.h"
#include "support/temp_files.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::testing {

class FixedPlaceSimTest : public ::testing::TestWithParam<LinkKind> {
  protected:
    std::unique_ptr<SimProcess> StartSim(const QStringList& extra = {}) {
        const QStringList where = GetParam() == LinkKind::Tcp
                                      ? QStringList{"--tcp", QString("127.0.0.1:%1").arg(port_)}
                                      : QStringList{"--pty-link", files_.Path("sensor")};
        return SimProcess::Start(GetParam(), where + extra);
    }
    // korvo-ctl's link options for that place.
    QStringList LinkArgs() const {
        return GetParam() == LinkKind::Tcp
                   ? QStringList{"--tcp", QString("127.0.0.1:%1").arg(port_)}
                   : QStringList{"--device", files_.Path("sensor")};
    }

    TempFiles files_;
    quint16 port_ = FreeLocalPort();
};

} // namespace korvo::testing
