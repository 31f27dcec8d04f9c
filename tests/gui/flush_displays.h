#pragma once
// Cycles store what the displays show and the windows' pacers write it at screen rate: a test
// that reads a display after a cycle brings both windows up to date first, without waiting.
#include "app/app_context.h"

namespace korvo::test {

inline void FlushDisplays(app::AppContext& context) {
    context.displays.Flush();
}

} // namespace korvo::test
