#pragma once

#include <optional>
#include <string>
#include <vector>

#include "database/records/you_profile_section_id.h"
#include "profile/claims/you_profile_chapter_claim_context.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/engine/you_profile_window_measurement.h"
#include "profile/engine/you_profile_window_variant.h"

// The observation shape the chapter claims share: the older, newer and
// recent day lists, the recurring observation over both halves, its
// last-two-weeks variant and the recent form.
namespace orlune::you_profile_chapter_claims {

using ClaimDays = std::vector<YouProfileChapterClaimContext::Day>;

struct DayLists {
  ClaimDays older;   // days of the older half with chapter material
  ClaimDays newer;   // days of the newer half
  ClaimDays recent;  // days of the last two weeks
  // The older days followed by the newer.
  ClaimDays both() const;
};

// The three lists, empty where the context has no split or no window.
DayLists dayLists(const YouProfileChapterClaimContext& context);

// The lists narrowed to the days `keep` accepts, in their order.
template <class Keep>
DayLists filteredDayLists(const DayLists& lists, Keep keep) {
  const auto narrow = [&](const ClaimDays& days) {
    ClaimDays kept;
    for (const auto& day : days) {
      if (keep(day)) kept.push_back(day);
    }
    return kept;
  };
  return DayLists{narrow(lists.older), narrow(lists.newer), narrow(lists.recent)};
}

// What one claim names: its key, section, finding, comparison text,
// calculation and relevance.
struct ClaimFrame {
  std::string id;
  YouProfileSectionID section = YouProfileSectionID::workingTime;
  YouProfileObservationFinding finding;
  std::string comparison;
  YouProfileCalculation calculation = YouProfileCalculation::consistentAcrossHalves;
  int relevance = 0;
};

// The recurring observation of a claim whose halves agreed, counting
// `olderDays` and `newerDays` filtered days; nullopt when the context has no
// split, the split no evidence period or its facts no period.
std::optional<YouProfileObservation> recurringObservation(const YouProfileChapterClaimContext& context,
                                                          int olderDays, int newerDays, ClaimFrame frame,
                                                          std::optional<YouProfileWindowVariant> variant);

// The last-two-weeks variant: nullopt without a window; `insufficient` with
// no measurement when none is given, else held or differed.
std::optional<YouProfileWindowVariant> windowVariant(const YouProfileChapterClaimContext& context,
                                                     int observedDays,
                                                     std::optional<YouProfileWindowMeasurement> measurement,
                                                     bool held);

// The recent form of a claim over the recent days (the frame's comparison is
// the last-two-weeks text); nullopt for no day.
std::optional<YouProfileObservation> recentObservation(const YouProfileChapterClaimContext& context,
                                                       const ClaimDays& recent, ClaimFrame frame);

}  // namespace orlune::you_profile_chapter_claims
