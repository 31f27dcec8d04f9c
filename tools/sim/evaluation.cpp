/*
 * Computes the sensor pair's measured value and packs the measurement reply. Line positions become
 * micrometres through each calibration slope. EvaluateValueUm combines them according to the
 * evaluation mode and the setpoint mode, and HardwareToleranceWord scales the upper tolerance to
 * that mode's range. BuildMeasurementFrame writes these values, together with the raw positions,
 * statuses, edges and hold values, at fixed byte offsets.
 */
#include "sim/evaluation.h"

#include "base/byte_order.h"

#include <algorithm>
#include <limits>

namespace korvo::sim {
namespace {

using params::CommonField;
using params::Sensor;
using params::SensorField;

// Out-of-range results saturate at the int32 limits instead of wrapping in the cast.
std::int32_t ClampToS32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int64_t TeachUm(const params::ParameterFrame& frame, Sensor sensor) {
    return frame.Get(sensor, SensorField::TeachValueUm);
}

// Offsets of the measurement reply as the sensor fills it.
enum MeasurementOffset : std::size_t {
    // These are byte offsets into the reply. Bytes between the listed offsets are not written
    // here.
    kMasterPos = 0,
    kSlavePos = 2,
    kCombinedPos = 4,
    kMeasValue = 8,
    kMasterStatus = 12,
    kSlaveStatus = 14,
    kHwTolerance = 26,
    kValue28 = 28,
    kValue32 = 32,
    kHoldA = 44,
    kHoldB = 48,
    kMasterEdge1 = 52,
    kMasterEdge2 = 54,
    kSlaveEdge1 = 56,
    kSlaveEdge2 = 58,
};

} // namespace

std::int64_t PositionToUm(std::uint32_t position, const calib::CalibrationRecord& record) {
    // The product is taken in 64 bits so that a 32-bit position times the slope cannot overflow.
    // With position 1000 and SlopeQ14 32768 (2.0): 32768000 >> 14 = 2000 µm.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(position) * record.SlopeQ14()) >>
                                     14);
}

std::int64_t DiameterUm(const PairReading& r, const EvalInputs& in) {
    // Each sensor's shadow width is edge2 - edge1 in pixels, converted with that sensor's own
    // slope.
    const std::int64_t master = PositionToUm(r.master.edge2 - r.master.edge1, in.masterRecord);
    const std::int64_t slave = PositionToUm(r.slave.edge2 - r.slave.edge1, in.slaveRecord);
    // Integer division truncates, so a 2001 µm and 2000 µm pair gives 2000.
    return (master + slave) / 2;
}

std::int32_t EvaluateValueUm(const PairReading& r, const EvalInputs& in) {
    const std::int64_t uM = PositionToUm(r.master.pos, in.masterRecord);
    const std::int64_t uS = PositionToUm(r.slave.pos, in.slaveRecord);
    const std::int64_t dM = uM - TeachUm(in.ram, Sensor::Master);
    const std::int64_t dS = uS - TeachUm(in.ram, Sensor::Slave);
    const std::int64_t rM = in.masterRecord.RangeUm();
    const std::int64_t rS = in.slaveRecord.RangeUm();
    const std::int64_t s = in.ram.Get(CommonField::SetpointUm);
    // Only MeasurementMode 1 is relative; every other value is absolute.
    const bool relative = in.ram.Get(CommonField::MeasurementMode) == 1;
    // Modes 0, 2, 3, 4 and 5 are SLAVE, WIDTH, CENTER, DIFF and DIAM. Mode 1 and any unknown mode
    // fall to MASTER.
    switch (in.ram.Get(CommonField::EvalMode)) {
    case 0:
        return ClampToS32(relative ? s + dS : uS);
    case 2:
        // Absolute example with both ranges at 10000, uM 3000 and uS 4000: 7000 + 6000 = 13000 µm.
        return ClampToS32(relative ? s - dM - dS : (rM - uM) + (rS - uS));
    case 3:
        // CENTER ignores the setpoint mode and always offsets from the setpoint.
        return ClampToS32(s + (dS - dM) / 2);
    case 4:
        return ClampToS32(relative ? s + (dS - dM) : dS - dM);
    case 5: {
        const std::int64_t d = DiameterUm(r, in);
        return ClampToS32(relative ? s + (d - in.taughtDiameterUm) : d);
    }
    default: // MASTER, and what the panel shows as MASTER
        return ClampToS32(relative ? s + dM : uM);
    }
}

std::uint16_t HardwareToleranceWord(const EvalInputs& in) {
    const std::uint32_t mode = in.ram.Get(CommonField::EvalMode);
    const std::int64_t rM = in.masterRecord.RangeUm();
    const std::int64_t rS = in.slaveRecord.RangeUm();
    // SLAVE uses the SLAVE range, modes 2 to 5 use the sum of both ranges, and every other mode
    // uses the MASTER range.
    const std::int64_t range = mode == 0 ? rS : (mode >= 2 && mode <= 5) ? rM + rS : rM;
    // A zero or negative range returns 0 instead of dividing by it.
    if (range <= 0) {
        return 0;
    }
    std::int64_t word =
        static_cast<std::int64_t>(in.ram.Get(CommonField::UpperToleranceUm)) * 2048 / range;
    if (mode > 2 && mode <= 5) {
        word *= 2;
    }
    // A negative tolerance gives 0, and a tolerance larger than the range saturates at 0xFFFF.
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(word, 0, 0xFFFF));
}

measure::MeasurementFrame BuildMeasurementFrame(const PairReading& r, std::int32_t valueUm,
                                                const EvalInputs& in, const HoldValues& holds) {
    measure::MeasurementFrame frame;
    auto* b = frame.bytes().data();
    WriteU16(b + kMasterPos, r.master.pos);
    WriteU16(b + kSlavePos, r.slave.pos);
    // The sum is cut to 16 bits, so 40000 + 30000 is written as 4464.
    WriteU16(b + kCombinedPos, static_cast<std::uint16_t>(r.master.pos + r.slave.pos));
    // The signed value's bit pattern is written, so a negative value reads back in two's
    // complement.
    WriteU32(b + kMeasValue, static_cast<std::uint32_t>(valueUm));
    WriteU16(b + kMasterStatus, r.master.state);
    WriteU16(b + kSlaveStatus, r.slave.state);
    WriteU16(b + kHwTolerance, HardwareToleranceWord(in));
    // Offsets 28 and 32 carry uM and uS, the per-sensor micrometre values before the teach offset.
    WriteU32(b + kValue28, static_cast<std::uint32_t>(PositionToUm(r.master.pos, in.masterRecord)));
    WriteU32(b + kValue32, static_cast<std::uint32_t>(PositionToUm(r.slave.pos, in.slaveRecord)));
    WriteU32(b + kHoldA, static_cast<std::uint32_t>(holds.maxUm));
    WriteU32(b + kHoldB, static_cast<std::uint32_t>(holds.minUm));
    WriteU16(b + kMasterEdge1, r.master.edge1);
    WriteU16(b + kMasterEdge2, r.master.edge2);
    WriteU16(b + kSlaveEdge1, r.slave.edge1);
    WriteU16(b + kSlaveEdge2, r.slave.edge2);
    return frame;
}

} // namespace korvo::sim
