#pragma once
// A time on the command line: `record --interval` has always been seconds and `monitor
// --interval` milliseconds, so a bare number keeps each option's own unit, and a unit written
// after it ("100ms", "0.5s") says which one is meant.
#include <optional>
#include <string_view>

namespace korvo::ctl {

enum class BareUnit { Seconds, Milliseconds };

// The time in seconds when `text` is a decimal number (a point as the separator), optionally
// followed by "ms" or "s" without a blank, and lies within [minSeconds, maxSeconds];
// nothing otherwise.
std::optional<double> ParseDuration(std::string_view text, BareUnit bare, double minSeconds,
                                    double maxSeconds);

} // namespace korvo::ctl
