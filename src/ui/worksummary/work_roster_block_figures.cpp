#include "ui/worksummary/work_roster_block_figures.h"

#include "base/calendar.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "model/streams/stream_ownership.h"
#include "ui/worksummary/stream_thing_index.h"
#include "ui/worksummary/work_block_owners.h"

namespace orlune {

WorkRosterBlockFigures WorkRosterBlockFigures::build(const std::vector<Block>& blocks,
                                                     const StreamOwnershipSnapshot& ownership,
                                                     const std::map<std::int64_t, std::string>& labels,
                                                     std::string_view startDay, std::string_view endDay,
                                                     const Calendar& calendar) {
  // The transitions pair blocks in order of start then id: blocks nearly
  // always come so, and are otherwise counted on their own.
  bool inOrder = true;
  for (std::size_t i = 1; i < blocks.size() && inOrder; ++i) {
    const Block& a = blocks[i - 1];
    const Block& b = blocks[i];
    inOrder = a.start != b.start ? a.start < b.start : a.id <= b.id;
  }
  const std::optional<std::int64_t> thingIdLimit = denseThingIdLimit(blocks);
  StreamCardFactsBuilder facts(startDay, endDay, thingIdLimit);
  WorkRosterActivityBuilder activity(thingIdLimit);
  WorkTransitionCounter transitions(startDay, endDay, nullptr);
  WorkOwnerLookup owners(ownership, thingIdLimit);
  LocalDayResolver resolver(calendar);
  std::string computedDay;
  for (const Block& block : blocks) {
    const std::optional<std::int64_t> owner = owners.owner(block);
    std::string_view day;
    if (block.day) {
      day = *block.day;
    } else {
      computedDay = resolver.dayKey(block.start);
      day = computedDay;
    }
    if (owner) {
      facts.add(block, *owner, day);
      activity.add(block, *owner);
    }
    if (inOrder) transitions.add(block, day, owner);
  }
  WorkRosterBlockFigures figures;
  figures.facts = facts.finish();
  figures.activity = activity.finish(labels);
  figures.transitions = inOrder ? transitions.finish()
                                : WorkTransitionCounts::count(blocks, ownership, startDay, endDay, calendar);
  return figures;
}

}  // namespace orlune
