#include "profile/narration/you_profile_share_band.h"

#include <array>

namespace orlune {

std::string_view youProfileShareBandText(YouProfileShareBand band) {
  static constexpr std::array<std::string_view, 7> texts = {"all",     "most",         "half",  "third",
                                                            "quarter", "underQuarter", "little"};
  return texts[static_cast<std::size_t>(band)];
}

YouProfileShareBand youProfileShareBandOf(std::int64_t part, std::int64_t whole) {
  if (whole < 1) return YouProfileShareBand::little;
  const double share = static_cast<double>(part) / static_cast<double>(whole);
  if (share >= 0.95) return YouProfileShareBand::all;
  if (share >= 0.6) return YouProfileShareBand::most;
  if (share >= 0.4) return YouProfileShareBand::half;
  if (share >= 0.29) return YouProfileShareBand::third;
  if (share >= 0.2) return YouProfileShareBand::quarter;
  if (share >= 0.1) return YouProfileShareBand::underQuarter;
  return YouProfileShareBand::little;
}

}  // namespace orlune
