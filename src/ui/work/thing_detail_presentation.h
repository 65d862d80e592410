#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "database/records/block.h"
#include "model/streams/item_stream_share.h"
#include "stores/thing_blocks_query.h"

namespace orlune {

// The sessions of one local day, newest first, as the response lists them.
struct ThingDetailDayGroup {
  std::string day;
  std::vector<Block> blocks;
  bool operator==(const ThingDetailDayGroup&) const = default;
};

// Groups blocks that arrive newest first by the local day of their start in
// `calendar` (not their stored day): one group per run of one day.
std::vector<ThingDetailDayGroup> thingDetailDayGroups(const std::vector<Block>& blocks,
                                                      const Calendar& calendar);

// A session's title: its window title, else its terminal program, else its
// entity (each only when not empty), else the item's label. Not trimmed.
const std::string& thingSessionTitle(const Block& block, const std::string& itemLabel);

// "3 sessions · across 2 days", with the singular for exactly 1.
std::string thingCountsLine(std::int64_t sessions, std::int64_t days, const Localizer& localizer);

// "In Launch" for an item in one stream; "In Launch · 2h 5m" for each of
// several.
std::string thingStreamLine(const ItemStreamShare& share, std::size_t shareCount, const Localizer& localizer);

// The one line under the sessions heading when the list holds fewer of the
// item's sessions than it has; nothing otherwise. The presentation gives it
// only when the list is cut, counting the listed blocks' sessions by the
// rule of the counts line.
std::optional<std::string> thingLatestSessionsNote(std::int64_t listed, std::int64_t recorded,
                                                   const Localizer& localizer);

// One line of the session table: a day heading or a session.
struct ThingSessionRow {
  enum class Kind { day, session };
  Kind kind = Kind::session;
  // Day: the day's title and its total. Session: the start's clock time,
  // the title, the application and the duration.
  std::string started;
  std::string title;
  std::string appName;
  std::string time;
  std::int64_t blockID = 0;
  std::optional<std::string> siteDomain;
  std::string bundleID;
  // What a screen reader hears.
  std::string spoken;
  bool operator==(const ThingSessionRow&) const = default;
};

// A stream line of the summary.
struct ThingStreamLine {
  std::int64_t streamID = 0;
  std::string anchorKey;
  std::string text;
  bool operator==(const ThingStreamLine&) const = default;
};

// Everything the thing page shows, as final texts. Pure.
struct ThingDetailPresentation {
  std::string backTitle;
  std::string backSpoken;  // "Back to Launch"
  std::string title;       // the item's label; empty without a response
  bool hasResponse = false;
  // The store has not answered for the item yet: the page says it is
  // loading instead of "Nothing to show".
  bool loading = false;
  std::string appName;
  std::string total;
  std::string counts;
  std::string lastTouched;
  std::vector<ThingStreamLine> streams;  // empty: "Not in a stream"
  std::optional<std::string> latestSessionsNote;
  std::vector<ThingSessionRow> rows;
  bool operator==(const ThingDetailPresentation&) const = default;
};

// `loaded`: whether `response` is the store's answer for the selected item
// (false while its first read runs).
ThingDetailPresentation thingDetailPresentation(const std::optional<ThingBlocksResponse>& response,
                                                const std::string& backTitle, const std::string& todayKey,
                                                const Calendar& calendar, const Localizer& localizer,
                                                bool loaded = true);

}  // namespace orlune
