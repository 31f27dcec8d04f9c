#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvo::params {

// A whole decimal integer with an optional sign and nothing else ("+5", "-1", "007"), as
// the program's text files hold them; nullopt for anything else or beyond 64 bits.
std::optional<std::int64_t> ParseDecimalInteger(std::string_view text);

} // namespace korvo::params
