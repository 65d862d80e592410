#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/records/you_profile_section_id.h"
#include "model/streams/period_range.h"
#include "profile/claims/you_profile_tool_loop_finding.h"
#include "profile/engine/insight_direction.h"
#include "profile/narration/you_profile_evidence_copy.h"

namespace orlune {

// A supporting claim under a section's body.
struct YouProfileArticleBullet {
  std::string id;
  std::string text;
  std::optional<YouProfileEvidenceCopy> evidence;
  std::vector<YouProfileToolMark> marks;  // tools named in text
  bool operator==(const YouProfileArticleBullet&) const = default;
};

// One plain fact under a chapter's Record heading.
struct YouProfileRecordLine {
  std::string id;  // "record.<chapter>.<line>"
  std::string text;
  std::optional<YouProfileEvidenceCopy> evidence;
  std::vector<YouProfileToolMark> marks;
  bool operator==(const YouProfileRecordLine&) const = default;
};

// How a recurring claim held in the last two weeks.
struct YouProfileVariantCopy {
  std::string windowLabel;
  std::string text;
  YouProfileEvidenceCopy evidence;
  bool operator==(const YouProfileVariantCopy&) const = default;
};

// One week of the weekly-change chart.
struct YouProfileTrendPointCopy {
  PeriodRange period;
  std::string periodLabel;
  std::optional<std::int64_t> valueMs;  // absent for a week without a value
  std::optional<std::string> valueLabel;
  bool operator==(const YouProfileTrendPointCopy&) const = default;
};

// The weekly-change chart.
struct YouProfileTrendCopy {
  std::string metricLabel;
  InsightDirection direction = InsightDirection::higher;
  std::int64_t magnitudeMs = 0;
  std::string magnitudeLabel;
  std::string earlierPeriodLabel;
  std::string laterPeriodLabel;
  std::vector<YouProfileTrendPointCopy> points;
  std::string accessibilityLabel;
  bool operator==(const YouProfileTrendCopy&) const = default;
};

// The planned-versus-recorded chart of the plans section.
struct YouProfilePlanVsRecordCopy {
  struct Week {
    std::string weekStart;  // day key of the Monday
    // Both absent for a week without recorded activity, both present otherwise.
    std::optional<std::int64_t> plannedMs;
    std::optional<std::int64_t> recordedMs;
    bool operator==(const Week&) const = default;
  };
  std::string label;
  std::vector<Week> weeks;  // oldest first, two to twelve
  std::string earlierPeriodLabel;
  std::string laterPeriodLabel;
  std::string accessibilityLabel;
  bool operator==(const YouProfilePlanVsRecordCopy&) const = default;
};

// A suggestion tied to one of the user's goals or holds.
struct YouProfileRecommendationCopy {
  std::string intentSourceID;
  std::string intentLabel;
  std::string text;
  bool operator==(const YouProfileRecommendationCopy&) const = default;
};

// The text of one engine observation as a section shows it. Never stored.
struct YouProfileRenderedObservation {
  std::string id;
  std::string body;
  std::string synthesisSentence;
  std::vector<YouProfileArticleBullet> bullets;
  YouProfileEvidenceCopy evidence;
  std::optional<YouProfileVariantCopy> variant;
  std::optional<YouProfileTrendCopy> trend;
  std::vector<YouProfileToolMark> marks;
};

// The record lines of each section.
struct YouProfileChapterSources {
  std::map<YouProfileSectionID, std::vector<YouProfileRecordLine>> record;
  bool operator==(const YouProfileChapterSources&) const = default;

  static YouProfileChapterSources empty() { return {}; }
};

}  // namespace orlune
