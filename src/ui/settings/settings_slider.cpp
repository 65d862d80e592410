#include "ui/settings/settings_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orlune {

int sliderValueCount(const SettingsSliderSpec& spec) {
  if (!(spec.step > 0) || !(spec.upper > spec.lower)) return 1;
  return static_cast<int>(std::floor((spec.upper - spec.lower) / spec.step + 1e-9)) + 1;
}

double sliderValueAt(const SettingsSliderSpec& spec, int index) {
  const int clamped = std::clamp(index, 0, sliderValueCount(spec) - 1);
  return spec.lower + clamped * spec.step;
}

int sliderIndexOf(const SettingsSliderSpec& spec, double value) {
  if (!std::isfinite(value) || !(spec.step > 0)) return 0;
  const double position = std::round((value - spec.lower) / spec.step);
  return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(sliderValueCount(spec) - 1)));
}

std::string sliderValueText(const Localizer& localizer, double value, std::string_view suffix) {
  std::int64_t whole = 0;
  if (std::isfinite(value)) {
    whole = static_cast<std::int64_t>(std::clamp(std::trunc(value), -9.0e15, 9.0e15));
  }
  return localizer.format(kSliderValueFormat, {whole, std::string(suffix)});
}

}  // namespace orlune
