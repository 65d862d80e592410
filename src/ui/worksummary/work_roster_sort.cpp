#include "ui/worksummary/work_roster_sort.h"

#include <algorithm>

#include "model/work/stream_card_facts.h"
#include "settings/localized_text_order.h"
#include "ui/worksummary/work_roster_texts.h"

namespace orlune {

std::string_view workRosterSortRawValue(WorkRosterSort sort) {
  switch (sort) {
    case WorkRosterSort::time:
      return "time";
    case WorkRosterSort::recent:
      return "recent";
    case WorkRosterSort::name:
      return "name";
  }
  return "time";
}

std::optional<WorkRosterSort> workRosterSortFromRawValue(std::string_view raw) {
  for (WorkRosterSort sort : kAllWorkRosterSorts) {
    if (workRosterSortRawValue(sort) == raw) return sort;
  }
  return std::nullopt;
}

std::string workRosterSortTitle(WorkRosterSort sort, const Localizer& localizer) {
  switch (sort) {
    case WorkRosterSort::time:
      return localizer.text(kWorkMostTimeLabel);
    case WorkRosterSort::recent:
      return localizer.text(kWorkRecentlyActiveLabel);
    case WorkRosterSort::name:
      return localizer.text(kWorkNameOrderLabel);
  }
  return localizer.text(kWorkMostTimeLabel);
}

bool workRosterPrecedes(const StreamSummary& a, const StreamSummary& b, WorkRosterSort sort,
                        const WorkRosterFactsOf& factsOf, const LocalizedCaseInsensitiveOrder& names) {
  if (sort == WorkRosterSort::time) {
    const std::int64_t aMs = factsOf(a).totalMs;
    const std::int64_t bMs = factsOf(b).totalMs;
    if (aMs != bMs) return aMs > bMs;
  } else if (sort == WorkRosterSort::recent) {
    const std::string_view aDay = factsOf(a).lastDay ? std::string_view(*factsOf(a).lastDay) : "";
    const std::string_view bDay = factsOf(b).lastDay ? std::string_view(*factsOf(b).lastDay) : "";
    if (aDay != bDay) return aDay > bDay;
  }
  if (const int byName = names.compare(a.name, b.name); byName != 0) return byName < 0;
  return a.id < b.id;
}

bool workRosterPrecedes(const StreamSummary& a, const StreamSummary& b, WorkRosterSort sort,
                        const WorkRosterFactsOf& factsOf) {
  const LocalizedCaseInsensitiveOrder names;
  return workRosterPrecedes(a, b, sort, factsOf, names);
}

void sortWorkRoster(std::vector<StreamSummary>& streams, WorkRosterSort sort,
                    const WorkRosterFactsOf& factsOf) {
  const LocalizedCaseInsensitiveOrder names;
  std::stable_sort(streams.begin(), streams.end(), [&](const StreamSummary& a, const StreamSummary& b) {
    return workRosterPrecedes(a, b, sort, factsOf, names);
  });
}

}  // namespace orlune
