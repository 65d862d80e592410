#include "profile/engine/you_profile_change_metric.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 5> kYouProfileChangeMetricTexts = {
    "activeTime", "startTime", "focusTime", "meetingTime", "personalTime"};

}  // namespace

std::string_view youProfileChangeMetricText(YouProfileChangeMetric metric) {
  return kYouProfileChangeMetricTexts[static_cast<std::size_t>(metric)];
}

std::optional<YouProfileChangeMetric> youProfileChangeMetricFromText(std::string_view text) {
  for (std::size_t index = 0; index < kYouProfileChangeMetricTexts.size(); ++index) {
    if (kYouProfileChangeMetricTexts[index] == text) return static_cast<YouProfileChangeMetric>(index);
  }
  return std::nullopt;
}

}  // namespace orlune
