#pragma once
// Builds a 60-byte measurement reply from named values, at the byte offsets the sensor uses,
// so tests state a frame by its meaning rather than by its bytes.
#include "base/byte_order.h"
#include "measure/measurement_frame.h"

#include <cstdint>

namespace korvo::test {

struct MeasurementFields {
    std::uint16_t masterPos = 0;
    std::uint16_t slavePos = 0;
    std::uint16_t combinedPos = 0;
    std::int32_t measValueUm = 0;
    std::uint16_t masterStatus = 0;
    std::uint16_t slaveStatus = 0;
    std::uint16_t hwToleranceWord = 0;
    std::uint32_t value28Um = 0;
    std::uint32_t value32Um = 0;
    std::int32_t holdValueAUm = 0;
    std::int32_t holdValueBUm = 0;
    std::uint16_t masterEdge1 = 0;
    std::uint16_t masterEdge2 = 0;
    std::uint16_t slaveEdge1 = 0;
    std::uint16_t slaveEdge2 = 0;
};

inline measure::MeasurementFrame MakeMeasurementFrame(const MeasurementFields& f) {
    measure::MeasurementFrame frame;
    auto* b = frame.bytes().data();
    WriteU16(b + 0, f.masterPos);
    WriteU16(b + 2, f.slavePos);
    WriteU16(b + 4, f.combinedPos);
    WriteU32(b + 8, static_cast<std::uint32_t>(f.measValueUm));
    WriteU16(b + 12, f.masterStatus);
    WriteU16(b + 14, f.slaveStatus);
    WriteU16(b + 26, f.hwToleranceWord);
    WriteU32(b + 28, f.value28Um);
    WriteU32(b + 32, f.value32Um);
    WriteU32(b + 44, static_cast<std::uint32_t>(f.holdValueAUm));
    WriteU32(b + 48, static_cast<std::uint32_t>(f.holdValueBUm));
    WriteU16(b + 52, f.masterEdge1);
    WriteU16(b + 54, f.masterEdge2);
    WriteU16(b + 56, f.slaveEdge1);
    WriteU16(b + 58, f.slaveEdge2);
    return frame;
}

} // namespace korvo::test
