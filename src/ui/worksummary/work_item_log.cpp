#include "ui/worksummary/work_item_log.h"

#include <algorithm>

#include "settings/localized_text_order.h"
#include "ui/worksummary/work_roster_texts.h"

namespace orlune {

std::string_view workItemLogColumnRawValue(WorkItemLogColumn column) {
  return column == WorkItemLogColumn::name ? "name" : "time";
}

std::optional<WorkItemLogColumn> workItemLogColumnFromRawValue(std::string_view raw) {
  for (WorkItemLogColumn column : kAllWorkItemLogColumns) {
    if (workItemLogColumnRawValue(column) == raw) return column;
  }
  return std::nullopt;
}

std::string workItemLogColumnTitle(WorkItemLogColumn column, const Localizer& localizer) {
  return localizer.text(column == WorkItemLogColumn::name ? kWorkNameOrderLabel : kWorkTimeColumnLabel);
}

std::vector<WorkItemLogEntry> WorkItemLogEntry::entries(const std::vector<StreamMember>& members,
                                                        const std::map<std::int64_t, std::int64_t>& msByThing,
                                                        WorkItemLogColumn column, bool ascending) {
  std::vector<WorkItemLogEntry> log;
  for (const StreamMember& member : members) {
    const auto found = msByThing.find(member.id);
    if (found != msByThing.end()) log.push_back(WorkItemLogEntry{member, found->second});
  }
  const LocalizedCaseInsensitiveOrder labels;
  if (column == WorkItemLogColumn::time) {
    std::stable_sort(log.begin(), log.end(), [&](const WorkItemLogEntry& a, const WorkItemLogEntry& b) {
      if (a.ms != b.ms) return ascending ? a.ms < b.ms : a.ms > b.ms;
      if (const int byLabel = labels.compare(a.member.label, b.member.label); byLabel != 0)
        return byLabel < 0;
      return a.member.id < b.member.id;
    });
  } else {
    std::stable_sort(log.begin(), log.end(), [&](const WorkItemLogEntry& a, const WorkItemLogEntry& b) {
      if (const int byLabel = labels.compare(a.member.label, b.member.label); byLabel != 0) {
        return ascending ? byLabel < 0 : byLabel > 0;
      }
      return ascending ? a.member.id < b.member.id : a.member.id > b.member.id;
    });
  }
  return log;
}

}  // namespace orlune
