#include "profile/claims/you_profile_chapter_claim_context.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "profile/claims/you_profile_record_history.h"

namespace orlune {

std::vector<YouProfileChapterClaimContext::Day> YouProfileChapterClaimContext::days(
    const std::vector<YouProfileFact>& facts) const {
  std::vector<Day> result;
  if (chapterFacts.empty()) return result;
  for (const auto& fact : facts) {
    const auto found = chapterFacts.find(fact.day);
    if (found == chapterFacts.end()) continue;
    result.push_back(Day{&fact, found->second});
  }
  return result;
}

std::optional<std::pair<YouProfileEvidenceDisclosure, YouProfileClaimTenure>>
YouProfileChapterClaimContext::recentEvidence(std::string_view comparison, const std::vector<Day>& days,
                                              YouProfileCalculation calculation) const {
  if (days.empty()) return std::nullopt;
  std::string earliest = days.front().fact->day;
  std::string latest = earliest;
  std::set<std::string> weeks;
  for (const auto& day : days) {
    earliest = std::min(earliest, day.fact->day);
    latest = std::max(latest, day.fact->day);
    if (auto week = YouProfileRecordHistory::weekKey(day.fact->day, calendar)) weeks.insert(std::move(*week));
  }
  const int dayCount = static_cast<int>(days.size());
  const int weekCount = static_cast<int>(weeks.size());

  YouProfileEvidenceDisclosure evidence;
  evidence.period = PeriodRange{earliest, latest};
  evidence.comparison = std::string(comparison);
  evidence.eligibleDays = dayCount;
  evidence.eligibleWeeks = weekCount;
  evidence.candidateCases = dayCount;
  evidence.baselineCases = 0;
  evidence.calculation = calculation;
  YouProfileClaimTenure tenure{earliest, latest, weekCount};
  return std::pair{std::move(evidence), std::move(tenure)};
}

bool YouProfileChapterClaimContext::similarDurations(std::int64_t a, std::int64_t b) {
  const double larger = static_cast<double>(std::max(a, b));
  const auto fifth = static_cast<std::int64_t>(std::round(0.2 * larger));
  const std::int64_t tolerance = std::max<std::int64_t>(fifth, 900'000);
  const std::int64_t difference = a > b ? a - b : b - a;
  return tolerance >= difference;
}

}  // namespace orlune
