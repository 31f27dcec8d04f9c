#pragma once
// How the program reaches the sensor pair; edited by the connection dialog and kept in the
// settings file.
#include "base/comm_type.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvo::link {

inline constexpr std::uint16_t kFirstComPort = 1;
inline constexpr std::uint16_t kLastComPort = 256;
inline constexpr std::size_t kMaxAddressTextLength = 259; // IP address and TCP port texts

struct LinkSettings {
    base::CommType commType = base::CommType::Rs232;
    std::uint16_t comPort = kFirstComPort;
    std::uint16_t baudIndex = 4; // 115200
    std::string ipAddress;
    std::string tcpPort = "10001";

    // The TCP port text as a number: its leading decimal digits, 0 when there are none.
    int TcpPortNumber() const;
};

// Leading decimal digits of text (after leading blanks), 0 without any; saturates instead of
// overflowing on absurdly long digit runs.
int LeadingNumber(std::string_view text);

} // namespace korvo::link
