// DemoRandom: the fixed-seed number generator behind the demo content, so every run makes the same bytes.
#pragma once

#include <cstdint>

namespace zomera::sim {

// SplitMix64: small, fast and fully defined by its seed on every platform, unlike the standard
// distributions, whose results may differ between library implementations.
class DemoRandom {
  public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // A whole number from low to high, both included (low <= high).
    int Range(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1)); }

    // A number in [low, high).
    double Between(double low, double high) {
        return low + static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0) * (high - low);
    }

    bool Chance(double probability) { return Between(0.0, 1.0) < probability; }

  private:
    std::uint64_t state_;
};

}  // namespace zomera::sim
