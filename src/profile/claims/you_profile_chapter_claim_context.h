#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "profile/claims/you_profile_chapter_facts_index.h"
#include "profile/claims/you_profile_claim_chapter_facts.h"
#include "profile/engine/you_profile_calculation.h"
#include "profile/engine/you_profile_claim_tenure.h"
#include "profile/engine/you_profile_evidence_disclosure.h"
#include "profile/engine/you_profile_evidence_split.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_recent_window.h"

namespace orlune {

// What every chapter claim builder reads: the two evidence halves, the last
// two weeks, the stored chapter material of each loaded day and the
// calendar. Built once per analysis and never changed by a builder.
struct YouProfileChapterClaimContext {
  // A day with both its facts and its chapter material, pointing at the
  // lists it was paired from (the context's facts and chapter material),
  // which outlive it: a claim's day lists copy no day.
  struct Day {
    const YouProfileFact* fact = nullptr;
    const YouProfileClaimChapterFacts* chapter = nullptr;
    bool operator==(const Day&) const = default;
  };

  std::optional<YouProfileEvidenceSplit> split;
  std::optional<YouProfileRecentWindow> window;
  // By day key, pointing at material that outlives the context.
  YouProfileChapterFactsIndex chapterFacts;
  Calendar calendar = Calendar::utc();

  // The facts paired with their chapter material, in the given order; a fact
  // without chapter material is skipped, duplicates stay. The days point into
  // `facts` and the context's chapter material.
  std::vector<Day> days(const std::vector<YouProfileFact>& facts) const;

  // The evidence and tenure of a claim resting on the last two weeks alone;
  // nullopt for no day.
  std::optional<std::pair<YouProfileEvidenceDisclosure, YouProfileClaimTenure>> recentEvidence(
      std::string_view comparison, const std::vector<Day>& days, YouProfileCalculation calculation) const;

  // Whether two durations count as the same: they differ by at most the
  // larger of 15 minutes and a fifth of the larger one (rounded half away
  // from zero).
  static bool similarDurations(std::int64_t a, std::int64_t b);
};

}  // namespace orlune
