#pragma once

#include <cstdint>
#include <span>

namespace orlune::example {

// The example history's dice: SplitMix64, so the same seed gives the same
// numbers on every machine and library (the standard distributions are
// free to differ between implementations).
class ExampleRandom {
 public:
  explicit ExampleRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [low, high].
  std::int64_t between(std::int64_t low, std::int64_t high) {
    if (high <= low) return low;
    return low + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // True with a chance of percent in a hundred.
  bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }
  // An index into weights, each weight its share.
  std::size_t pick(std::span<const int> weights) {
    std::int64_t total = 0;
    for (const int w : weights) total += w > 0 ? w : 0;
    if (total <= 0) return 0;
    std::int64_t roll = between(0, total - 1);
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (weights[i] <= 0) continue;
      if (roll < weights[i]) return i;
      roll -= weights[i];
    }
    return weights.size() - 1;
  }
  // A generator of its own for one part of the history, so that changing
  // one part leaves the others' numbers alone.
  ExampleRandom fork(std::uint64_t salt) const {
    return ExampleRandom(state_ ^ (salt * 0xD1B54A32D192ED03ull));
  }

 private:
  std::uint64_t state_;
};

}  // namespace orlune::example
