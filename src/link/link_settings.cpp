/*
 * Reads the leading decimal number of a text after any spaces and tabs. LinkSettings uses it to
 * turn its TCP port text into a port number.
 */
#include "link/link_settings.h"

#include <limits>

namespace korvo::link {

int LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    constexpr int kMax = std::numeric_limits<int>::max();
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Checks before multiplying: value * 10 + digit overflows exactly when value > (max −
        // digit) / 10. So "99999999999" gives the int maximum, "80x" gives 80 and "-1" gives 0.
        if (value > (kMax - digit) / 10) {
            return kMax;
        }
        value = value * 10 + digit;
    }
    return value;
}

int LinkSettings::TcpPortNumber() const {
    return LeadingNumber(tcpPort);
}

} // namespace korvo::link
