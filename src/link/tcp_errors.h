#pragma once
#include <string_view>

namespace korvo::link {

inline constexpr std::string_view kTcpConnectOkText = "TCP-server-connect successfully!";

// The operator's text for a negative error code of the TCP layer (-1 to -20 have their own
// text, anything below -20 reads "TCP Connection to server failed"); 0 or above gives "".
std::string_view TcpErrorText(int code);

} // namespace korvo::link
