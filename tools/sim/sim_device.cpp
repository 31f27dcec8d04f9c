/*
 * Simulates the sensor pair's answers: Handle dispatches each request by order to one handler.
 * Each handler validates param and data, reports an invalid order when they do not fit, and
 * otherwise echoes order and param with its data. The handlers share the RAM and EEPROM parameter
 * frames, the XFLASH, and a sample counter. Teach, Measure and Video each advance that counter
 * through Sample, so the order of requests changes later readings. Measure and ResetOutputs share
 * the hold values, and Teach and Measure share the taught diameter.
 */
#include "sim/sim_device.h"

#include "base/byte_order.h"
#include "link/baud_rate.h"
#include "link/device_state.h"
#include "link/orders.h"
#include "sim/line_reading.h"
#include "sim/video_synth.h"

#include <algorithm>

namespace korvo::sim {
namespace {

using params::ParameterFrame;
using params::Sensor;
using params::SensorField;

// param arrives as 16 bits, but a threshold percent above 255 is refused.
constexpr std::uint16_t kMaxThresholdPercent = 255;

// Only these four param values are accepted by Video.
enum VideoKind : std::uint16_t {
    kVideoBoth = 0,
    kCurvesBoth = 1,
    kCurveMaster = 4,
    kCurveSlave = 5
};
// Separate stream numbers are passed to SynthesiseVideo for the master and slave curves.
enum NoiseStream : std::uint64_t { kMasterVideo = 101, kSlaveVideo = 102 };

// Each 16-bit value goes out low byte first; for example, 0x1234 becomes 0x34, 0x12.
void AppendCurve(std::vector<std::uint8_t>& out, const measure::VideoCurve& curve) {
    for (const std::uint16_t v : curve) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
}

// The check used by orders that take neither a param nor data.
bool PlainRequest(const Request& r) {
    return r.param == 0 && r.data.empty();
}

} // namespace

SimDevice::SimDevice(const DeviceConfig& config)
    : config_(config), motion_(config.seed, config.still), noise_(config.seed),
      ram_(ParameterFrame::StartValues()), eeprom_(ParameterFrame::StartValues()) {}

DeviceReply SimDevice::Handle(const Request& r, double now) {
    switch (r.order) {
    case link::kOrderWriteFrameRam:
        return WriteFrame(r, ram_);
    case link::kOrderReadFrameRam:
        return ReadFrame(r, ram_);
    case link::kOrderWriteFrameEeprom:
        return WriteFrame(r, eeprom_);
    case link::kOrderReadFrameEeprom:
        return ReadFrame(r, eeprom_);
    case link::kOrderEcho:
        // Echo checks only that data is empty; any param is echoed back unchanged.
        return r.data.empty() ? Reply(r) : DeviceReply::Error(kErrorInvalidOrder);
    case link::kOrderTeachSetpoint:
        return Teach(r, now);
    case link::kOrderFirmwareInfo:
        return FirmwareInfo(r);
    case link::kOrderMeasurement:
        return Measure(r, now);
    case link::kOrderVideo:
        return Video(r, now);
    case link::kOrderHardwareInfo:
        return HardwareInfo(r);
    case link::kOrderResetOutputs:
        return ResetOutputs(r);
    case link::kOrderSaveMasterVideoThreshold:
        return SaveVideoThreshold(r, Sensor::Master);
    case link::kOrderSaveSlaveVideoThreshold:
        return SaveVideoThreshold(r, Sensor::Slave);
    case link::kOrderWriteCalibrationRecord:
        return WriteRecord(r);
    case link::kOrderReadCalibrationRecords:
        return ReadRecords(r);
    case link::kOrderEraseXFlashPage:
        return ErasePage(r);
    case link::kOrderWriteXFlashBlock:
        return WriteBlock(r);
    case link::kOrderReadXFlashBlock:
        return ReadBlock(r);
    case link::kOrderChangeBaudRate:
        return ChangeBaud(r);
    default:
        return DeviceReply::Error(kErrorInvalidOrder);
    }
}

DeviceReply SimDevice::Reply(const Request& r, std::vector<std::uint8_t> data) const {
    // A success reply always repeats the request's order and param, which keeps the order nonzero
    // and so not an error.
    return {r.order, r.param, std::move(data), std::nullopt};
}

PairReading SimDevice::Sample(double now) {
    // With a tick configured, now is ignored and model time is index times tick. For example, a
    // tick of 0.01 at index 3 gives t = 0.03, whatever the wall clock says.
    const double t =
        config_.tickSeconds > 0.0 ? config_.tickSeconds * static_cast<double>(sampleIndex_) : now;
    // The object state is kept so that Video can synthesise curves for the very sample it just
    // took.
    lastObject_ = motion_.At(t, sampleIndex_);
    ++sampleIndex_;
    PairReading reading;
    reading.master =
        ReadLine(lastObject_.master, ram_.Get(Sensor::Master, SensorField::EvalBeginPix),
                 ram_.Get(Sensor::Master, SensorField::EvalEndPix));
    reading.slave = ReadLine(lastObject_.slave, ram_.Get(Sensor::Slave, SensorField::EvalBeginPix),
                             ram_.Get(Sensor::Slave, SensorField::EvalEndPix));
    return reading;
}

DeviceReply SimDevice::WriteFrame(const Request& r, ParameterFrame& target) {
    // A write must carry exactly one full frame; a short or long frame is refused whole, never
    // applied in part.
    if (r.param != 0 || r.data.size() != ParameterFrame::kSize) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    // The bytes are stored as given, with no check of the field values.
    std::copy(r.data.begin(), r.data.end(), target.bytes().begin());
    return Reply(r);
}

DeviceReply SimDevice::ReadFrame(const Request& r, const ParameterFrame& source) const {
    if (!PlainRequest(r)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    return Reply(r, {source.bytes().begin(), source.bytes().end()});
}

// A sensor that sees no shadow keeps its previous teach values.
DeviceReply SimDevice::Teach(const Request& r, double now) {
    if (!PlainRequest(r)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    const PairReading reading = Sample(now);
    const calib::CalibrationRecord records[2] = {flash_.Record(Sensor::Master),
                                                 flash_.Record(Sensor::Slave)};
    const LineReading lines[2] = {reading.master, reading.slave};
    for (const Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        const auto i = static_cast<std::size_t>(sensor);
        // Position 0 is skipped, so that sensor's stored teach pixel and micrometre values stay as
        // they were.
        if (lines[i].pos == 0) {
            continue;
        }
        ram_.Set(sensor, SensorField::TeachValuePix, lines[i].pos);
        ram_.Set(sensor, SensorField::TeachValueUm,
                 static_cast<std::uint32_t>(PositionToUm(lines[i].pos, records[i])));
    }
    // The diameter is worked out with 0 as the taught input, and the result becomes the taught
    // diameter that Measure uses next.
    const EvalInputs in{ram_, records[0], records[1], 0};
    taughtDiameterUm_ = DiameterUm(reading, in);
    // The reply is the whole RAM frame after the update.
    return Reply(r, {ram_.bytes().begin(), ram_.bytes().end()});
}

DeviceReply SimDevice::FirmwareInfo(const Request& r) const {
    if (!PlainRequest(r)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    // The firmware text is cut or zero-padded to kFirmwareTextSize, so the reply length never
    // depends on the configured string.
    std::vector<std::uint8_t> text(link::kFirmwareTextSize, 0);
    const std::size_t n = std::min(config_.identity.firmware.size(), link::kFirmwareTextSize);
    std::copy_n(config_.identity.firmware.begin(), n, text.begin());
    return Reply(r, std::move(text));
}

DeviceReply SimDevice::Measure(const Request& r, double now) {
    if (!PlainRequest(r)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    const PairReading reading = Sample(now);
    const calib::CalibrationRecord master = flash_.Record(Sensor::Master);
    const calib::CalibrationRecord slave = flash_.Record(Sensor::Slave);
    // If there has been no Teach, the first Measure takes its own diameter as the taught one. From
    // then on that value stays fixed until a Teach.
    if (taughtDiameterUm_ < 0) {
        taughtDiameterUm_ = DiameterUm(reading, {ram_, master, slave, 0});
    }
    const EvalInputs in{ram_, master, slave, taughtDiameterUm_};
    const std::int32_t value = EvaluateValueUm(reading, in);
    // The first value after start or a reset sets both holds. Later values only widen the min/max
    // range.
    if (!holdsValid_) {
        holds_ = {value, value};
        holdsValid_ = true;
    }
    holds_.maxUm = std::max(holds_.maxUm, value);
    holds_.minUm = std::min(holds_.minUm, value);
    const auto frame = BuildMeasurementFrame(reading, value, in, holds_);
    return Reply(r, {frame.bytes().begin(), frame.bytes().end()});
}

std::uint16_t SimDevice::VideoFullScale() const {
    return VideoFullScaleFor(static_cast<std::uint16_t>(config_.identity.videoResolution));
}

DeviceReply SimDevice::Video(const Request& r, double now) {
    if (!r.data.empty() || (r.param != kVideoBoth && r.param != kCurvesBoth &&
                            r.param != kCurveMaster && r.param != kCurveSlave)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    // Sample is called for its side effects: it advances the counter and fills lastObject_. index
    // is therefore the sample just taken.
    Sample(now);
    const std::uint16_t fullScale = VideoFullScale();
    const std::uint64_t index = sampleIndex_ - 1;
    // A still device passes no noise source, so its video is the same for the same object state.
    const Noise* noise = config_.still ? nullptr : &noise_;
    const auto masterVideo =
        SynthesiseVideo(lastObject_.master, fullScale, noise, kMasterVideo, index);
    const auto slaveVideo =
        SynthesiseVideo(lastObject_.slave, fullScale, noise, kSlaveVideo, index);
    // Curves use the RAM threshold, which SaveVideoThreshold sets.
    const auto curve = [&](Sensor sensor, const measure::VideoCurve& video) {
        const auto percent =
            static_cast<std::uint16_t>(ram_.Get(sensor, SensorField::VideoThdAuto));
        return AutoThresholdCurve(video, percent, fullScale);
    };
    std::vector<std::uint8_t> data;
    // With param 0 the reply is both raw videos, master then slave. Param 1 gives both threshold
    // curves, and 4 or 5 gives one sensor's curve.
    if (r.param == kVideoBoth) {
        AppendCurve(data, masterVideo);
        AppendCurve(data, slaveVideo);
    }
    if (r.param == kCurvesBoth || r.param == kCurveMaster) {
        AppendCurve(data, curve(Sensor::Master, masterVideo));
    }
    if (r.param == kCurvesBoth || r.param == kCurveSlave) {
        AppendCurve(data, curve(Sensor::Slave, slaveVideo));
    }
    return Reply(r, std::move(data));
}

DeviceReply SimDevice::HardwareInfo(const Request& r) const {
    if (!PlainRequest(r)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    const Identity& id = config_.identity;
    // The info block starts zeroed; only these five fields are filled at fixed offsets, and every
    // other byte stays zero.
    std::vector<std::uint8_t> info(link::HardwareInfo::kSize, 0);
    WriteU32(&info[0], static_cast<std::uint32_t>(id.family));
    WriteU32(&info[4], static_cast<std::uint32_t>(id.model));
    WriteU16(&info[10], static_cast<std::uint16_t>(id.firmwareVersion));
    WriteU16(&info[14], static_cast<std::uint16_t>(id.pixels));
    WriteU16(&info[20], static_cast<std::uint16_t>(id.videoResolution));
    return Reply(r, std::move(info));
}

DeviceReply SimDevice::ResetOutputs(const Request& r) {
    if (!PlainRequest(r)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    // The next Measure starts the hold range again from its own value.
    holdsValid_ = false;
    holds_ = {};
    return Reply(r);
}

// The threshold the panel saves is the automatic one; the sensor uses it at once and keeps it.
DeviceReply SimDevice::SaveVideoThreshold(const Request& r, Sensor sensor) {
    if (!r.data.empty() || r.param > kMaxThresholdPercent) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    // Both RAM and EEPROM take the new value, so it is used at once and survives a reload from
    // EEPROM.
    ram_.Set(sensor, SensorField::VideoThdAuto, r.param);
    eeprom_.Set(sensor, SensorField::VideoThdAuto, r.param);
    return Reply(r);
}

DeviceReply SimDevice::WriteRecord(const Request& r) {
    // Param 0 writes the master record and param 1 the slave one. The data must be exactly one
    // record.
    if (r.param > 1 || r.data.size() != calib::CalibrationRecord::kSize) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    calib::CalibrationRecord record;
    std::copy(r.data.begin(), r.data.end(), record.bytes().begin());
    flash_.StoreRecord(r.param == 0 ? Sensor::Master : Sensor::Slave, record);
    return Reply(r);
}

DeviceReply SimDevice::ReadRecords(const Request& r) const {
    // Param must be 2, the number of records returned, master first.
    if (r.param != 2 || !r.data.empty()) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    std::vector<std::uint8_t> data;
    for (const Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        const auto record = flash_.Record(sensor);
        data.insert(data.end(), record.bytes().begin(), record.bytes().end());
    }
    return Reply(r, std::move(data));
}

DeviceReply SimDevice::ErasePage(const Request& r) {
    // Whether the page number is valid is left to the flash, whose refusal becomes an
    // invalid-order reply.
    if (!r.data.empty() || !flash_.ErasePage(r.param)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    return Reply(r);
}

DeviceReply SimDevice::WriteBlock(const Request& r) {
    if (!flash_.ProgramBlock(r.param, r.data)) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    // Only writes the flash accepted are counted. The equality makes the inversion happen once, at
    // that exact count, and a count of 0 is never reached after an increment.
    if (++blockWrites_ == config_.alterAfterWrites) {
        flash_.InvertWord(config_.alterAddress);
    }
    return Reply(r);
}

DeviceReply SimDevice::ReadBlock(const Request& r) const {
    constexpr std::size_t kBlockWords = XFlash::kMaxBlockBytes / 2;
    // The whole block, from param to param + kBlockWords - 1, must lie within the flash word
    // range; a block that runs past the last word is refused.
    if (!r.data.empty() || r.param < XFlash::kFirstWord ||
        r.param + kBlockWords - 1 > XFlash::kLastWord) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    std::vector<std::uint8_t> data(XFlash::kMaxBlockBytes);
    for (std::size_t i = 0; i < kBlockWords; ++i) {
        WriteU16(&data[2 * i], flash_.Word(static_cast<std::uint16_t>(r.param + i)));
    }
    return Reply(r, std::move(data));
}

DeviceReply SimDevice::ChangeBaud(const Request& r) {
    if (!r.data.empty() || r.param >= link::kBaudIndexCount) {
        return DeviceReply::Error(kErrorInvalidOrder);
    }
    // baudIndex_ changes at once. The reply carries the new index in baudIndexAfter so the line
    // can keep the old rate until this reply has left.
    baudIndex_ = r.param;
    DeviceReply reply = Reply(r);
    reply.baudIndexAfter = r.param;
    return reply;
}

} // namespace korvo::sim
