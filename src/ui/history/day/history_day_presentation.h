#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/day/day_coverage.h"
#include "model/day/history_activity_share.h"
#include "model/day/history_contribution.h"
#include "model/streams/stream_stretches.h"
#include "ui/history/day/history_day_identities.h"
#include "ui/history/day/history_log_entry.h"
#include "ui/history/day/history_meeting.h"
#include "ui/history/day/history_presentable_stretches.h"
#include "ui/history/day/history_stream_insight.h"
#include "ui/history/day/history_stretch_summary.h"

namespace orlune {

// The input of a stretch card's subtitle sentence: the stretch's total and
// its time per activity and per work item.
struct HistoryStretchStoryInput {
  std::int64_t totalMs = 0;
  std::map<std::string, std::int64_t> activityDurations;
  std::map<std::string, std::int64_t> entityDurations;
  bool operator==(const HistoryStretchStoryInput&) const = default;
};

// One stream stretch as the cards and the detail overlay show it.
struct HistoryStretchDetail {
  HistoryStretchIdentity identity;
  std::string name;  // the stream's
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool isOpen = false;
  std::vector<HistoryActivityShare> activities;  // in share order
  HistoryStretchSummary summary;
  HistoryStretchStoryInput storyInput;
  HistoryLogEntries logEntries;  // in the stretch's block order

  bool operator==(const HistoryStretchDetail&) const = default;
};

// A stream active on the day, with the identities of its stretch details.
struct HistoryDayStream {
  std::int64_t streamID = 0;
  std::string name;
  std::int64_t durationMs = 0;  // sum of its details' summary durations
  std::int64_t earliestStart = 0;
  std::vector<HistoryStretchIdentity> stretchIdentities;  // in detail order

  bool operator==(const HistoryDayStream&) const = default;
};

// Everything the day page shows about one recorded day's streams, apps,
// sites, activities and meetings: one immutable value, built afresh from the
// day's store values by buildHistoryDayPresentation and only read by the
// chronology, the detail overlay and the insight gutter.
struct HistoryDayPresentation {
  std::string day;
  std::int64_t totalRecordedMs = 0;  // every block, inside meetings too
  int blockCount = 0;
  std::optional<std::int64_t> firstStart;
  std::optional<std::int64_t> lastEnd;
  std::vector<HistoryActivityShare> compactActivities;  // the first five when there are six or more
  std::vector<HistoryActivityShare> activities;         // in share order
  std::vector<HistoryDayStream> streams;                // in stream order
  std::vector<HistoryContribution> browserContributions;
  std::vector<HistoryContribution> appContributions;
  // The significant stretches of the blocks outside every meeting.
  HistoryPresentableStretches presentableStretches;
  std::vector<HistoryMeeting> meetings;  // in start order
  // One per presentable stretch and per stretch embedded in a meeting, of
  // streams that have a name on the day.
  std::vector<HistoryStretchDetail> stretchDetails;
  std::vector<HistoryStreamInsight> streamInsights;  // at most one per detail, in detail order
  // Filled by the day page when the day's coverage is known.
  std::optional<DayCoverage> coverage;

  bool operator==(const HistoryDayPresentation&) const = default;

  // The first detail of that stream and start, or none.
  const HistoryStretchDetail* stretchDetail(const HistoryStretchIdentity& identity) const;
  // The first insight of that stream and start, or none.
  const HistoryStreamInsight* streamInsight(const HistoryStretchIdentity& identity) const;
};

}  // namespace orlune
