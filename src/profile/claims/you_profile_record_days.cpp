#include "profile/claims/you_profile_record_days.h"

#include <algorithm>

namespace orlune {

YouProfileRecordDays::YouProfileRecordDays(const std::vector<Day>& days) {
  days_.reserve(days.size());
  for (const Day& day : days) days_.push_back(&day);
}

YouProfileRecordDays YouProfileRecordDays::active(const YouProfileRecordHistory& history) {
  std::vector<const Day*> kept;
  for (const Day& day : history.days) {
    if (day.facts.activeMs > 0) kept.push_back(&day);
  }
  return YouProfileRecordDays(std::move(kept));
}

std::vector<std::string> YouProfileRecordDays::keys() const {
  std::vector<std::string> keys;
  keys.reserve(days_.size());
  for (const Day* day : days_) keys.push_back(day->day);
  return keys;
}

bool operator==(const YouProfileRecordDays& a, const YouProfileRecordDays& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace orlune
