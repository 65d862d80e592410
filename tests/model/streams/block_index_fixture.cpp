#include "block_index_fixture.h"

#include <algorithm>

namespace orlune::testing {

linker::BlockIndex blockIndexOfSpans(const std::map<std::int64_t, std::vector<ContinuityRuns::Span>>& spans) {
  linker::BlockIndex index;
  for (const auto& [id, list] : spans) {
    linker::BlockIndex::Thing thing;
    thing.id = id;
    thing.firstSpan = static_cast<std::uint32_t>(index.allSpans.size());
    thing.spanCount = static_cast<std::uint32_t>(list.size());
    thing.firstDay = static_cast<std::uint32_t>(index.thingDays.size());
    std::vector<ContinuityRuns::DayNumber> days;
    for (const auto& span : list) {
      index.allSpans.push_back(span);
      days.push_back(span.day);
      thing.trackedMs += std::max<std::int64_t>(0, span.end - span.start);
      thing.lastEnd =
          index.allSpans.size() == thing.firstSpan + 1 ? span.end : std::max(thing.lastEnd, span.end);
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    thing.dayCount = static_cast<std::uint32_t>(days.size());
    index.thingDays.insert(index.thingDays.end(), days.begin(), days.end());
    index.things.push_back(thing);
  }
  return index;
}

}  // namespace orlune::testing
