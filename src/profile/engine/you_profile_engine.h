#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/engine/you_profile_analysis.h"
#include "profile/engine/you_profile_engine_input.h"
#include "profile/engine/you_profile_evidence_state.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_observation.h"

namespace orlune {

class Calendar;

// The profile engine's one entry point: the stored day and chapter facts in,
// every claim, the eight article sections, the summaries, readiness and
// recording gaps out. Reads nothing but its input; may run on any thread.
namespace YouProfileEngine {

using Input = YouProfileEngineInput;

// Never fails: an input without facts gives empty lists and eight sections
// without claims in their fallback state.
YouProfileAnalysis analyze(const Input& input);

// Runs of three or more scheduled days without coverage or recorded time,
// newest first. Unscheduled days neither extend nor end a run.
std::vector<YouProfileRecordingGap> recordingGaps(std::vector<YouProfileFact> facts);

// The state of a section without claims, from the eligible facts, the state
// of the recent summary and the input's counts of unusable rows.
YouProfileEvidenceState fallbackSectionState(const std::vector<YouProfileFact>& facts,
                                             YouProfileEvidenceState recentState, const Input& input);

// The eight sections in section order: each section's claims by relevance
// (highest first, then id), the first as primary and up to three more as
// supporting; a section without claims carries `fallback`.
std::vector<YouProfileSectionModel> sectionModels(const std::vector<YouProfileObservation>& observations,
                                                  YouProfileEvidenceState fallback);

// The Monday of the week before the ISO week holding `today`; nullopt when
// the key does not parse.
std::optional<std::string> latestCompletedWeekStart(std::string_view today, const Calendar& calendar);

}  // namespace YouProfileEngine
}  // namespace orlune
