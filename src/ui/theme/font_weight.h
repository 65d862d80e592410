#pragma once

#include <array>
#include <cstdint>

namespace orlune {

// The weight ladder, lightest first.
enum class FontWeight : std::uint8_t {
  ultraLight,
  thin,
  light,
  regular,
  medium,
  semibold,
  bold,
  heavy,
  black
};

inline constexpr std::array<FontWeight, 9> kFontWeightLadder{
    FontWeight::ultraLight, FontWeight::thin, FontWeight::light, FontWeight::regular, FontWeight::medium,
    FontWeight::semibold,   FontWeight::bold, FontWeight::heavy, FontWeight::black};

// A weight on the font-trait scale (−1 to 1, regular 0), the scale the
// faces of installed families are scored on.
double fontWeightTrait(FontWeight weight);

// The ladder entry nearest to a weight trait (on a tie the lighter one).
FontWeight nearestFontWeight(double weightTrait);

// The weight `shift` steps along the ladder from the entry nearest to the
// trait, clamped to its ends; a shift of 0 keeps the weight as it is.
FontWeight shiftedFontWeight(FontWeight weight, int shift);
double shiftedFontWeightTrait(double weightTrait, int shift);

// The CSS-style weight number (100 ultra light … 900 black).
int fontWeightNumber(FontWeight weight);

}  // namespace orlune
