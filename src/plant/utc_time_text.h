#pragma once
// Time stamps for records that leave the machine: ISO 8601, UTC, milliseconds, so a historian
// on another line PC orders them without knowing this one's zone.
#include <cstdint>
#include <string>

namespace korvo::plant {

// "2026-12-17T04:30:14.123Z" for milliseconds since 1970-01-01 00:00:00 UTC (negative values
// count back from there).
std::string UtcTimeText(std::int64_t millisecondsSinceEpoch);

} // namespace korvo::plant
