#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/streams/stream_roster.h"
#include "model/work/work_global_metrics.h"

namespace orlune {

// The Insights period against the four windows of its length before it:
// whether each window can be compared (or why not), and for every work type
// and category of the period its share of time in each window and in the
// period, with the movement against the most recent window. The all-time
// period has none; the default value is the empty comparison.
struct WorkPeriodComparison {
  enum class Omission { retention, noEvidence };

  struct Window {
    std::string startDay;
    std::string endDay;
    std::optional<Omission> omission;  // absent: compared
    std::int64_t recordedMs = 0;       // 0 when omitted
    int measuredDayCount = 0;          // 0 when omitted
    bool operator==(const Window&) const = default;
  };
  struct Movement {
    std::int64_t deltaMs = 0;
    std::optional<int> deltaSharePoints;
    bool operator==(const Movement&) const = default;
  };
  struct Row {
    // One share per window, oldest first, then the period's own. A share is
    // absent where it means nothing: an omitted window, or a window or
    // period that recorded no block time.
    std::vector<std::optional<double>> shares;
    std::optional<Movement> movement;
    bool operator==(const Row&) const = default;
  };

  std::optional<StreamRosterPeriod> period;
  std::vector<Window> windows;
  std::map<std::string, Row> workTypeRows;
  std::map<std::string, Row> categoryRows;
  std::optional<int> expectedMeasured;
  int windowDays = 0;

  bool operator==(const WorkPeriodComparison&) const = default;

  // The `count` windows of the period's length that end the day before the
  // period ending on endDay begins, oldest first (none for all time, for a
  // count below 1 or an end day that is not a date).
  static std::vector<std::pair<std::string, std::string>> makeWindows(StreamRosterPeriod period,
                                                                      std::string_view endDay, int count);

  // The time each of the four windows' last days is cut at, oldest first:
  // when the period ends on the day of `now`, the same time of day as `now`
  // (not for thisWeek); none otherwise, or for all time.
  static std::vector<std::optional<std::int64_t>> windowCutOffs(StreamRosterPeriod period,
                                                                std::string_view endDay, std::int64_t now,
                                                                const Calendar& calendar);

  // The comparison of the period (its metrics) with its four windows, from
  // the blocks, rollups and events of the windows' days. Windows before the
  // floor day, or with days known only from their rollup, are `retention`;
  // windows with nothing recorded or measured are `noEvidence`. When the
  // period ends today, each window's last day counts only up to the same
  // time of day (not for thisWeek). Pure; never fails.
  static WorkPeriodComparison build(const WorkGlobalMetrics& metrics, StreamRosterPeriod period,
                                    std::string_view endDay, const std::vector<Block>& blocks,
                                    const std::vector<DayRollupRow>& rollups,
                                    const StreamOwnershipSnapshot& ownership,
                                    const std::optional<WorkGlobalCoverageInput>& coverage,
                                    const std::optional<std::string>& floorDay, const Calendar& calendar);

  // Whether the period can be compared with its most recent window.
  struct Baseline {
    enum class Kind { comparable, unavailable, measuredDaysDiffer };
    Kind kind = Kind::unavailable;
    std::optional<Omission> reason;  // unavailable: the window's omission, or none without a window
    int expected = 0;                // measuredDaysDiffer
    int measured = 0;
    bool operator==(const Baseline&) const = default;
  };
  Baseline baseline() const;

  // Whether two measured-day counts are within the tolerance of a window of
  // that many days: max(round(2 × days / 7), 1).
  static bool measuredDaysComparable(int expected, int measured, int windowDays);
};

}  // namespace orlune
