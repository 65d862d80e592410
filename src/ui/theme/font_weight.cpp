#include "ui/theme/font_weight.h"

#include <algorithm>
#include <cmath>

namespace orlune {

namespace {

// The weight traits of the ladder's entries.
constexpr std::array<double, 9> kFontWeightTraits{-0.8, -0.6, -0.4, 0.0, 0.23, 0.3, 0.4, 0.56, 0.62};

}  // namespace

double fontWeightTrait(FontWeight weight) { return kFontWeightTraits[static_cast<std::size_t>(weight)]; }

FontWeight nearestFontWeight(double weightTrait) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < kFontWeightTraits.size(); ++i) {
    if (std::abs(kFontWeightTraits[i] - weightTrait) < std::abs(kFontWeightTraits[best] - weightTrait))
      best = i;
  }
  return kFontWeightLadder[best];
}

FontWeight shiftedFontWeight(FontWeight weight, int shift) {
  if (shift == 0) return weight;
  const long index = static_cast<long>(weight) + shift;
  return kFontWeightLadder[static_cast<std::size_t>(std::clamp(index, 0L, 8L))];
}

double shiftedFontWeightTrait(double weightTrait, int shift) {
  if (shift == 0) return weightTrait;
  return fontWeightTrait(shiftedFontWeight(nearestFontWeight(weightTrait), shift));
}

int fontWeightNumber(FontWeight weight) { return 100 * (static_cast<int>(weight) + 1); }

}  // namespace orlune
