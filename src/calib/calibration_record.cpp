/*
 * Builds the record's start values and converts the slope between its stored Q14 form (slope times
 * 16384) and a double: 25600 gives 1.5625.
 */
#include "calib/calibration_record.h"

#include "params/unit_conversion.h"

namespace korvo::calib {

CalibrationRecord CalibrationRecord::StartValues() {
    CalibrationRecord r;
    r.SetCalibValueA(1055);
    r.SetCalibValueB(1);
    r.SetCalibValueC(0);
    // Bytes 8 and 9 have no setter, so they are written directly.
    WriteU16(&r.bytes_[8], 1);
    r.SetTableLength(2048);
    r.SetOffsetUm(0);
    r.SetRangeUm(6400);
    r.SetSlopeQ14(25600);
    return r;
}

double SlopeFromQ14(std::uint32_t slopeQ14) {
    return static_cast<double>(slopeQ14) / 16384.0;
}

std::uint32_t SlopeToQ14(double slope) {
    return params::ScaleToU32(slope, 16384.0);
}

} // namespace korvo::calib
