#include "duration_text.h"

#include "ctl_options.h"

#include <limits>

namespace korvo::ctl {

std::optional<double> ParseDuration(std::string_view text, BareUnit bare, double minSeconds,
                                    double maxSeconds) {
    double scale = bare == BareUnit::Seconds ? 1.0 : 0.001;
    if (text.ends_with("ms")) {
        text.remove_suffix(2);
        scale = 0.001;
    } else if (text.ends_with("s")) {
        text.remove_suffix(1);
        scale = 1.0;
    }
    // The range is checked on the scaled value; the number itself only has to be one.
    const auto number = ParseNumber(text, 0.0, std::numeric_limits<double>::max());
    if (!number) {
        return std::nullopt;
    }
    const double seconds = *number * scale;
    if (seconds < minSeconds || seconds > maxSeconds) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace korvo::ctl
