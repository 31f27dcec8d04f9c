#pragma once
// The short sensor orders without a page of their own. Each sends one request and leaves its
// own text in the link's StatusText; a request refused because another exchange is in flight
// fails and leaves only the link's refusal text.
#include "link/sensor_link.h"
#include "params/parameter_frame.h"

#include <cstdint>

namespace korvo::link {

// Order 6: the sensor takes its current positions as new setpoints and answers with its whole
// parameter set, which replaces `frame`. A failure leaves `frame` unchanged.
[[nodiscard]] LinkResult TeachSetpoint(SensorLink& link, params::ParameterFrame& frame);

// Order 11: resets the analog and digital outputs.
[[nodiscard]] LinkResult ResetOutputs(SensorLink& link);

// Orders 13 and 14: store the automatic video threshold (percent) in the sensor's EEPROM.
[[nodiscard]] LinkResult SaveMasterVideoThreshold(SensorLink& link, std::uint16_t percent);
[[nodiscard]] LinkResult SaveSlaveVideoThreshold(SensorLink& link, std::uint16_t percent);

// Order 190: asks the sensor to switch its serial line to `newBaudIndex`; the request still
// travels at the old rate. Ok ("Baudrate-change OK!") or Failed ("Timeout: changing
// RS-232-baudrate..."). Reopening the PC's port at the new rate is the caller's part.
[[nodiscard]] LinkResult ChangeSensorBaudRate(SensorLink& link, std::uint16_t newBaudIndex);

} // namespace korvo::link
