#pragma once

namespace korvo::link {

inline constexpr int kBaudIndexCount = 5; // 9600, 19200, 38400, 57600, 115200

// The rate a port is opened with for a baud index; an index outside 0 to 4 opens at 115200.
int BaudRateForIndex(int index);

// The final reopening after the sensor confirmed a baud change falls back to 19200 instead
// for an index outside 0 to 4.
int BaudRateAfterBaudChange(int index);

} // namespace korvo::link
