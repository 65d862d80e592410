#include "ui/week/week_content_model.h"

#include <algorithm>

#include "database/days/day_labels.h"
#include "stores/week_store.h"
#include "stores/week_summary.h"
#include "ui/week/week_texts.h"

namespace orlune {

WeekContentPresentation weekContentPresentation(const std::string& anchorDay,
                                                const std::vector<Block>& blocks, const Calendar& calendar,
                                                const std::vector<ThingSummary>& things,
                                                const WeekContentState& state, const Localizer& localizer) {
  return weekContentPresentation(anchorDay, blocks, calendar, WeekThingCatalog(recurringThings(things)),
                                 state, localizer);
}

WeekContentPresentation weekContentPresentation(const std::string& anchorDay,
                                                const std::vector<Block>& blocks, const Calendar& calendar,
                                                const WeekThingCatalog& recurring,
                                                const WeekContentState& state, const Localizer& localizer) {
  WeekContentPresentation out;
  const WeekSummary week = summarizeWeek(anchorDay, blocks, calendar);
  out.range = dayRangeLabel(week.weekStart, week.weekEnd);
  const std::vector<ThingSummary>& items = recurring.items();
  out.itemCount = items.size();
  if (items.empty()) return out;
  out.shown = collapseWeekThingGroups(groupCatalogedWeekThings(recurring, state.grouping, state.sort),
                                      state.grouping, state.expanded);
  out.canExpand = state.grouping == WeekThingGrouping::none && items.size() > kWeekCollapsedLength;
  if (out.canExpand) {
    const auto hidden = static_cast<std::int64_t>(items.size() - kWeekCollapsedLength);
    out.expandTitle = state.expanded
                          ? localizer.text(kWeekShowLess)
                          : localizer.format(kWeekShowAll, {static_cast<std::int64_t>(items.size())});
    out.expandSpoken = state.expanded
                           ? localizer.format(hidden == 1 ? kWeekHidesRow : kWeekHidesRows, {hidden})
                           : localizer.format(hidden == 1 ? kWeekRevealsRow : kWeekRevealsRows, {hidden});
  }
  std::int64_t largest = 0;
  for (const ThingSummary& thing : items) largest = std::max(largest, thing.totalMs);
  out.scaleMs = largest > 1 ? largest : 1;
  return out;
}

WeekContentPresentation weekContentPresentation(const WeekStore& store, std::int64_t nowMs,
                                                const Calendar& calendar, const WeekContentState& state,
                                                const Localizer& localizer) {
  return weekContentPresentation(store.anchorDay(), store.blocks(nowMs), calendar, store.things(), state,
                                 localizer);
}

const WeekThingCatalog& WeekThingCatalogCache::of(const std::vector<ThingSummary>& things) {
  if (!made_ || things != source_) {
    source_ = things;
    catalog_ = WeekThingCatalog(recurringThings(things));
    made_ = true;
  }
  return catalog_;
}

WeekContentPresentation weekContentPresentation(const WeekStore& store, std::int64_t nowMs,
                                                const Calendar& calendar, const WeekContentState& state,
                                                const Localizer& localizer, WeekThingCatalogCache& catalogs) {
  return weekContentPresentation(store.anchorDay(), store.blocks(nowMs), calendar,
                                 catalogs.of(store.things()), state, localizer);
}

}  // namespace orlune
