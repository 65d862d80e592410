#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"
#include "model/day/thing_summary.h"
#include "model/streams/item_stream_share.h"
#include "stores/thing_block_row.h"
#include "things/site_brands.h"

namespace orlune {

class Connection;

// What the thing page shows of one thing: its summary, its newest blocks
// (newest first) and how the time of those blocks splits across streams.
struct ThingBlocksResponse {
  ThingSummary thing;
  std::vector<Block> blocks;
  std::vector<ItemStreamShare> streams;
  // How many blocks the thing has over its whole history; `blocks` lists
  // the newest of them.
  std::int64_t blockCount = 0;

  bool operator==(const ThingBlocksResponse&) const = default;
};

// The thing's newest `limit` blocks with its label, kind and identity key,
// newest first. Throws the database error.
std::vector<ThingBlockRow> fetchThingBlockRows(Connection& db, std::int64_t thingID, std::int64_t limit);

// A thing's figures over all its blocks, from one narrow read of their
// spans: the total (each block at least 0), the runs split by gaps over five
// minutes, the local days in `calendar` its blocks start on, the first
// start and the last end. Nothing for a thing without blocks. Throws the
// database error.
struct ThingTotals {
  std::int64_t blockCount = 0;
  std::int64_t totalMs = 0;
  std::int64_t sessions = 0;
  std::int64_t days = 0;
  std::int64_t firstStart = 0;
  std::int64_t lastEnd = 0;
  bool operator==(const ThingTotals&) const = default;
};
std::optional<ThingTotals> fetchThingTotals(Connection& db, std::int64_t thingID, const Calendar& calendar);

// The thing page's read: none for a thing without blocks. The newest `limit`
// blocks are listed (without engagement data), and the application, category
// and site are judged from them; the total, sessions, days, first start and
// last end cover every block of the thing. `streams` is left empty. Runs on
// the caller's connection; throws the database error.
std::optional<ThingBlocksResponse> fetchThingBlocks(Connection& db, std::int64_t thingID, std::int64_t limit,
                                                    const EntityResolver::SiteNames& siteNames,
                                                    const Calendar& calendar);

}  // namespace orlune
