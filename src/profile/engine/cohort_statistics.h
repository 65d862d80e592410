#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orlune {

struct WorkingSchedule;

// The statistics the profile's cohorts, summaries and recurring evidence
// share. All pure.
namespace you_profile_cohorts {

// The mean scheduled working day: the mean length of the weekdays that have
// hours (integer division, at least 1); eight hours when none has.
std::int64_t standardDayMs(const WorkingSchedule& schedule);

// Pairs of weight below 1 are dropped; 0 when none remains.
double weightedMean(const std::vector<std::pair<double, std::int64_t>>& pairs);

// Pairs of weight below 1 are dropped, the rest sorted by value (stable);
// where the running weight splits the total exactly in half the two middle
// values are averaged (integer division toward zero). 0 when none remains.
std::int64_t weightedMedian(std::vector<std::pair<std::int64_t, std::int64_t>> pairs);

// The sum; absent when the list is empty or any element is absent.
std::optional<std::int64_t> sumIfAllPresent(const std::vector<std::optional<std::int64_t>>& values);

// A total over days of `weight` milliseconds as a value per standard day,
// rounded to nearest (halves away from zero); 0 when the weight is below 1.
std::int64_t perStandardDay(std::int64_t value, std::int64_t weight, std::int64_t standardDayMs);

}  // namespace you_profile_cohorts
}  // namespace orlune
