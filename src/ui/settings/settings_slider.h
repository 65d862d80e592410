#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// A Settings slider: the values lower, lower + step, … up to upper, and the
// unit written straight after the number.
struct SettingsSliderSpec {
  double lower = 0;
  double upper = 1;
  double step = 1;
  std::string_view suffix;
  bool operator==(const SettingsSliderSpec&) const = default;
};

// Away after: 1 to 30 minutes. Ignore switches under: 5 to 60 seconds.
inline constexpr SettingsSliderSpec kAwayAfterSlider{1, 30, 1, "m"};
inline constexpr SettingsSliderSpec kIgnoreSwitchesSlider{5, 60, 5, "s"};

// How many values the slider offers (at least one).
int sliderValueCount(const SettingsSliderSpec& spec);
// The value of the index-th position, clamped to the positions offered.
double sliderValueAt(const SettingsSliderSpec& spec, int index);
// The position nearest to a value (values outside the range go to its
// ends; a value that is not finite to the lowest).
int sliderIndexOf(const SettingsSliderSpec& spec, double value);

inline constexpr LocalizedString kSliderValueFormat{"%lld%@", "%lld%@",
                                                    "Settings slider: the value as a whole number, then "
                                                    "its one-letter unit (20s, 5m)"};
// The value without its fraction, as plain digits, then the suffix: 7.9
// with "m" reads "7m". A value that is not finite reads as 0.
std::string sliderValueText(const Localizer& localizer, double value, std::string_view suffix);

}  // namespace orlune
