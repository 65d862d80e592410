#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "profile/engine/you_profile_days.h"
#include "profile/engine/you_profile_evidence_split.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_recent_window.h"

// Day facts, halves and recent windows for the recurring-evidence tests.
namespace orlune::recurring_fixture {

inline constexpr std::int64_t kHour = 3'600'000;
inline constexpr std::int64_t kHalfHour = 1'800'000;

inline std::string dayAfter(const std::string& day, int days) {
  return *you_profile_engine::addingDays(day, days, Calendar::utc());
}

// A covered eight-hour day with nothing else measured.
inline YouProfileFact plainDay(const std::string& day) {
  YouProfileFact fact;
  fact.day = day;
  fact.derivationVersion = 7;
  fact.expectedMs = 8 * kHour;
  fact.coveredMs = 8 * kHour;
  fact.recordedMs = 8 * kHour;
  return fact;
}

// `count` consecutive days from `first`, each made by `make(day, index)`.
template <class Make>
std::vector<YouProfileFact> daysFrom(const std::string& first, int count, Make make) {
  std::vector<YouProfileFact> facts;
  for (int index = 0; index < count; ++index) facts.push_back(make(dayAfter(first, index), index));
  return facts;
}

// Focus of `perSlot` ms in slots start … start + length − 1.
inline YouProfileFact focusDay(const std::string& day, int start, int length,
                               std::int64_t perSlot = kHalfHour) {
  YouProfileFact fact = plainDay(day);
  fact.focusSupport.emplace();
  for (int slot = start; slot < start + length; ++slot)
    fact.focusSupport->millisecondsByHalfHour[static_cast<std::size_t>(slot)] = perSlot;
  return fact;
}

// Halves whose weeks are the Mondays of their facts.
inline YouProfileEvidenceSplit splitOf(std::vector<YouProfileFact> discovery,
                                       std::vector<YouProfileFact> confirmation) {
  YouProfileEvidenceSplit split;
  const auto mondays = [](const std::vector<YouProfileFact>& facts) {
    std::vector<std::string> weeks;
    for (const auto& fact : facts) {
      auto monday = *you_profile_engine::weekStartDay(fact.day, Calendar::utc());
      if (weeks.empty() || weeks.back() != monday) weeks.push_back(monday);
    }
    return weeks;
  };
  split.discoveryWeeks = mondays(discovery);
  split.confirmationWeeks = mondays(confirmation);
  split.discovery = std::move(discovery);
  split.confirmation = std::move(confirmation);
  return split;
}

inline YouProfileRecentWindow recentOf(std::vector<YouProfileFact> facts) {
  YouProfileRecentWindow window;
  window.range = PeriodRange{"2024-06-03", "2024-06-16"};
  window.allFacts = facts;
  window.facts = std::move(facts);
  return window;
}

}  // namespace orlune::recurring_fixture
