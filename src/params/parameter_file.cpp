/*
 * Converts between a ParameterFrame and its INI document, and reads such files into a frame while
 * recording which values could not be held as written. ParameterDocument and
 * ApplyParameterDocument walk the same two file-order tables: section PARA0 for the common block,
 * then PARA1 for MASTER and PARA2 for SLAVE. ReadParameterFile loads the INI and refuses binary or
 * keyless files. It then applies the keys to a copy, optionally sanitises a second copy, and
 * compares the file text with both copies to list faults before it commits. LoadParameterFile
 * applies over the caller's frame; LoadParameterSetFile starts from start values and sanitises.
 */
#include "params/parameter_file.h"

#include "base/escaped_text.h"
#include "params/decimal_integer.h"
#include "params/sanitise_frame.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace korvo::params {
namespace {

constexpr std::string_view kCommonSection = "PARA0";

// This order differs from the enum order only in the tolerances, where lower comes before upper;
// both writing and reading use this one table, so they stay in step.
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

// A 32-bit field is reinterpreted as signed, e.g. bits 0xFFFFFFFF give -1; a 16-bit field stays 0
// to 65535, so every written value passes FitsFile when it is read back.
std::int64_t FileValue(const FieldLayout& layout, std::uint32_t value) {
    if (layout.width == 4) {
        return static_cast<std::int32_t>(value);
    }
    return value;
}

// A value as it may stand in a file: a signed or an unsigned 32-bit number.
bool FitsFile(std::int64_t value) {
    // The range from INT32_MIN to UINT32_MAX accepts both spellings of the same 32 bits, e.g. -1
    // and 4294967295.
    return value >= INT32_MIN && value <= static_cast<std::int64_t>(UINT32_MAX);
}

// Its low bits are the field's bits.
std::optional<std::uint32_t> FieldBits(const IniDocument& doc, std::string_view section,
                                       std::string_view key) {
    const auto value = doc.GetInt(section, key);
    if (!value || !FitsFile(*value)) {
        return std::nullopt;
    }
    // The cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF; for a 16-bit field Set then keeps
    // only the low 16, so 70000 is stored as 4464.
    return static_cast<std::uint32_t>(*value);
}

// Digits with an optional sign that ParseDecimalInteger refused: too many of them for 64 bits.
bool IsLongInteger(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    // Called only after ParseDecimalInteger failed; an empty text or a lone sign is not long, so
    // it is classed as not a number.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What became of the value of one key: `stored` is the field after the file was applied,
// `held` after showing would have replaced what no page can show (the same when it does not).
std::optional<ParameterValueFault> FaultOf(const IniDocument& doc, std::string_view section,
                                           const FieldLayout& layout, std::uint32_t stored,
                                           std::uint32_t held) {
    // A key the file does not contain yields no fault; the field simply kept its earlier value.
    auto text = doc.GetString(section, layout.fileKey);
    if (!text) {
        return std::nullopt;
    }
    using Kind = ParameterValueFault::Kind;
    // OutOfRange is the default. It covers digits too long for 64 bits and a parsed number that
    // did not survive as written.
    Kind kind = Kind::OutOfRange;
    if (const auto value = ParseDecimalInteger(*text)) {
        // A 16-bit field keeps only the low bits, so a value such as 70000 or -1 is reported there
        // even though FitsFile accepts it.
        const bool cut = layout.width == 2 && (*value < 0 || *value > UINT16_MAX);
        // A value whose text fits is still reported when sanitising changed it, e.g. Power 2000 is
        // stored and then replaced by 500.
        if (FitsFile(*value) && !cut && stored == held) {
            return std::nullopt;
        }
    } else if (!IsLongInteger(*text)) {
        kind = Kind::NotANumber;
    }
    // readAs is the held value in file form, so the message shows a replaced or cut value as the
    // frame will later write it.
    return ParameterValueFault{std::string(section) + "/" + std::string(layout.fileKey),
                               std::move(*text), kind, FileValue(layout, held)};
}

std::vector<ParameterValueFault> FaultsOf(const IniDocument& doc, const ParameterFrame& stored,
                                          const ParameterFrame& held) {
    std::vector<ParameterValueFault> faults;
    for (CommonField field : kCommonFileOrder) {
        if (auto fault =
                FaultOf(doc, kCommonSection, LayoutOf(field), stored.Get(field), held.Get(field))) {
            faults.push_back(std::move(*fault));
        }
    }
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        for (SensorField field : kSensorFileOrder) {
            if (auto fault = FaultOf(doc, SectionOf(sensor), LayoutOf(field),
                                     stored.Get(sensor, field), held.Get(sensor, field))) {
                faults.push_back(std::move(*fault));
            }
        }
    }
    return faults;
}

enum class Replace { Nothing, WhatNoPageShows };

ParameterFileLoad ReadParameterFile(const std::filesystem::path& path, ParameterFrame& frame,
                                    Replace replace) {
    // Skip mode leaves unreadable lines out of the document and lists them in skipped instead of
    // failing the load.
    IniLoadResult file = ReadIniFile(path, IniBadLines::Skip);
    if (file.status != IniLoadStatus::Ok) {
        return {file.status, 0, std::move(file.detail), {}, {}};
    }
    // A single line flagged as not text refuses the whole file, before any key is applied.
    const auto binary = std::find_if(file.skipped.begin(), file.skipped.end(),
                                     [](const IniSkippedLine& line) { return line.notText; });
    if (binary != file.skipped.end()) {
        return {
            IniLoadStatus::NotIni, 0, "not a text file: " + DescribeSkippedLine(*binary), {}, {}};
    }
    // Applied to a copy: a file that turns out to hold nothing of the set changes nothing.
    ParameterFrame stored = frame;
    // applied counts the keys stored, not the fields changed, so a file that repeats the current
    // values still counts as read.
    const std::size_t applied = ApplyParameterDocument(file.document, stored);
    if (applied == 0) {
        return {IniLoadStatus::NoKnownKey, 0, "no readable key of the parameter set", {}, {}};
    }
    // held differs from stored only where SanitiseFrame replaced a value, which lets FaultsOf find
    // each replacement.
    ParameterFrame held = stored;
    if (replace == Replace::WhatNoPageShows) {
        SanitiseFrame(held);
    }
    std::vector<ParameterValueFault> faults = FaultsOf(file.document, stored, held);
    // Committed only after every refusal check has passed, so a refused file leaves the caller's
    // frame untouched.
    frame = held;
    return {IniLoadStatus::Ok, applied, {}, std::move(file.skipped), std::move(faults)};
}

} // namespace

std::string DescribeValueFault(const ParameterValueFault& fault) {
    constexpr std::size_t kMaxShown = 24;
    // Limits the echoed file text to 24 bytes, so a long bad value cannot flood the message.
    const std::string quoted = base::QuotedFileWord(fault.written, kMaxShown);
    const char* what = fault.kind == ParameterValueFault::Kind::NotANumber
                           ? " is not a whole number, read as "
                           : " is out of range, read as ";
    return fault.key + ": " + quoted + what + std::to_string(fault.readAs);
}

std::vector<std::string> DescribeFileFaults(const ParameterFileLoad& load) {
    std::vector<std::string> texts;
    // Reserves room for one text per skipped line and one per value fault.
    texts.reserve(load.skipped.size() + load.values.size());
    for (const IniSkippedLine& line : load.skipped) {
        texts.push_back(DescribeSkippedLine(line));
    }
    for (const ParameterValueFault& fault : load.values) {
        texts.push_back(DescribeValueFault(fault));
    }
    return texts;
}

// Each value goes through FileValue, which FieldBits undoes on reading, so a save followed by a
// load gives back identical bits.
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

// Common keys come first, then each block; each key is counted once at most, so the result is at
// most 35.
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
    // Replace::Nothing applies values raw over the caller's frame, and keys the file lacks keep
    // what the frame already held.
    return ReadParameterFile(path, frame, Replace::Nothing);
}

ParameterFileLoad LoadParameterSetFile(const std::filesystem::path& path, ParameterFrame& frame) {
    // Starting from start values makes the result depend only on the file, not on what the
    // caller's frame held before.
    ParameterFrame set = ParameterFrame::StartValues();
    ParameterFileLoad load = ReadParameterFile(path, set, Replace::WhatNoPageShows);
    // read() is false for every refused file, so frame is overwritten only after a successful
    // read.
    if (load.read()) {
        frame = set;
    }
    return load;
}

} // namespace korvo::params
