#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/streams/stream_roster.h"

namespace orlune {

// The columns a stream's item log sorts by; the raw value is the case name.
enum class WorkItemLogColumn { name, time };

inline constexpr WorkItemLogColumn kAllWorkItemLogColumns[] = {WorkItemLogColumn::name,
                                                               WorkItemLogColumn::time};

std::string_view workItemLogColumnRawValue(WorkItemLogColumn column);
// Exactly "name" or "time"; nothing otherwise.
std::optional<WorkItemLogColumn> workItemLogColumnFromRawValue(std::string_view raw);
// "Name" (the same text as the roster's name order) or "Time".
std::string workItemLogColumnTitle(WorkItemLogColumn column, const Localizer& localizer = Localizer{});

// One page title under which an item was seen, with its time.
struct WorkItemPage {
  std::string title;
  std::int64_t ms = 0;

  bool operator==(const WorkItemPage&) const = default;
};

// One row of a stream's item log: a member thing and its time in the period.
struct WorkItemLogEntry {
  StreamMember member;
  std::int64_t ms = 0;

  bool operator==(const WorkItemLogEntry&) const = default;

  // The members that have time in the map, in the log's order: by time (ties
  // by label in the user's locale ignoring case, then id ascending, whatever
  // the direction) or by label (ties by id in the same direction). Stable;
  // never fails.
  static std::vector<WorkItemLogEntry> entries(const std::vector<StreamMember>& members,
                                               const std::map<std::int64_t, std::int64_t>& msByThing,
                                               WorkItemLogColumn column, bool ascending);
};

}  // namespace orlune
