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
#include "profile/engine/you_profile_evidence_state.h"
#include "profile/narration/you_profile_evidence_copy.h"
#include "settings/working_schedule.h"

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

// A claim that held earlier and no longer does, as shown under a section.
struct YouProfileEarlierClaimCopy {
  std::string id;  // claim id, ".v" and the family version
  std::string text;
  std::vector<YouProfileToolMark> marks;
  bool operator==(const YouProfileEarlierClaimCopy&) const = default;
};

// The text of the meeting week strip.
struct YouProfileWeekStripCopy {
  struct Column {
    ISOWeekday weekday = ISOWeekday::monday;
    std::string label;
    std::vector<std::int64_t> values;  // ms
    bool operator==(const Column&) const = default;
  };
  std::vector<Column> columns;
  std::string startLabel;
  std::string endLabel;
  std::string accessibilityLabel;
  bool operator==(const YouProfileWeekStripCopy&) const = default;
};

// One of the eight article sections with everything it shows.
struct YouProfileArticleSection {
  YouProfileSectionID id = YouProfileSectionID::workingTime;
  std::string title;
  YouProfileEvidenceState state = YouProfileEvidenceState::stillLearning;
  std::optional<std::string> primaryObservationID;
  std::string body;
  std::vector<YouProfileToolMark> bodyMarks;
  std::vector<YouProfileArticleBullet> bullets;
  std::optional<YouProfileEvidenceCopy> evidence;
  std::optional<YouProfileVariantCopy> variant;
  std::optional<YouProfileTrendCopy> trend;
  std::optional<YouProfileWeekStripCopy> weekStrip;
  std::optional<YouProfilePlanVsRecordCopy> planVsRecord;
  std::optional<YouProfileRecommendationCopy> recommendation;
  std::vector<YouProfileRecordLine> record;
  std::optional<std::string> recordHeading;
  std::vector<YouProfileEarlierClaimCopy> earlier;
  bool operator==(const YouProfileArticleSection&) const = default;
};

// The record lines of each section.
struct YouProfileChapterSources {
  std::map<YouProfileSectionID, std::vector<YouProfileRecordLine>> record;
  bool operator==(const YouProfileChapterSources&) const = default;

  static YouProfileChapterSources empty() { return {}; }
};

}  // namespace orlune
