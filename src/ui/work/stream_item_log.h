#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/work/stream_item_removals.h"
#include "ui/worksummary/work_item_log.h"

namespace orlune {

// Page titles recorded inside items: thing id → title → ms.
using ItemTitleTimes = std::map<std::int64_t, std::map<std::string, std::int64_t>>;

// The item log's sort. A heading picks its column: the same column turns
// the direction round; another starts names from A and times from the most.
struct StreamItemLogSort {
  WorkItemLogColumn column = WorkItemLogColumn::time;
  bool ascending = false;

  bool operator==(const StreamItemLogSort&) const = default;
  StreamItemLogSort selecting(WorkItemLogColumn picked) const;
};

// The page titles a row unfolds to: none for a removed item, for an item
// without titles, or for one whose only title is its own label; otherwise
// by time, most first, then by title ignoring case, then plain text order.
std::vector<WorkItemPage> streamItemPages(std::int64_t thingID, const std::string& label,
                                          const ItemTitleTimes& itemTitleMs,
                                          const std::set<std::int64_t>& removedIDs);

// Every row keeps a disclosure column when at least one row that is not
// removed has titles worth unfolding.
bool streamItemLogReservesDisclosure(const std::vector<WorkItemLogEntry>& entries,
                                     const std::set<std::int64_t>& removedIDs,
                                     const ItemTitleTimes& itemTitleMs);

// What the log section shows below its heading.
enum class StreamItemLogContent { noItemsRecorded, list, noItemsInPeriod };
StreamItemLogContent streamItemLogContent(bool hasMembers, bool hasRemovals, bool hasEntries);

// An item's or page's time: "< 1s" under a second, else the compact duration.
std::string streamItemDurationText(std::int64_t ms, const Localizer& localizer);

// What the stream page shows below its header.
enum class StreamDetailBody { loadFailed, card, nothing, loading };
StreamDetailBody streamDetailBody(bool loadFailed, bool hasLoaded, bool hasStream);

}  // namespace orlune
