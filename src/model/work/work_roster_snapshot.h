#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/streams/stream_roster.h"
#include "model/streams/stream_summary.h"
#include "model/work/stream_card_facts.h"
#include "model/work/work_global_metrics.h"
#include "model/work/work_item_icon.h"
#include "model/work/work_item_icons.h"
#include "model/work/work_period_comparison.h"
#include "model/work/work_roster_activity.h"

namespace orlune {

// The read model of the Work pages for one period: the roster, each
// stream's card facts, the Insights figures and comparison (empty when read
// without them), item icons, every stream the store knows by anchor key, and
// each stream's item activity for the search. Built whole, copied freely,
// never changed in place; the default value is the empty snapshot.
struct WorkRosterSnapshot {
  StreamRoster roster;
  std::map<std::int64_t, StreamCardFacts> facts;
  WorkGlobalMetrics globalMetrics;
  WorkPeriodComparison periodComparison;
  WorkItemIcons itemIcons;
  std::map<std::string, StreamSummary> everyStream;
  std::map<std::int64_t, std::vector<WorkRosterActivity>> activity;

  bool operator==(const WorkRosterSnapshot&) const = default;

  static WorkRosterSnapshot empty() { return WorkRosterSnapshot(); }

  // The stream an anchor key stands for: a key merged into a surviving
  // stream resolves to the survivor, one step only (no chain or cycle can
  // make it loop); then the roster's active and dormant streams, then every
  // known stream. When several survivors list the key, the one whose merge
  // history holds the latest merge of it still in force wins, then the
  // smallest survivor key.
  std::optional<StreamSummary> streamSummary(std::string_view anchorKey) const;
};

}  // namespace orlune
