#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/claims/you_profile_claim_history_row.h"
#include "profile/claims/you_profile_intent_source.h"
#include "profile/claims/you_profile_plans_source.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/claims/you_profile_tool_change.h"
#include "profile/claims/you_profile_tools_source.h"
#include "profile/narration/you_profile_article.h"
#include "profile/source/you_profile_early_activity.h"
#include "profile/source/you_profile_fact_loader.h"
#include "profile/source/you_profile_meeting_people.h"
#include "profile/source/you_profile_named_evidence.h"
#include "profile/source/you_profile_named_evidence_functions.h"
#include "profile/source/you_profile_semantic_state.h"
#include "profile/source/you_profile_source_dependencies.h"
#include "profile/source/you_profile_stream_record.h"
#include "settings/retention_policy.h"

namespace orlune {

class Connection;

// Sizes of what a source snapshot loaded.
struct YouProfileSourceRowCounts {
  int factRows = 0;
  int namedMeetingRows = 0;
  int collaboratorRows = 0;
  bool operator==(const YouProfileSourceRowCounts&) const = default;
};

// Everything the You page is built from, read for one day in one pass over
// one consistent database state. Equal loads compare equal.
struct YouProfileSourceSnapshot {
  std::string today;
  YouProfileSemanticState semanticState;
  YouProfileFactQueryResult facts;
  PeriodRange namedEvidencePeriod;
  YouProfileNamedEvidence namedEvidence;
  std::vector<YouIntentSource> currentIntents;  // at most 32
  std::optional<std::int64_t> evidenceStartMs;
  std::optional<YouProfileEarlyActivitySummary> earlyActivity;
  YouProfileSourceRowCounts rowCounts;
  RetentionPolicy retention = RetentionPolicy::forever;
  std::vector<YouProfileRecordingGapContext> recordingGapContext;
  std::vector<YouProfileClaimHistoryRow> claimHistory;
  YouProfileChapterSources chapters;  // always empty when loaded
  YouProfileRecordHistory record;
  YouProfileToolsSource tools;
  YouProfileStreamRecord streams;
  std::vector<YouProfileMeetingPersonTime> meetingPeople;
  std::vector<YouProfileToolChange> toolChanges;
  YouProfilePlansSource plans;
  bool operator==(const YouProfileSourceSnapshot&) const = default;

  // Everything before `today`, read inside the one read the caller holds:
  // the calendar is the user's (civil days, week rules), `nowMs` the present.
  // The first failing read ends the load and is thrown; nothing partial is
  // returned. Writes nothing.
  static YouProfileSourceSnapshot load(std::string_view today, std::int64_t nowMs,
                                       const YouProfileNamedEvidenceCalendar& calendar, Connection& database,
                                       const YouProfileSourceDependencies& dependencies);
};

// The named-evidence period of a snapshot for `today`: from the first fact's
// day (or 371 days before today without facts) to the day before today,
// counted on the dates of the keys whatever the time zone. Pure.
PeriodRange youProfileNamedEvidencePeriod(std::string_view today, const std::vector<YouProfileFact>& facts);

}  // namespace orlune
