#pragma once

#include <compare>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "profile/engine/you_profile_claim_tenure.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_recent_window.h"
#include "profile/engine/you_profile_schedule_direction.h"
#include "settings/working_schedule.h"

namespace orlune {

class Calendar;

// The records and small operations every family of the recurring evidence
// shares. A day has 48 half-hour slots; a window of slots s to e covers
// slots s … e − 1. All pure.
namespace you_profile_recurring_evidence {

// What every recent evaluation receives: the recent window and the tenure of
// its own observed days.
struct RecentContext {
  YouProfileRecentWindow window;
  YouProfileClaimTenure tenure;
  bool operator==(const RecentContext&) const = default;
};

// One local-time window over a list of days: weighted mean daily focus
// inside it and over the other windows of the same length, with the days
// that had any.
struct WindowValues {
  double candidate = 0;
  double baseline = 0;
  int candidateCases = 0;
  int baselineCases = 0;
  bool operator==(const WindowValues&) const = default;
};

// The best focus window of the older half; start and length in slots.
struct HalvesCandidate {
  int start = 0;
  int length = 0;
  int discoveryCases = 0;
  double strength = 0;
  bool operator==(const HalvesCandidate&) const = default;
};

// The best focus window of the last two weeks; start and length in slots.
struct RecentCandidate {
  int start = 0;
  int length = 0;
  WindowValues values;
  double strength = 0;
  bool operator==(const RecentCandidate&) const = default;
};

// Stronger first, then shorter, then earlier.
bool candidateComesFirst(double strengthA, int lengthA, int startA, double strengthB, int lengthB,
                         int startB);

// One side of the working schedule on one weekday.
struct Key {
  ISOWeekday weekday = ISOWeekday::monday;
  YouProfileScheduleDirection direction = YouProfileScheduleDirection::before;
  bool operator==(const Key&) const = default;
  // A storage order only (weekday, then direction); the examination order
  // is keyPrecedes.
  auto operator<=>(const Key&) const = default;
};

// What the days show for one key: off-schedule occurrences, the Mondays of
// the weeks that had any, and the days of that weekday seen.
struct Support {
  int occurrences = 0;
  std::set<std::string> weeks;
  int instances = 0;
  bool operator==(const Support&) const = default;
};

using SupportMap = std::map<Key, Support>;

struct MeetingPlacementDayCounts {
  int meetingDays = 0;
  int eligibleDays = 0;
  bool operator==(const MeetingPlacementDayCounts&) const = default;
};

// The sum of a day's slots s … e − 1 (clamped to the day).
std::int64_t slotSum(const YouProfileAnalytics::HalfHourTotals& slots, int startSlot, int endSlot);

// Every fact is eligible (its slot list always holds 48 values); a meeting
// day has more than 0 ms in slots s … e − 1.
MeetingPlacementDayCounts meetingPlacementDays(const std::vector<YouProfileFact>& facts, int startSlot,
                                               int endSlot);

// The ISO weekday of a day key in the calendar; nullopt when it does not parse.
std::optional<ISOWeekday> factWeekday(const std::string& dayKey, const Calendar& calendar);

// Off-schedule support per weekday and side over the facts.
SupportMap scheduleSupport(const std::vector<YouProfileFact>& facts, const Calendar& calendar);

// The order in which the schedule family examines keys: more occurrences,
// then the earlier weekday, then "after" before "before".
bool keyPrecedes(const Key& a, const Key& b, const SupportMap& support);

}  // namespace you_profile_recurring_evidence
}  // namespace orlune
