#pragma once
// Reproducible noise: every value is a pure function of (seed, stream, index), so a run with
// the same seed and the same requests answers with the same bytes, whatever the timing.
#include <cmath>
#include <cstdint>
#include <numbers>

namespace korvo::sim {

inline std::uint64_t MixBits(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class Noise {
  public:
    explicit Noise(std::uint64_t seed) : seed_(seed) {}

    // Uniform in (0, 1).
    double Uniform(std::uint64_t stream, std::uint64_t index) const {
        const std::uint64_t bits = MixBits(seed_ ^ MixBits(stream * 0x100000001B3ull ^ index));
        return (static_cast<double>(bits >> 11) + 0.5) / 9007199254740992.0;
    }

    // Standard normal (Box-Muller over two uniforms of the same stream).
    double Gaussian(std::uint64_t stream, std::uint64_t index) const {
        const double u1 = Uniform(stream, 2 * index);
        const double u2 = Uniform(stream, 2 * index + 1);
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

  private:
    std::uint64_t seed_;
};

} // namespace korvo::sim
