#include "stores/work_roster_block_reads.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "database/records/block_positional_read.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "model/day/day_block_reads.h"
#include "things/site_brands.h"

namespace orlune {

namespace {

// The earliest and latest start and the smallest and largest id of the
// days' blocks, with their number and that of all blocks: one index probe at
// each end of every day the per-day totals list.
constexpr std::string_view kWorkRosterBlockSpanSql =
    "SELECT MIN((SELECT start_ts FROM blocks WHERE day = t.day ORDER BY start_ts LIMIT 1)),\n"
    "       MAX((SELECT start_ts FROM blocks WHERE day = t.day ORDER BY start_ts DESC LIMIT 1)),\n"
    "       MIN((SELECT id FROM blocks WHERE day = t.day ORDER BY id LIMIT 1)),\n"
    "       MAX((SELECT id FROM blocks WHERE day = t.day ORDER BY id DESC LIMIT 1)),\n"
    "       SUM(t.blocks), (SELECT SUM(blocks) FROM block_day_totals)\n"
    "FROM block_day_totals t WHERE t.day >= ? AND t.day <= ?";

constexpr std::string_view kWorkRosterItemColumns =
    "SELECT id, start_ts, end_ts, app_name, bundle_id, url, entity, category, activity_type, day, thing_id,\n"
    "       site_domain, work_type, ended_pulled, terminal_tool\n";
constexpr std::string_view kWorkRosterMixColumns =
    "SELECT id, start_ts, end_ts, app_name, bundle_id, entity, category, activity_type, day, thing_id,\n"
    "       site_domain, work_type, ended_pulled, terminal_tool\n";

// How the rows are reached.
enum class WorkRosterBlockPath {
  // The days' rows lie together in storage (recording appends them in time
  // order): one pass over their span of ids, sorted afterwards.
  idSpan,
  // Most of the table: one pass over every row, sorted afterwards (its
  // statement takes the start bounds too, always in order, so that all
  // three take the same arguments).
  table,
  // In start-index order (the unary plus keeps the planner off the day
  // index, which would need a sort): the index's end and rowid order the
  // blocks that start together.
  startIndex,
};

std::string_view workRosterBlockSql(WorkRosterBlockColumns columns, WorkRosterBlockPath path) {
  const auto make = [](std::string_view select, std::string_view rest) {
    return std::string(select) + std::string(rest);
  };
  constexpr std::string_view idSpan = "FROM blocks\nWHERE id >= ? AND id <= ? AND +day >= ? AND +day <= ?";
  constexpr std::string_view table = "FROM blocks NOT INDEXED\nWHERE ? <= ? AND day >= ? AND day <= ?";
  constexpr std::string_view startIndex =
      "FROM blocks\nWHERE start_ts >= ? AND start_ts <= ? AND +day >= ? AND +day <= ?\n"
      "ORDER BY start_ts, end_ts, id";
  static const std::string statements[2][3] = {
      {make(kWorkRosterItemColumns, idSpan), make(kWorkRosterItemColumns, table),
       make(kWorkRosterItemColumns, startIndex)},
      {make(kWorkRosterMixColumns, idSpan), make(kWorkRosterMixColumns, table),
       make(kWorkRosterMixColumns, startIndex)},
  };
  return statements[columns == WorkRosterBlockColumns::items ? 0 : 1][static_cast<int>(path)];
}

EntityResolver::SiteNames workRosterSiteNames(Connection& db) {
  EntityResolver::SiteNames names;
  db.forEach("SELECT domain, name FROM site_identity", {}, [&](const Row& row) {
    if (auto name = row.optionalText("name")) names.emplace(row.text("domain"), std::move(*name));
  });
  return names;
}

// A site's shown name, worked out once per run of blocks on one site.
class WorkRosterSiteNameCache {
 public:
  explicit WorkRosterSiteNameCache(EntityResolver::SiteNames names) : names_(std::move(names)) {}
  std::string_view nameOf(std::string_view domain) {
    if (!hasLast_ || domain != lastDomain_) {
      lastDomain_.assign(domain);
      lastName_ = EntityResolver::siteDisplayName(domain, names_);
      hasLast_ = true;
    }
    return lastName_;
  }

 private:
  EntityResolver::SiteNames names_;
  std::string lastDomain_;
  std::string lastName_;
  bool hasLast_ = false;
};

// Forms every block of the days in turn, each into the Block the sink
// gives, in storage order or start order (`inStartOrder`). False when a row
// needs the shared read (see readWorkRosterBlocks).
template <typename Sink>
bool scanWorkRosterBlocks(Connection& db, std::string_view firstDay, std::string_view lastDay,
                          WorkRosterBlockColumns columns, Sink& sink, bool& inStartOrder) {
  std::optional<std::int64_t> earliest;
  std::optional<std::int64_t> latest;
  std::optional<std::int64_t> firstID;
  std::optional<std::int64_t> lastID;
  std::int64_t expected = 0;
  std::int64_t everyBlock = 0;
  db.forEach(kWorkRosterBlockSpanSql, sqlArguments(firstDay, lastDay), [&](const Row& row) {
    bool odd = false;
    earliest = row.int64IfInteger(0, odd);
    latest = row.int64IfInteger(1, odd);
    firstID = row.int64IfInteger(2, odd);
    lastID = row.int64IfInteger(3, odd);
    expected = row.int64IfInteger(4, odd).value_or(0);
    everyBlock = row.int64IfInteger(5, odd).value_or(0);
  });
  inStartOrder = true;
  if (!earliest || !latest || !firstID || !lastID) return true;

  // A span of ids at most twice the days' rows holds few others; past half
  // the table a pass over all of it beats a lookup per row in start order.
  WorkRosterBlockPath path = WorkRosterBlockPath::startIndex;
  SqlArguments arguments = sqlArguments(*earliest, *latest, firstDay, lastDay);
  if (*lastID - *firstID < 2 * expected) {
    path = WorkRosterBlockPath::idSpan;
    arguments = sqlArguments(*firstID, *lastID, firstDay, lastDay);
  } else if (expected > everyBlock / 2) {
    path = WorkRosterBlockPath::table;
  }
  inStartOrder = path == WorkRosterBlockPath::startIndex;

  WorkRosterSiteNameCache siteNames(workRosterSiteNames(db));
  sink.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, expected)));
  std::optional<BlockColumnPositions> positions;
  bool unusual = false;
  db.forEach(workRosterBlockSql(columns, path), arguments, [&](const Row& row) {
    if (unusual) return;
    if (!positions) positions = BlockColumnPositions::of(row);
    bool odd = false;
    const auto domain = row.textViewIfText(positions->siteDomain, odd);
    std::optional<std::string_view> name;
    if (!odd && domain) name = siteNames.nameOf(*domain);
    if (odd || !formBlockByPosition(row, *positions, name, false, sink.slot())) {
      unusual = true;
      return;
    }
    sink.formed();
  });
  return !unusual;
}

// Blocks formed in place at the end of a list.
struct WorkRosterBlockList {
  std::vector<Block> blocks;
  void reserve(std::size_t count) { blocks.reserve(count); }
  Block& slot() { return blocks.emplace_back(); }
  void formed() {}
};

// Blocks formed one at a time into one reused value (its texts keep their
// buffers) and kept as narrow rows.
struct WorkRosterHistoryRowSink {
  WorkHistoryRows rows;
  Block scratch;
  void reserve(std::size_t count) { rows.reserve(count); }
  Block& slot() { return scratch; }
  void formed() { rows.add(scratch); }
};

// The values of a block the comparison windows read.
Block workRosterWindowBlock(const Block& block) {
  Block slim;
  slim.id = block.id;
  slim.start = block.start;
  slim.end = block.end;
  slim.durationMs = block.durationMs;
  slim.day = block.day;
  slim.category = block.category;
  slim.activityType = block.activityType;
  slim.workType = block.workType;
  return slim;
}

// Blocks of the comparison windows, merged per day and labels off the
// windows' last days.
class WorkRosterWindowSink {
 public:
  explicit WorkRosterWindowSink(std::vector<std::string> wholeDays) : wholeDays_(std::move(wholeDays)) {
    std::sort(wholeDays_.begin(), wholeDays_.end());
  }
  void reserve(std::size_t) {}
  Block& slot() { return scratch_; }
  void formed() {
    const Block& block = scratch_;
    if (!block.day || std::binary_search(wholeDays_.begin(), wholeDays_.end(), *block.day)) {
      blocks_.push_back(workRosterWindowBlock(block));
      return;
    }
    key_.assign(*block.day);
    key_ += '\0';
    key_ += block.category;
    key_ += '\0';
    key_ += block.activityType;
    if (block.workType) {
      key_ += '\0';
      key_ += *block.workType;
    }
    const auto [group, created] = groups_.try_emplace(key_, blocks_.size());
    if (created) {
      blocks_.push_back(workRosterWindowBlock(block));
      return;
    }
    Block& merged = blocks_[group->second];
    merged.durationMs += block.durationMs;
    merged.start = std::min(merged.start, block.start);
    merged.end = std::max(merged.end, block.end);
  }
  std::vector<Block> take() { return std::move(blocks_); }

 private:
  std::vector<std::string> wholeDays_;
  std::vector<Block> blocks_;
  std::unordered_map<std::string, std::size_t> groups_;
  std::string key_;
  Block scratch_;
};

}  // namespace

std::vector<Block> readWorkRosterWindowBlocks(Connection& db, std::string_view firstDay,
                                              std::string_view lastDay, std::vector<std::string> wholeDays) {
  WorkRosterWindowSink sink(wholeDays);
  bool inStartOrder = true;
  if (!scanWorkRosterBlocks(db, firstDay, lastDay, WorkRosterBlockColumns::mixes, sink, inStartOrder)) {
    // The shared read's blocks, merged the same way (or its error).
    WorkRosterWindowSink shared(std::move(wholeDays));
    for (const Block& block : DayBlockReads::fetchDays(db, firstDay, lastDay)) {
      shared.slot() = block;
      shared.formed();
    }
    return shared.take();
  }
  return sink.take();
}

std::vector<Block> readWorkRosterBlocks(Connection& db, std::string_view firstDay, std::string_view lastDay,
                                        WorkRosterBlockColumns columns) {
  WorkRosterBlockList list;
  bool inStartOrder = true;
  // The shared read decodes such rows by name: it fails or skips them as
  // every other reader of blocks does.
  if (!scanWorkRosterBlocks(db, firstDay, lastDay, columns, list, inStartOrder)) {
    return DayBlockReads::fetchDays(db, firstDay, lastDay);
  }
  std::vector<Block>& out = list.blocks;
  const auto inStartOrderOf = [](const Block& a, const Block& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end < b.end;
    return a.id < b.id;
  };
  if (!inStartOrder && !std::is_sorted(out.begin(), out.end(), inStartOrderOf)) {
    std::sort(out.begin(), out.end(), inStartOrderOf);
  }
  return out;
}

WorkHistoryRows readWorkRosterHistoryRows(Connection& db, std::string_view firstDay,
                                          std::string_view lastDay) {
  WorkRosterHistoryRowSink sink;
  bool inStartOrder = true;
  if (!scanWorkRosterBlocks(db, firstDay, lastDay, WorkRosterBlockColumns::items, sink, inStartOrder)) {
    return WorkHistoryRows::of(DayBlockReads::fetchDays(db, firstDay, lastDay));
  }
  if (!inStartOrder) sink.rows.sortByStart();
  return std::move(sink.rows);
}

void completeWorkRosterDayBlocks(Connection& db, std::vector<Block>& blocks, std::string_view day) {
  const auto onDay = [day](const Block& block) { return block.day && *block.day == day; };
  if (std::none_of(blocks.begin(), blocks.end(), onDay)) return;
  std::unordered_map<std::int64_t, Block> whole;
  for (Block& block : DayBlockReads::fetchDay(db, day)) {
    const std::int64_t id = block.id;
    whole.emplace(id, std::move(block));
  }
  for (Block& block : blocks) {
    if (!onDay(block)) continue;
    if (const auto found = whole.find(block.id); found != whole.end()) block = std::move(found->second);
  }
}

namespace {

std::map<std::int64_t, std::string> readWorkRosterThingLabelsOf(Connection& db,
                                                                std::vector<std::int64_t> things) {
  std::sort(things.begin(), things.end());
  things.erase(std::unique(things.begin(), things.end()), things.end());
  std::map<std::int64_t, std::string> labels;
  if (things.empty()) return labels;
  db.forEach("SELECT id, label FROM things WHERE id >= ? AND id <= ? ORDER BY id",
             sqlArguments(things.front(), things.back()), [&](const Row& row) {
               const SqlValue id = row.value(0);
               const auto* thing = std::get_if<std::int64_t>(&id);
               if (thing == nullptr || !std::binary_search(things.begin(), things.end(), *thing)) return;
               SqlValue label = row.value(1);
               if (auto* text = std::get_if<std::string>(&label)) {
                 labels.insert_or_assign(*thing, std::move(*text));
               }
             });
  return labels;
}

}  // namespace

std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db,
                                                              const std::vector<Block>& blocks) {
  std::vector<std::int64_t> things;
  for (const Block& block : blocks) {
    if (block.thingID) things.push_back(*block.thingID);
  }
  return readWorkRosterThingLabelsOf(db, std::move(things));
}

std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db, const WorkHistoryRows& rows) {
  std::vector<std::int64_t> things;
  for (const WorkHistoryRow& row : rows.rows()) {
    if (row.hasThing) things.push_back(row.thingID);
  }
  return readWorkRosterThingLabelsOf(db, std::move(things));
}

}  // namespace orlune
