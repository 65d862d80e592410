#include "ui/work/stream_item_log.h"

#include <algorithm>

#include "database/days/duration_labels.h"
#include "settings/localized_text_order.h"
#include "ui/work/stream_detail_texts.h"

namespace orlune {

StreamItemLogSort StreamItemLogSort::selecting(WorkItemLogColumn picked) const {
  if (picked == column) return {column, !ascending};
  return {picked, picked == WorkItemLogColumn::name};
}

namespace {

bool hasPagesWorthShowing(const std::map<std::string, std::int64_t>& titles, const std::string& label) {
  if (titles.empty()) return false;
  return titles.size() >= 2 || titles.begin()->first != label;
}

}  // namespace

std::vector<WorkItemPage> streamItemPages(std::int64_t thingID, const std::string& label,
                                          const ItemTitleTimes& itemTitleMs,
                                          const std::set<std::int64_t>& removedIDs) {
  if (removedIDs.contains(thingID)) return {};
  const auto found = itemTitleMs.find(thingID);
  if (found == itemTitleMs.end() || !hasPagesWorthShowing(found->second, label)) return {};
  std::vector<WorkItemPage> pages;
  pages.reserve(found->second.size());
  for (const auto& [title, ms] : found->second) pages.push_back({title, ms});
  const LocalizedCaseInsensitiveOrder order;
  std::stable_sort(pages.begin(), pages.end(), [&](const WorkItemPage& a, const WorkItemPage& b) {
    if (a.ms != b.ms) return a.ms > b.ms;
    if (const int byName = order.compare(a.title, b.title); byName != 0) return byName < 0;
    return a.title < b.title;
  });
  return pages;
}

bool streamItemLogReservesDisclosure(const std::vector<WorkItemLogEntry>& entries,
                                     const std::set<std::int64_t>& removedIDs,
                                     const ItemTitleTimes& itemTitleMs) {
  return std::any_of(entries.begin(), entries.end(), [&](const WorkItemLogEntry& entry) {
    if (removedIDs.contains(entry.member.id)) return false;
    const auto found = itemTitleMs.find(entry.member.id);
    return found != itemTitleMs.end() && hasPagesWorthShowing(found->second, entry.member.label);
  });
}

StreamItemLogContent streamItemLogContent(bool hasMembers, bool hasRemovals, bool hasEntries) {
  if (!hasMembers && !hasRemovals) return StreamItemLogContent::noItemsRecorded;
  if (hasEntries) return StreamItemLogContent::list;
  return StreamItemLogContent::noItemsInPeriod;
}

std::string streamItemDurationText(std::int64_t ms, const Localizer& localizer) {
  if (ms < 1000) return localizer.text(kStreamItemUnderOneSecond);
  return compactDuration(ms, localizer);
}

StreamDetailBody streamDetailBody(bool loadFailed, bool hasLoaded, bool hasStream) {
  if (loadFailed) return StreamDetailBody::loadFailed;
  if (hasLoaded) return hasStream ? StreamDetailBody::card : StreamDetailBody::nothing;
  return StreamDetailBody::loading;
}

}  // namespace orlune
