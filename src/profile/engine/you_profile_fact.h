#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune {

// One stored day of the You profile, decoded for the engine: the figures of
// you_profile_day_facts with their summaries parsed. Loaded facts always
// carry derivation version 7.
struct YouProfileFact {
  std::string day;
  std::int64_t derivationVersion = 0;
  std::optional<std::int64_t> scheduleRevision;
  YouProfileAnalytics::CoverageState coverageState = YouProfileAnalytics::CoverageState::covered;
  std::optional<std::int64_t> expectedMs;
  std::optional<std::int64_t> coveredMs;
  std::optional<std::int64_t> meetingFreeMs;
  std::optional<std::int64_t> activeMeetingFreeMs;
  std::optional<std::int64_t> recordedMs;
  std::optional<std::int64_t> activeRecordedMs;
  std::optional<YouProfileAnalytics::ModeSummary> workModes;
  std::optional<YouProfileAnalytics::StreamSummary> streamSupport;
  std::optional<YouProfileAnalytics::FocusSummary> focusSupport;  // always 48 slots
  YouProfileAnalytics::MeetingPlacementSummary meetingPlacement;
  YouProfileAnalytics::RecoverySummary meetingRecovery;
  YouProfileAnalytics::RecoverySummary ordinaryRecovery;
  YouProfileAnalytics::BrowserFragmentationSummary browserFragmentation;
  YouProfileAnalytics::ResearchCreationSummary researchCreation;
  std::optional<YouProfileAnalytics::OffScheduleSummary> offSchedule;
  bool civilTimeDiscontinuity = false;
  bool operator==(const YouProfileFact&) const = default;
};

}  // namespace orlune
