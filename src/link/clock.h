#pragma once
#include <chrono>

namespace korvo::link {

// Monotonic seconds. Injected so that tests of the reply time-outs need not sleep.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
  public:
    double Now() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace korvo::link
