#pragma once
// Colours of the touch layout's idle state, shared by every handler that returns it there.
#include <cstdint>

namespace korvo::app {

inline constexpr std::uint32_t kTouchIdleButtonColour = 0xE0E0E0;
inline constexpr std::uint32_t kTouchResultIdleText = 0x484848;
inline constexpr std::uint32_t kTouchValuesIdleText = 0xA0A0A0;
// A running transfer: its start button, the recording lamps and the status line behind it.
inline constexpr std::uint32_t kTouchActiveButtonColour = 0xA0DC42;
inline constexpr std::uint32_t kTouchStatusRunningBackground = 0xF0F0F0;

} // namespace korvo::app
