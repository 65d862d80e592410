#include "profile/narration/you_profile_plans_stream_tests.h"

namespace orlune {

namespace {

template <typename DayMs>
bool hourOnThreeDays(const DayMs& dayMs) {
  int days = 0;
  for (const auto& [day, ms] : dayMs) {
    if (ms >= 3'600'000) ++days;
  }
  return days > 2;
}

}  // namespace

bool hasHourOnThreeDays(const std::map<std::string, std::int64_t>& dayMs) { return hourOnThreeDays(dayMs); }

bool isEstablishedStream(std::int64_t streamID, const YouProfilePlansSource& plans) {
  if (!plans.streamNames.contains(streamID)) return false;
  const auto days = plans.streamDayMs.find(streamID);
  return days != plans.streamDayMs.end() && hourOnThreeDays(days->second);
}

}  // namespace orlune
