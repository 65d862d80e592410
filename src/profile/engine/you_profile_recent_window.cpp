#include "profile/engine/you_profile_recent_window.h"

#include <set>
#include <string>

#include "profile/engine/you_profile_days.h"

namespace orlune {

std::optional<YouProfileRecentWindow> YouProfileRecentWindow::make(
    const std::vector<YouProfileFact>& eligibleFacts, std::string_view today, const Calendar& calendar,
    std::int64_t standardDayMs) {
  const auto start = you_profile_engine::addingDays(today, -14, calendar);
  const auto end = you_profile_engine::addingDays(today, -1, calendar);
  if (!start || !end || *end < *start) return std::nullopt;
  YouProfileRecentWindow window;
  window.range = {*start, *end};
  window.weighting.standardDayMs = standardDayMs;
  for (const auto& fact : eligibleFacts) {
    if (fact.day < *start || fact.day > *end) continue;
    window.allFacts.push_back(fact);
    if (you_profile_cohorts::isObserved(fact)) window.facts.push_back(fact);
  }
  return window;
}

std::optional<YouProfileClaimTenure> YouProfileRecentWindow::evidencePeriod(
    const YouProfileRecentWindow& window, const Calendar& calendar) {
  const auto range = you_profile_cohorts::period(window.facts);
  if (!range) return std::nullopt;
  std::set<std::string> mondays;
  for (const auto& fact : window.facts) {
    if (auto monday = you_profile_engine::weekStartDay(fact.day, calendar))
      mondays.insert(std::move(*monday));
  }
  return YouProfileClaimTenure{range->start, range->end, static_cast<int>(mondays.size())};
}

}  // namespace orlune
