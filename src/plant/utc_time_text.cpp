/*
 * Formats milliseconds since the epoch as UTC ISO 8601 text with milliseconds, using std::chrono's
 * calendar types.
 */
#include "plant/utc_time_text.h"

#include <chrono>
#include <cstdio>

namespace korvo::plant {

std::string UtcTimeText(std::int64_t millisecondsSinceEpoch) {
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds{millisecondsSinceEpoch}};
    // floor rather than truncation keeps negative times on the day before: -1 ms gives
    // 1969-12-31T23:59:59.999Z.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    // The difference is under one day and never negative, so the hours stay between 0 and 23 and
    // the subseconds are whole milliseconds.
    const hh_mm_ss clock{time - day};
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

} // namespace korvo::plant
