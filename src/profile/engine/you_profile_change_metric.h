#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orlune {

// A daily metric the weekly trend follows: active time, start of the day,
// time in long stretches of focus, meeting time and personal time. Text
// values equal the case names.
enum class YouProfileChangeMetric { activeTime, startTime, focusTime, meetingTime, personalTime };

inline constexpr std::array<YouProfileChangeMetric, 5> kAllYouProfileChangeMetrics = {
    YouProfileChangeMetric::activeTime, YouProfileChangeMetric::startTime, YouProfileChangeMetric::focusTime,
    YouProfileChangeMetric::meetingTime, YouProfileChangeMetric::personalTime};

std::string_view youProfileChangeMetricText(YouProfileChangeMetric metric);
// Case-sensitive; unknown text gives nullopt.
std::optional<YouProfileChangeMetric> youProfileChangeMetricFromText(std::string_view text);

}  // namespace orlune
