#pragma once
// CPU time used so far, for checks that a wait sleeps instead of spinning: a spinning wait
// burns about one CPU second per second, a sleeping one next to nothing.
#include <sys/resource.h>

namespace korvo::testing {

inline double CpuSecondsOf(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// This process, all threads.
inline double ProcessCpuSeconds() {
    return CpuSecondsOf(RUSAGE_SELF);
}

// Child processes that have ended and been waited for.
inline double ChildrenCpuSeconds() {
    return CpuSecondsOf(RUSAGE_CHILDREN);
}

} // namespace korvo::testing
