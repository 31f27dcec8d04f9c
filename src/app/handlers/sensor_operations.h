#pragma once
// The parameter-set and command exchanges as the buttons (and later the transfer loops) use
// them: the core operation, then the displays and status lines that follow it.
#include "link/parameter_transfer.h"
#include "params/parameter_frame.h"

#include <string_view>

namespace korvo::app {

struct AppContext;

// RAM or EEPROM: reads the set (and the automatic threshold curves) from the sensor and shows
// it; FILE: shows the current frame. The main status line gets the resulting StatusText, and
// the touch status line too while the touch layout is in use.
void GetFrame(AppContext& context, params::ParameterSource source);
// What follows a get (also the one that ends the device check): curves kept, frame shown,
// status on the main status line.
void ShowGetFrameResult(AppContext& context, const link::GetFrameResult& result,
                        const link::ReceivedCurves& curves, std::string_view status);

// Sends the current frame to RAM or EEPROM; the main status line gets the result, and the
// touch status line too while the touch layout is in use.
void SendFrame(AppContext& context, params::ParameterSource target);

// Teach and output reset; the status lines of both main windows get the result, and a teach
// shows the frame the sensor returned (or the unchanged one).
void TeachSetpoint(AppContext& context);
void ResetOutputs(AppContext& context);

} // namespace korvo::app
