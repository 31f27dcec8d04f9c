#pragma once
// Reading the parameter set from the sensor (with the automatic threshold curves that belong to
// it) and writing it back. Plain results; the caller shows frame, curves and StatusText.
#include "link/measurement_request.h"
#include "link/sensor_link.h"
#include "measure/transfer_state.h"
#include "params/parameter_frame.h"

namespace korvo::link {

// The transfer-loop state the curve fetch after a get depends on.
struct GetFrameContext {
    // Curves are fetched only while no transfer runs.
    measure::TransferState transferState = measure::TransferState::Stopped;
    bool teachRequested = false;
};

enum class CurveFetch { NotAttempted, Received, Failed };

struct GetFrameResult {
    bool frameReceived = false; // `frame` was replaced by the sensor's set
    bool showFrame = false;     // received, or the source is FILE: show the current frame
    CurveFetch masterCurve = CurveFetch::NotAttempted;
    CurveFetch slaveCurve = CurveFetch::NotAttempted;
};

// RAM (order 2) or EEPROM (order 4); FILE sends nothing. A received frame replaces `frame`
// ("Parameter-frame received! - Line Ok!"); for each sensor in AUTO threshold mode the curve
// is then fetched into `curves`, while no transfer runs and no teach is pending. Each fetch
// leaves its own text. A failed get leaves `frame` and reads "Timeout-RS-232..." on both links.
[[nodiscard]] GetFrameResult GetFrame(SensorLink& link, params::ParameterSource source,
                                      params::ParameterFrame& frame, ReceivedCurves& curves,
                                      const GetFrameContext& context);

// RAM or EEPROM into `frame` alone, for a comparison: the current set, the curves and the pages
// stay as they are. The texts of a get; false (and `frame` as it was) when the read failed.
[[nodiscard]] bool ReadFrame(SensorLink& link, params::ParameterSource source,
                             params::ParameterFrame& frame);

// EEPROM (order 3) or RAM (order 1, also for anything else) with the 80 frame bytes.
// Ok with "Transmission successful - Line Ok!", Failed with "Transmission error [SEND]!".
[[nodiscard]] LinkResult SendFrame(SensorLink& link, params::ParameterSource target,
                                   const params::ParameterFrame& frame);

} // namespace korvo::link
