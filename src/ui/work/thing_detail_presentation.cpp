#include "ui/work/thing_detail_presentation.h"

#include <algorithm>

#include "base/clock_text.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/days/duration_labels.h"
#include "stores/thing_sessions.h"
#include "ui/work/thing_detail_texts.h"

namespace orlune {

std::vector<ThingDetailDayGroup> thingDetailDayGroups(const std::vector<Block>& blocks,
                                                      const Calendar& calendar) {
  std::vector<ThingDetailDayGroup> groups;
  for (const Block& block : blocks) {
    std::string day = dayKey(block.start, calendar);
    if (groups.empty() || groups.back().day != day) groups.push_back({std::move(day), {}});
    groups.back().blocks.push_back(block);
  }
  return groups;
}

const std::string& thingSessionTitle(const Block& block, const std::string& itemLabel) {
  if (block.windowTitle && !block.windowTitle->empty()) return *block.windowTitle;
  if (block.terminalProgram && !block.terminalProgram->empty()) return *block.terminalProgram;
  if (block.entity && !block.entity->empty()) return *block.entity;
  return itemLabel;
}

std::string thingCountsLine(std::int64_t sessions, std::int64_t days, const Localizer& localizer) {
  const LocalizedString& text = sessions == 1 ? (days == 1 ? kThingCountsOneOne : kThingCountsOneMany)
                                              : (days == 1 ? kThingCountsManyOne : kThingCountsManyMany);
  return localizer.format(text, {sessions, days});
}

std::string thingStreamLine(const ItemStreamShare& share, std::size_t shareCount,
                            const Localizer& localizer) {
  if (shareCount == 1) return localizer.format(kThingInOneStream, {share.name});
  return localizer.format(kThingInSeveralStreams, {share.name, compactDuration(share.totalMs, localizer)});
}

std::optional<std::string> thingLatestSessionsNote(std::int64_t listed, std::int64_t recorded,
                                                   const Localizer& localizer) {
  if (recorded <= listed) return std::nullopt;
  return localizer.format(kThingLatestSessions, {listed, recorded});
}

ThingDetailPresentation thingDetailPresentation(const std::optional<ThingBlocksResponse>& response,
                                                const std::string& backTitle, const std::string& todayKey,
                                                const Calendar& calendar, const Localizer& localizer,
                                                bool loaded) {
  ThingDetailPresentation out;
  out.backTitle = backTitle;
  out.backSpoken = localizer.format(kThingBackTo, {backTitle});
  out.loading = !loaded && !response;
  if (!response) return out;
  const ThingSummary& thing = response->thing;
  out.hasResponse = true;
  out.title = thing.label;
  out.appName = thing.appName;
  out.total = compactDuration(thing.totalMs, localizer);
  out.counts = thingCountsLine(thing.sessions, thing.days, localizer);
  out.lastTouched =
      localizer.format(kThingLastTouched, {dayAndClockLabel(thing.lastEnd, todayKey, calendar)});
  out.streams.reserve(response->streams.size());
  for (const ItemStreamShare& share : response->streams)
    out.streams.push_back(
        {share.streamID, share.anchorKey, thingStreamLine(share, response->streams.size(), localizer)});
  // The note counts sessions as the counts line does: the sessions the
  // listed blocks make, of the item's sessions.
  if (response->blockCount > static_cast<std::int64_t>(response->blocks.size())) {
    ThingSessionCounter listed;
    for (auto block = response->blocks.rbegin(); block != response->blocks.rend(); ++block)
      listed.add(block->start, block->end);
    out.latestSessionsNote =
        thingLatestSessionsNote(listed.count(), std::max(thing.sessions, listed.count()), localizer);
  }

  const std::vector<ThingDetailDayGroup> groups = thingDetailDayGroups(response->blocks, calendar);
  out.rows.reserve(groups.size() + response->blocks.size());
  for (const ThingDetailDayGroup& group : groups) {
    std::int64_t dayMs = 0;
    for (const Block& block : group.blocks) dayMs += block.durationMs;
    ThingSessionRow heading;
    heading.kind = ThingSessionRow::Kind::day;
    heading.title = dayTitle(group.day, todayKey);
    heading.time = compactDuration(dayMs, localizer);
    heading.spoken = heading.title + ", " + heading.time;
    out.rows.push_back(std::move(heading));
    for (const Block& block : group.blocks) {
      ThingSessionRow row;
      row.started = clockTimeText(block.start, calendar);
      row.title = thingSessionTitle(block, thing.label);
      row.appName = block.appName;
      row.time = compactDuration(block.durationMs, localizer);
      row.blockID = block.id;
      row.siteDomain = block.siteDomain;
      row.bundleID = block.bundleID;
      row.spoken = row.started + ", " + row.title + ", " + row.appName + ", " + row.time;
      out.rows.push_back(std::move(row));
    }
  }
  return out;
}

}  // namespace orlune
