/*
 * Maps baud index 0 to 4 to a rate from one table. Any other index gives 115200 when opening and
 * 19200 after a baud change.
 */
#include "link/baud_rate.h"

#include <array>

namespace korvo::link {
namespace {

constexpr std::array<int, kBaudIndexCount> kRates{9600, 19200, 38400, 57600, 115200};

int RateOr(int index, int fallback) {
    if (index < 0 || index >= kBaudIndexCount) {
        return fallback;
    }
    return kRates[static_cast<std::size_t>(index)];
}

} // namespace

int BaudRateForIndex(int index) {
    return RateOr(index, 115200);
}

int BaudRateAfterBaudChange(int index) {
    return RateOr(index, 19200);
}

} // namespace korvo::link
