#pragma once
// Whether a continuous transfer runs. The values are those the loops store and compare since
// the first firmware: 0 running, 1 stopped, -1 ended on a failed exchange.
namespace korvo::measure {

enum class TransferState : int {
    Failed = -1,
    Running = 0,
    Stopped = 1,
};

} // namespace korvo::measure
