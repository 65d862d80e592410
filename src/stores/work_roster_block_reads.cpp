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

}  // namespace

std::vector<Block> readWorkRosterBlocks(Connection& db, std::string_view firstDay, std::string_view lastDay,
                                        WorkRosterBlockColumns columns) {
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
  if (!earliest || !latest || !firstID || !lastID) return {};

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

  WorkRosterSiteNameCache siteNames(workRosterSiteNames(db));
  std::vector<Block> out;
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, expected)));
  std::optional<BlockColumnPositions> positions;
  bool unusual = false;
  db.forEach(workRosterBlockSql(columns, path), arguments, [&](const Row& row) {
    if (unusual) return;
    if (!positions) positions = BlockColumnPositions::of(row);
    bool odd = false;
    const auto domain = row.textViewIfText(positions->siteDomain, odd);
    std::optional<std::string_view> name;
    if (!odd && domain) name = siteNames.nameOf(*domain);
    if (odd || !formBlockByPosition(row, *positions, name, false, out.emplace_back())) unusual = true;
  });
  // The shared read decodes such rows by name: it fails or skips them as
  // every other reader of blocks does.
  if (unusual) return DayBlockReads::fetchDays(db, firstDay, lastDay);
  const auto inStartOrder = [](const Block& a, const Block& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end < b.end;
    return a.id < b.id;
  };
  if (path != WorkRosterBlockPath::startIndex && !std::is_sorted(out.begin(), out.end(), inStartOrder)) {
    std::sort(out.begin(), out.end(), inStartOrder);
  }
  return out;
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

std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db,
                                                              const std::vector<Block>& blocks) {
  std::vector<std::int64_t> things;
  for (const Block& block : blocks) {
    if (block.thingID) things.push_back(*block.thingID);
  }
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

}  // namespace orlune
