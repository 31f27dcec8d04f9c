#pragma once
// A broken property of a parser is a finding like a crash: stop at once, so libFuzzer keeps
// the input that showed it.
#include <cstdlib>

namespace korvo::fuzz {

inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace korvo::fuzz
