/*
 * Maps each named parameter to its place in the 80-byte frame and reads and writes it there. Two
 * layout tables give each field's offset, width, file key and start value. Common fields sit at
 * absolute offsets 0 to 31; a sensor field's offset is added to its block's start, 32 for MASTER
 * and 56 for SLAVE. Every Get and Set goes through ReadField and WriteField on the raw bytes, with
 * byte order left to the base helpers.
 */
#include "params/parameter_frame.h"

#include "base/byte_order.h"

#include <algorithm>

namespace korvo::params {
namespace {

// Indexed by the value of CommonField; the offsets pack the 13 fields into bytes 0 to 31 with no
// gaps.
constexpr std::array<FieldLayout, 13> kCommon{{
    {0, 2, "Eval-Mode", 1},
    {2, 2, "Trigger-Mode", 0},
    {4, 2, "Analog-Out-Mode", 0},
    {6, 2, "Hardware-Mode", 0},
    {8, 2, "Measurement-Mode", 0},
    {10, 2, "Average", 2},
    {12, 2, "Polarity", 1},
    {14, 2, "Analog-Out-Zoom", 0},
    {16, 2, "RS-232-Mode", 0},
    {18, 2, "RS-232-Baudrate", 4},
    {20, 4, "um-Upper-Tolerance", 1000},
    {24, 4, "um-Lower-Tolerance", 1000},
    {28, 4, "um-Setpoint", 10000},
}};

// The fields fill 24 bytes per block, exactly the distance from the MASTER offset to the SLAVE
// offset and from SLAVE to the end of the 80 bytes.
constexpr std::array<FieldLayout, 11> kSensor{{
    {0, 2, "Power", 500},
    {2, 2, "Video-Thd-Fix", 25},
    {4, 2, "Video-Thd-Auto", 75},
    {6, 2, "Teach-Value [pix]", 512},
    {8, 2, "Eval-Begin [pix]", 1},
    {10, 2, "Eval-End [pix]", 4096},
    {12, 2, "Operation-Mode", 0},
    {14, 2, "Video-Thd-Mode", 0},
    {16, 2, "Video-Smooth", 0},
    {18, 2, "Para9", 0},
    {20, 4, "um-Teach-Value", 3200},
}};

std::size_t BlockOffset(Sensor sensor) {
    return sensor == Sensor::Master ? kMasterBlockOffset : kSlaveBlockOffset;
}

std::uint32_t ReadField(const ParameterFrame::Bytes& bytes, std::size_t offset, std::size_t width) {
    // Any width other than 2 is read as 4 bytes.
    return width == 2 ? ReadU16(&bytes[offset]) : ReadU32(&bytes[offset]);
}

void WriteField(ParameterFrame::Bytes& bytes, std::size_t offset, std::size_t width,
                std::uint32_t value) {
    if (width == 2) {
        // A 16-bit field stores only the low half, so e.g. 70000 becomes 4464 with nothing
        // reported.
        WriteU16(&bytes[offset], static_cast<std::uint16_t>(value & 0xFFFF));
    } else {
        WriteU32(&bytes[offset], value);
    }
}

} // namespace

const FieldLayout& LayoutOf(CommonField field) {
    return kCommon[static_cast<std::size_t>(field)];
}

const FieldLayout& LayoutOf(SensorField field) {
    return kSensor[static_cast<std::size_t>(field)];
}

// Both sensor blocks receive the same start values, written field by field over the
// zero-initialised bytes.
ParameterFrame ParameterFrame::StartValues() {
    ParameterFrame frame;
    for (const auto& f : kCommon) {
        WriteField(frame.bytes_, f.offset, f.width, f.startValue);
    }
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        for (const auto& f : kSensor) {
            WriteField(frame.bytes_, BlockOffset(sensor) + f.offset, f.width, f.startValue);
        }
    }
    return frame;
}

ParameterFrame ParameterFrame::FromBytes(std::span<const std::uint8_t, kSize> bytes) {
    ParameterFrame frame;
    // The span's fixed extent guarantees exactly 80 bytes, so the copy fills the whole frame.
    std::copy(bytes.begin(), bytes.end(), frame.bytes_.begin());
    return frame;
}

std::uint32_t ParameterFrame::Get(CommonField field) const {
    const auto& f = LayoutOf(field);
    return ReadField(bytes_, f.offset, f.width);
}

void ParameterFrame::Set(CommonField field, std::uint32_t value) {
    const auto& f = LayoutOf(field);
    WriteField(bytes_, f.offset, f.width, value);
}

std::uint32_t ParameterFrame::Get(Sensor sensor, SensorField field) const {
    const auto& f = LayoutOf(field);
    return ReadField(bytes_, BlockOffset(sensor) + f.offset, f.width);
}

void ParameterFrame::Set(Sensor sensor, SensorField field, std::uint32_t value) {
    const auto& f = LayoutOf(field);
    WriteField(bytes_, BlockOffset(sensor) + f.offset, f.width, value);
}

} // namespace korvo::params
