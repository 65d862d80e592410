#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/engine/you_profile_days.h"

// Day facts, chapter material and claim contexts for the chapter-claim
// tests. Dates are UTC; 2024-01-01 is a Monday.
namespace orlune::claims_fixture {

inline constexpr std::int64_t kClaimsMinute = 60'000;
inline constexpr std::int64_t kClaimsHour = 3'600'000;

inline std::string dayAfter(const std::string& day, int days) {
  return *you_profile_engine::addingDays(day, days, Calendar::utc());
}

// `count` Monday-to-Friday days from `first` on, weekends skipped.
inline std::vector<std::string> weekdaysFrom(const std::string& first, int count) {
  std::vector<std::string> days;
  for (std::string day = first; static_cast<int>(days.size()) < count; day = dayAfter(day, 1)) {
    const int weekday = *weekdayOfDayKey(day);  // 1 = Sunday … 7 = Saturday
    if (weekday != 1 && weekday != 7) days.push_back(day);
  }
  return days;
}

// `count` consecutive days from `first`.
inline std::vector<std::string> daysFrom(const std::string& first, int count) {
  std::vector<std::string> days;
  for (int index = 0; index < count; ++index) days.push_back(dayAfter(first, index));
  return days;
}

// A scheduled eight-hour day.
inline YouProfileFact scheduledFact(const std::string& day) {
  YouProfileFact fact;
  fact.day = day;
  fact.derivationVersion = 7;
  fact.expectedMs = 8 * kClaimsHour;
  fact.coveredMs = 8 * kClaimsHour;
  fact.recordedMs = 8 * kClaimsHour;
  return fact;
}

// A day off the schedule.
inline YouProfileFact unscheduledFact(const std::string& day) {
  YouProfileFact fact = scheduledFact(day);
  fact.expectedMs.reset();
  return fact;
}

// Chapter material with six active hours and a first activity at 9:00.
inline YouProfileClaimChapterFacts activeChapter() {
  YouProfileClaimChapterFacts chapter;
  chapter.activeMs = 6 * kClaimsHour;
  chapter.firstActivityMinute = 540;
  return chapter;
}

// 48 half-hour slots, `ms` in each slot of [first, last].
inline std::vector<std::int64_t> slots(int first, int last, std::int64_t ms) {
  std::vector<std::int64_t> values(48, 0);
  for (int slot = first; slot <= last; ++slot) values[static_cast<std::size_t>(slot)] = ms;
  return values;
}

// A day's facts and chapter material, held by the test; the claims' own days
// point at days like these.
struct ClaimDay {
  YouProfileFact fact;
  YouProfileClaimChapterFacts chapter;
};

// Days held by the test. Passed where the claims take their day lists, they
// give the claims' days pointing into them, valid while they live unchanged.
struct ClaimDays : std::vector<ClaimDay> {
  using std::vector<ClaimDay>::vector;
  operator std::vector<YouProfileChapterClaimContext::Day>() const {
    std::vector<YouProfileChapterClaimContext::Day> days;
    days.reserve(size());
    for (const auto& day : *this) days.push_back({&day.fact, &day.chapter});
    return days;
  }
};

// A day for each key, made by `make(day key, index)`.
inline ClaimDays claimDays(const std::vector<std::string>& keys,
                           const std::function<ClaimDay(const std::string&, int)>& make) {
  ClaimDays days;
  for (std::size_t index = 0; index < keys.size(); ++index) {
    days.push_back(make(keys[index], static_cast<int>(index)));
  }
  return days;
}

inline ClaimDay claimDay(YouProfileFact fact, YouProfileClaimChapterFacts chapter) {
  return ClaimDay{std::move(fact), std::move(chapter)};
}

// The Mondays of the days' weeks, ascending.
inline std::vector<std::string> weeksOf(const ClaimDays& days) {
  std::set<std::string> weeks;
  for (const auto& day : days) weeks.insert(*you_profile_engine::weekStartDay(day.fact.day, Calendar::utc()));
  return {weeks.begin(), weeks.end()};
}

inline constexpr const char* kClaimsOlderStart = "2024-01-01";  // 8 weeks of older days fit before the newer
inline constexpr const char* kClaimsNewerStart = "2024-02-26";
inline constexpr const char* kClaimsRecentStart = "2024-04-22";  // window 2024-04-22 … 2024-05-05

// The halves and the window of a claim context: each day's fact goes to its
// list and its chapter material into the context's map. `extraFacts` are
// facts of the halves without chapter material (kept in the split only).
struct ContextFixture {
  ClaimDays older;
  ClaimDays newer;
  ClaimDays recent;
  std::vector<YouProfileFact> olderFactsWithoutChapter;
  bool withSplit = true;
  bool withWindow = true;
  // Window facts that have no chapter material but count as window facts.
  std::vector<YouProfileFact> recentFactsWithoutChapter;

  YouProfileChapterClaimContext context() const {
    YouProfileChapterClaimContext context;
    const auto facts = [](const ClaimDays& days) {
      std::vector<YouProfileFact> result;
      for (const auto& day : days) result.push_back(day.fact);
      return result;
    };
    for (const auto* list : {&older, &newer, &recent}) {
      for (const auto& day : *list) context.chapterFacts[day.fact.day] = &day.chapter;
    }
    if (withSplit) {
      YouProfileEvidenceSplit split;
      split.discovery = facts(older);
      split.discovery.insert(split.discovery.end(), olderFactsWithoutChapter.begin(),
                             olderFactsWithoutChapter.end());
      split.confirmation = facts(newer);
      split.discoveryWeeks = weeksOf(older);
      split.confirmationWeeks = weeksOf(newer);
      split.weighting.standardDayMs = 8 * kClaimsHour;
      context.split = std::move(split);
    }
    if (withWindow) {
      YouProfileRecentWindow window;
      window.range = PeriodRange{kClaimsRecentStart, dayAfter(kClaimsRecentStart, 13)};
      window.facts = facts(recent);
      window.facts.insert(window.facts.end(), recentFactsWithoutChapter.begin(),
                          recentFactsWithoutChapter.end());
      window.allFacts = window.facts;
      window.weighting.standardDayMs = 8 * kClaimsHour;
      context.window = std::move(window);
    }
    return context;
  }
};

}  // namespace orlune::claims_fixture
