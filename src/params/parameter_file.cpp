#include "params/parameter_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace korvo::params {
namespace {

constexpr std::string_view kCommonSection = "PARA0";

constexpr std::array<CommonField, 13> kCommonFileOrder{
    CommonField::EvalMode,      CommonField::TriggerMode,      CommonField::AnalogOutMode,
    CommonField::HardwareMode,  CommonField::MeasurementMode,  CommonField::Average,
    CommonField::Polarity,      CommonField::AnalogOutZoom,    CommonField::Rs232Mode,
    CommonField::Rs232Baudrate, CommonField::LowerToleranceUm, CommonField::UpperToleranceUm,
    CommonField::SetpointUm,
};

constexpr std::array<SensorField, 11> kSensorFileOrder{
    SensorField::Power,         SensorField::VideoThdFix,  SensorField::VideoThdAuto,
    SensorField::TeachValuePix, SensorField::EvalBeginPix, SensorField::EvalEndPix,
    SensorField::OperationMode, SensorField::VideoThdMode, SensorField::VideoSmooth,
    SensorField::Para9,         SensorField::TeachValueUm,
};

std::string_view SectionOf(Sensor sensor) {
    return sensor == Sensor::Master ? "PARA1" : "PARA2";
}

std::int64_t FileValue(const FieldLayout& layout, std::uint32_t value) {
    if (layout.width == 4) {
        return static_cast<std::int32_t>(value);
    }
    return value;
}

// A value as it may stand in a file: a signed or an unsigned 32-bit number. Its low bits are
// the field's bits.
std::optional<std::uint32_t> FieldBits(const IniDocument& doc, std::string_view section,
                                       std::string_view key) {
    const auto value = doc.GetInt(section, key);
    if (!value || *value < INT32_MIN || *value > static_cast<std::int64_t>(UINT32_MAX)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

} // namespace

IniDocument ParameterDocument(const ParameterFrame& frame) {
    IniDocument doc;
    for (CommonField field : kCommonFileOrder) {
        const FieldLayout& layout = LayoutOf(field);
        doc.PutInt(kCommonSection, layout.fileKey, FileValue(layout, frame.Get(field)));
    }
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        for (SensorField field : kSensorFileOrder) {
            const FieldLayout& layout = LayoutOf(field);
            doc.PutInt(SectionOf(sensor), layout.fileKey,
                       FileValue(layout, frame.Get(sensor, field)));
        }
    }
    return doc;
}

std::size_t ApplyParameterDocument(const IniDocument& document, ParameterFrame& frame) {
    std::size_t applied = 0;
    for (CommonField field : kCommonFileOrder) {
        if (const auto bits = FieldBits(document, kCommonSection, LayoutOf(field).fileKey)) {
            frame.Set(field, *bits);
            ++applied;
        }
    }
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        for (SensorField field : kSensorFileOrder) {
            if (const auto bits = FieldBits(document, SectionOf(sensor), LayoutOf(field).fileKey)) {
                frame.Set(sensor, field, *bits);
                ++applied;
            }
        }
    }
    return applied;
}

bool SaveParameterFile(const std::filesystem::path& path, const ParameterFrame& frame) {
    return WriteIniFile(path, ParameterDocument(frame));
}

ParameterFileLoad LoadParameterFile(const std::filesystem::path& path, ParameterFrame& frame) {
    IniLoadResult file = ReadIniFile(path, IniBadLines::Skip);
    if (file.status != IniLoadStatus::Ok) {
        return {file.status, 0, std::move(file.detail), {}};
    }
    const auto binary = std::find_if(file.skipped.begin(), file.skipped.end(),
                                     [](const IniSkippedLine& line) { return line.notText; });
    if (binary != file.skipped.end()) {
        return {IniLoadStatus::NotIni, 0, "not a text file: " + DescribeSkippedLine(*binary), {}};
    }
    // Applied to a copy: a file that turns out to hold nothing of the set changes nothing.
    ParameterFrame loaded = frame;
    const std::size_t applied = ApplyParameterDocument(file.document, loaded);
    if (applied == 0) {
        return {IniLoadStatus::NoKnownKey, 0, "no readable key of the parameter set", {}};
    }
    frame = loaded;
    return {IniLoadStatus::Ok, applied, {}, std::move(file.skipped)};
}

ParameterFileLoad LoadParameterSetFile(const std::filesystem::path& path, ParameterFrame& frame) {
    ParameterFrame set = ParameterFrame::StartValues();
    ParameterFileLoad load = LoadParameterFile(path, set);
    if (load.read()) {
        frame = set;
    }
    return load;
}

} // namespace korvo::params
