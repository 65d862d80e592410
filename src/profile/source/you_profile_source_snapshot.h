#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
#include "profile/source/you_profile_semantic_state.h"
#include "profile/source/you_profile_stream_record.h"
#include "settings/retention_policy.h"

namespace orlune {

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
};

}  // namespace orlune
