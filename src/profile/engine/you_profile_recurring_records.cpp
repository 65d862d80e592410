#include "profile/engine/you_profile_recurring_records.h"

#include <algorithm>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "profile/engine/you_profile_days.h"

namespace orlune::you_profile_recurring_evidence {

bool candidateComesFirst(double strengthA, int lengthA, int startA, double strengthB, int lengthB,
                         int startB) {
  if (strengthA != strengthB) return strengthA > strengthB;
  if (lengthA != lengthB) return lengthA < lengthB;
  return startA < startB;
}

std::int64_t slotSum(const YouProfileAnalytics::HalfHourTotals& slots, int startSlot, int endSlot) {
  const int from = std::max(startSlot, 0);
  const int to = std::min(endSlot, YouProfileAnalytics::kHalfHourSlots);
  std::int64_t sum = 0;
  for (int slot = from; slot < to; ++slot) sum += slots[static_cast<std::size_t>(slot)];
  return sum;
}

MeetingPlacementDayCounts meetingPlacementDays(const std::vector<YouProfileFact>& facts, int startSlot,
                                               int endSlot) {
  MeetingPlacementDayCounts counts;
  for (const auto& fact : facts) {
    ++counts.eligibleDays;
    if (slotSum(fact.meetingPlacement.millisecondsByHalfHour, startSlot, endSlot) > 0) ++counts.meetingDays;
  }
  return counts;
}

std::optional<ISOWeekday> factWeekday(const std::string& dayKey, const Calendar& calendar) {
  const auto start = dayStartMs(dayKey, calendar);
  if (!start) return std::nullopt;
  const int weekday = calendar.components(*start).weekday;
  return isoWeekdayFromNumber((weekday + 5) % 7 + 1);
}

SupportMap scheduleSupport(const std::vector<YouProfileFact>& facts, const Calendar& calendar) {
  SupportMap support;
  constexpr auto kBefore = YouProfileScheduleDirection::before;
  constexpr auto kAfter = YouProfileScheduleDirection::after;
  for (const auto& fact : facts) {
    const auto weekday = factWeekday(fact.day, calendar);
    if (!weekday) continue;
    const auto monday = you_profile_engine::addingDays(fact.day, -(isoWeekdayNumber(*weekday) - 1), calendar);
    if (!monday) continue;
    ++support[Key{*weekday, kBefore}].instances;
    ++support[Key{*weekday, kAfter}].instances;
    if (!fact.offSchedule) continue;
    const std::pair<YouProfileScheduleDirection, std::int64_t> sides[] = {
        {kBefore, fact.offSchedule->beforeOccurrenceCount}, {kAfter, fact.offSchedule->afterOccurrenceCount}};
    for (const auto& [direction, count] : sides) {
      if (count < 1) continue;
      auto& entry = support[Key{*weekday, direction}];
      entry.occurrences += static_cast<int>(count);
      entry.weeks.insert(*monday);
    }
  }
  return support;
}

bool keyPrecedes(const Key& a, const Key& b, const SupportMap& support) {
  if (!support.empty()) {
    const auto occurrencesOf = [&support](const Key& key) {
      const auto found = support.find(key);
      return found == support.end() ? 0 : found->second.occurrences;
    };
    const int left = occurrencesOf(a);
    const int right = occurrencesOf(b);
    if (left != right) return left > right;
  }
  if (a.weekday != b.weekday) return isoWeekdayNumber(a.weekday) < isoWeekdayNumber(b.weekday);
  return youProfileScheduleDirectionText(a.direction) < youProfileScheduleDirectionText(b.direction);
}

}  // namespace orlune::you_profile_recurring_evidence
