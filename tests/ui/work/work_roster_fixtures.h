#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/streams/stream_summary.h"
#include "model/work/search_folding.h"
#include "model/work/stream_card_facts.h"
#include "model/work/work_roster_activity.h"

namespace orlune::work_testing {

inline StreamSummary stream(std::int64_t id, std::string name, std::string status = "active",
                            std::optional<std::string> summary = std::nullopt) {
  StreamSummary s;
  s.id = id;
  s.anchorKey = "anchor-" + std::to_string(id);
  s.name = std::move(name);
  s.status = std::move(status);
  s.summaryOverride = std::move(summary);
  return s;
}

inline WorkRosterActivity item(std::int64_t thing, std::string label, std::int64_t ms,
                               std::string extra = {}) {
  WorkRosterActivity a;
  a.thingID = thing;
  a.label = label;
  a.searchText = foldedForSearch(label + (extra.empty() ? "" : "\n" + extra));
  a.durationMs = ms;
  return a;
}

// Facts and activity by stream id, with empty defaults.
struct RosterTables {
  std::map<std::int64_t, StreamCardFacts> facts;
  std::map<std::int64_t, std::vector<WorkRosterActivity>> activity;
  StreamCardFacts noFacts;
  std::vector<WorkRosterActivity> noActivity;

  auto factsOf() const {
    return [this](const StreamSummary& s) -> const StreamCardFacts& {
      const auto found = facts.find(s.id);
      return found == facts.end() ? noFacts : found->second;
    };
  }
  auto activityOf() const {
    return [this](const StreamSummary& s) -> const std::vector<WorkRosterActivity>& {
      const auto found = activity.find(s.id);
      return found == activity.end() ? noActivity : found->second;
    };
  }
};

}  // namespace orlune::work_testing
