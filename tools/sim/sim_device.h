#pragma once
// The simulated sensor pair behind the link: parameter sets in RAM and EEPROM, the XFLASH with
// the calibration records, the moving object, and one handler per order. Turns one request
// into one reply; timing and faults are somebody else's business.
#include "params/parameter_frame.h"
#include "sim/evaluation.h"
#include "sim/frame_codec.h"
#include "sim/motion_model.h"
#include "sim/xflash.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo::sim {

struct Identity {
    std::string firmware = "KORVO-DX-8-HUB7-3Q.V4.05 2014-10-17 MS";
    std::int32_t family = 402058;
    std::int32_t model = 801726;
    std::int16_t firmwareVersion = 405;
    std::int16_t pixels = 4096;
    std::int16_t videoResolution = 1024;
};

struct DeviceConfig {
    Identity identity;
    std::uint64_t seed = 1;
    bool still = false;
    // 0: the object moves with the wall clock. Otherwise model time advances by this much per
    // sample (orders 6, 8, 9), so the replies depend on nothing but the requests.
    double tickSeconds = 0.0;
    // After this many accepted block writes (order 182; 0: never), the word at alterAddress is
    // inverted, as a flash cell that lost its charge would change it: a later read-back must
    // find the difference.
    std::uint32_t alterAfterWrites = 0;
    std::uint16_t alterAddress = 0;
};

struct DeviceReply {
    std::uint8_t order = 0;
    std::uint16_t param = 0;
    std::vector<std::uint8_t> data;
    // Order 190: the serial rate index to use once this reply has left.
    std::optional<std::uint16_t> baudIndexAfter;

    static DeviceReply Error(std::uint16_t code) { return {0, code, {}, std::nullopt}; }
    bool IsError() const { return order == 0; }
};

class SimDevice {
  public:
    explicit SimDevice(const DeviceConfig& config);

    // now: seconds on the sim clock (drives the object unless a tick is configured).
    DeviceReply Handle(const Request& request, double now);

    const params::ParameterFrame& Ram() const { return ram_; }
    const params::ParameterFrame& Eeprom() const { return eeprom_; }
    const XFlash& Flash() const { return flash_; }
    const HoldValues& Holds() const { return holds_; }
    std::uint16_t BaudIndex() const { return baudIndex_; }

    // The reading the sensors would report at this moment (advances the sample counter).
    PairReading Sample(double now);

  private:
    DeviceReply Reply(const Request& r, std::vector<std::uint8_t> data = {}) const;
    DeviceReply WriteFrame(const Request& r, params::ParameterFrame& target);
    DeviceReply ReadFrame(const Request& r, const params::ParameterFrame& source) const;
    DeviceReply Teach(const Request& r, double now);
    DeviceReply FirmwareInfo(const Request& r) const;
    DeviceReply Measure(const Request& r, double now);
    DeviceReply Video(const Request& r, double now);
    DeviceReply HardwareInfo(const Request& r) const;
    DeviceReply ResetOutputs(const Request& r);
    DeviceReply SaveVideoThreshold(const Request& r, params::Sensor sensor);
    DeviceReply WriteRecord(const Request& r);
    DeviceReply ReadRecords(const Request& r) const;
    DeviceReply ErasePage(const Request& r);
    DeviceReply WriteBlock(const Request& r);
    DeviceReply ReadBlock(const Request& r) const;
    DeviceReply ChangeBaud(const Request& r);

    std::uint16_t VideoFullScale() const;

    DeviceConfig config_;
    MotionModel motion_;
    Noise noise_;
    params::ParameterFrame ram_;
    params::ParameterFrame eeprom_;
    XFlash flash_;
    HoldValues holds_;
    bool holdsValid_ = false;
    std::int64_t taughtDiameterUm_ = -1; // -1: take the first diameter seen
    std::uint16_t baudIndex_ = 4;
    std::uint64_t sampleIndex_ = 0;
    std::uint32_t blockWrites_ = 0;
    ObjectState lastObject_;
};

} // namespace korvo::sim
