#pragma once

#include <optional>
#include <string>
#include <vector>

#include "database/records/you_profile_section_id.h"
#include "model/streams/period_range.h"
#include "profile/engine/you_profile_evidence_state.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_finding_payloads.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/engine/you_profile_readiness.h"
#include "profile/engine/you_profile_recent_summary.h"
#include "profile/engine/you_profile_typical_summary.h"

namespace orlune {

// One article section as the engine sees it.
struct YouProfileSectionModel {
  YouProfileSectionID id = YouProfileSectionID::workingTime;
  YouProfileEvidenceState state = YouProfileEvidenceState::stillLearning;
  std::optional<YouProfileObservation> primary;
  std::vector<YouProfileObservation> supporting;  // at most three
  bool operator==(const YouProfileSectionModel&) const = default;
};

// A run of scheduled days without recording.
struct YouProfileRecordingGap {
  PeriodRange range;
  int scheduledDays = 0;
  bool operator==(const YouProfileRecordingGap&) const = default;
};

// Everything the engine makes of the stored day and chapter facts.
struct YouProfileAnalysis {
  YouProfileRecentSummary recent;
  std::optional<YouProfileTypicalSummary> typical;
  std::vector<YouProfileFact> recentSummaryFacts;
  std::vector<YouProfileFact> typicalSummaryFacts;
  std::vector<YouProfileSectionModel> sections;  // eight, in section order
  std::optional<YouProfileReliableFocus> reliableFocus;
  std::optional<YouProfileReliableFocus> recentReliableFocus;
  YouProfileReadiness readiness;
  std::vector<YouProfileRecordingGap> recordingGaps;  // newest first
  std::vector<YouProfileObservation> observations;    // in the order made
  std::optional<std::string> latestCompletedWeek;     // Monday day key
  bool operator==(const YouProfileAnalysis&) const = default;

  // The first section model with this id; none when there is none.
  std::optional<YouProfileSectionModel> section(YouProfileSectionID id) const {
    for (const auto& model : sections) {
      if (model.id == id) return model;
    }
    return std::nullopt;
  }
};

}  // namespace orlune
