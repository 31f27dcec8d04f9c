#pragma once
#include <string_view>

namespace korvo::link {

inline constexpr std::string_view kSerialOpenOkText = "RS232 open-com-port: successful!";

// The operator's text for a negative error code of the serial layer. Codes without an entry
// of their own read "RS-232 error!"; a code of 0 or above is no error and gives "".
std::string_view SerialErrorText(int code);

} // namespace korvo::link
