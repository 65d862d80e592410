#include "model/work/work_roster_search_texts.h"

#include "model/work/search_folding.h"

namespace orlune {

std::string WorkRosterSearchTexts::ownText(const StreamSummary& stream) {
  std::string text = stream.name;
  text += '\n';
  if (stream.summaryOverride) text += *stream.summaryOverride;
  return foldedForSearch(text);
}

WorkRosterSearchTexts WorkRosterSearchTexts::of(const std::vector<StreamSummary>& streams,
                                                const ActivityOf& activity) {
  WorkRosterSearchTexts texts;
  texts.streams.reserve(streams.size());
  for (const StreamSummary& stream : streams) {
    Stream entry;
    entry.ownText = ownText(stream);
    if (activity) {
      const std::vector<WorkRosterActivity>& items = activity(stream);
      std::size_t bytes = 0;
      for (const WorkRosterActivity& item : items) bytes += item.searchText.size() + 1;
      entry.itemTexts.reserve(bytes);
      entry.itemEnds.reserve(items.size());
      for (const WorkRosterActivity& item : items) {
        entry.itemTexts += item.searchText;
        entry.itemEnds.push_back(entry.itemTexts.size());
        entry.itemTexts += '\0';
      }
    }
    texts.streams.insert_or_assign(stream.id, std::move(entry));
  }
  return texts;
}

WorkRosterSearchTexts WorkRosterSearchTexts::of(const WorkRosterSnapshot& snapshot) {
  std::vector<StreamSummary> all = snapshot.roster.active;
  all.insert(all.end(), snapshot.roster.dormant.begin(), snapshot.roster.dormant.end());
  const std::vector<WorkRosterActivity> none;
  return of(all, [&snapshot, &none](const StreamSummary& stream) -> const std::vector<WorkRosterActivity>& {
    const auto found = snapshot.activity.find(stream.id);
    return found == snapshot.activity.end() ? none : found->second;
  });
}

}  // namespace orlune
