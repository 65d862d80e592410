#include "stores/work_roster_block_reads.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "database/records/block_positional_read.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "model/day/day_block_reads.h"
#include "model/work/stream_thing_index.h"
#include "stores/side_read.h"
#include "things/site_brands.h"

namespace orlune {

namespace {

// The most connections a read of many rows spreads over, and those a
// gathering of the whole history spreads over.
constexpr std::size_t kWorkRosterMostParts = 4;
constexpr std::size_t kWorkRosterGatheringParts = 2;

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
// What the narrow rows keep and the values they check but leave out.
constexpr std::string_view kWorkRosterHistoryColumns =
    "SELECT id, start_ts, end_ts, app_name, bundle_id, url, day, thing_id, site_domain, terminal_tool,\n"
    "       category, activity_type, ended_pulled, entity, work_type\n";

// The statements' columns: those of WorkRosterBlockColumns, then the
// narrow rows'.
enum class WorkRosterStatementColumns { items, mixes, history };

WorkRosterStatementColumns workRosterStatementColumns(WorkRosterBlockColumns columns) {
  return columns == WorkRosterBlockColumns::items ? WorkRosterStatementColumns::items
                                                  : WorkRosterStatementColumns::mixes;
}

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

std::string_view workRosterBlockSql(WorkRosterStatementColumns columns, WorkRosterBlockPath path) {
  const auto make = [](std::string_view select, std::string_view rest) {
    return std::string(select) + std::string(rest);
  };
  constexpr std::string_view idSpan = "FROM blocks\nWHERE id >= ? AND id <= ? AND +day >= ? AND +day <= ?";
  constexpr std::string_view table = "FROM blocks NOT INDEXED\nWHERE ? <= ? AND day >= ? AND day <= ?";
  constexpr std::string_view startIndex =
      "FROM blocks\nWHERE start_ts >= ? AND start_ts <= ? AND +day >= ? AND +day <= ?\n"
      "ORDER BY start_ts, end_ts, id";
  static const std::string statements[3][3] = {
      {make(kWorkRosterItemColumns, idSpan), make(kWorkRosterItemColumns, table),
       make(kWorkRosterItemColumns, startIndex)},
      {make(kWorkRosterMixColumns, idSpan), make(kWorkRosterMixColumns, table),
       make(kWorkRosterMixColumns, startIndex)},
      {make(kWorkRosterHistoryColumns, idSpan), make(kWorkRosterHistoryColumns, table),
       make(kWorkRosterHistoryColumns, startIndex)},
  };
  return statements[static_cast<int>(columns)][static_cast<int>(path)];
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
  explicit WorkRosterSiteNameCache(const EntityResolver::SiteNames& names) : names_(names) {}
  std::string_view nameOf(std::string_view domain) {
    if (!hasLast_ || domain != lastDomain_) {
      lastDomain_.assign(domain);
      lastName_ = EntityResolver::siteDisplayName(domain, names_);
      hasLast_ = true;
    }
    return lastName_;
  }

 private:
  const EntityResolver::SiteNames& names_;
  std::string lastDomain_;
  std::string lastName_;
  bool hasLast_ = false;
};

// Where the days' rows lie and the way to them.
struct WorkRosterBlockPlan {
  bool any = false;  // false when the days hold no block
  WorkRosterBlockPath path = WorkRosterBlockPath::startIndex;
  std::int64_t earliest = 0;
  std::int64_t latest = 0;
  std::int64_t firstID = 0;
  std::int64_t lastID = 0;
  std::int64_t expected = 0;  // the days' rows
};

WorkRosterBlockPlan planWorkRosterBlocks(Connection& db, std::string_view firstDay,
                                         std::string_view lastDay) {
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
  WorkRosterBlockPlan plan;
  if (!earliest || !latest || !firstID || !lastID) return plan;
  plan.any = true;
  plan.earliest = *earliest;
  plan.latest = *latest;
  plan.firstID = *firstID;
  plan.lastID = *lastID;
  plan.expected = std::max<std::int64_t>(0, expected);
  // A span of ids at most twice the days' rows holds few others; past half
  // the table a pass over all of it beats a lookup per row in start order.
  if (*lastID - *firstID < 2 * expected) {
    plan.path = WorkRosterBlockPath::idSpan;
  } else if (expected > everyBlock / 2) {
    plan.path = WorkRosterBlockPath::table;
  }
  return plan;
}

SqlArguments workRosterBlockArguments(const WorkRosterBlockPlan& plan, std::string_view firstDay,
                                      std::string_view lastDay) {
  if (plan.path == WorkRosterBlockPath::idSpan)
    return sqlArguments(plan.firstID, plan.lastID, firstDay, lastDay);
  return sqlArguments(plan.earliest, plan.latest, firstDay, lastDay);
}

// A sink that never reads the site's shown name says so, and is handed none.
template <typename Sink>
concept WorkRosterSinkIgnoringSiteNames = Sink::kIgnoresSiteNames;

// Hands every row the statement gives to the sink in turn, with its site's
// shown name. False when a row needs the shared read (see
// readWorkRosterBlocks): the sink's take refuses it.
template <typename Sink>
bool runWorkRosterBlocks(Connection& db, std::string_view sql, const SqlArguments& arguments,
                         const EntityResolver::SiteNames& names, Sink& sink) {
  WorkRosterSiteNameCache siteNames(names);
  std::optional<BlockColumnPositions> positions;
  bool unusual = false;
  db.forEach(sql, arguments, [&](const Row& row) {
    if (unusual) return;
    if (!positions) positions = BlockColumnPositions::of(row);
    bool odd = false;
    const auto domain = row.textViewIfText(positions->siteDomain, odd);
    std::optional<std::string_view> name;
    if constexpr (!WorkRosterSinkIgnoringSiteNames<Sink>) {
      if (!odd && domain) name = siteNames.nameOf(*domain);
    }
    if (odd || !sink.take(row, *positions, name)) unusual = true;
  });
  return !unusual;
}

// The days' rows handed to sinks made by `makeSink`, one per part: rows
// in storage order are split by their ids into parts of about
// `rowsPerPart` rows (at most `mostParts`) read side by side, each
// on a read-only connection of its own to the same file. The caller's read
// holds the database's one writer, so every connection sees the same
// commit. The sinks come in the parts' order; nothing when a row needs the
// shared read. Throws the database error of any part.
template <typename MakeSink>
auto readWorkRosterBlocksInParts(Connection& db, const WorkRosterBlockPlan& plan,
                                 WorkRosterStatementColumns columns, std::string_view firstDay,
                                 std::string_view lastDay, std::size_t rowsPerPart, const MakeSink& makeSink,
                                 std::size_t mostParts = kWorkRosterMostParts,
                                 SideReaderPool* sideReaders = nullptr)
    -> std::optional<std::vector<decltype(makeSink())>> {
  using Sink = decltype(makeSink());
  const EntityResolver::SiteNames names = workRosterSiteNames(db);
  const char* file = sqlite3_db_filename(db.handle(), "main");
  std::size_t parts = 1;
  if (plan.path != WorkRosterBlockPath::startIndex && file != nullptr && *file != '\0') {
    parts = std::clamp<std::size_t>(
        static_cast<std::size_t>(plan.expected) / std::max<std::size_t>(rowsPerPart, 1), 1,
        std::max<std::size_t>(mostParts, 1));
  }
  const std::uint64_t idSpan =
      static_cast<std::uint64_t>(plan.lastID) - static_cast<std::uint64_t>(plan.firstID);
  parts = static_cast<std::size_t>(std::min<std::uint64_t>(parts, idSpan + 1));
  std::vector<Sink> sinks;
  sinks.reserve(parts);
  for (std::size_t part = 0; part < parts; ++part) sinks.push_back(makeSink());
  // The first part's sink takes the others' rows: room for them all.
  sinks[0].reserve(static_cast<std::size_t>(plan.expected));
  std::vector<char> usual(parts, 0);
  if (parts == 1) {
    usual[0] = runWorkRosterBlocks(db, workRosterBlockSql(columns, plan.path),
                                   workRosterBlockArguments(plan, firstDay, lastDay), names, sinks[0]);
  } else {
    // Part i takes the ids [firstID + i·span/parts, firstID + (i+1)·span/parts).
    const auto partArguments = [&](std::size_t part) {
      const auto boundary = [&](std::size_t at) {
        return static_cast<std::int64_t>(
            static_cast<std::uint64_t>(plan.firstID) +
            static_cast<std::uint64_t>((static_cast<unsigned __int128>(idSpan) * at) / parts));
      };
      const std::int64_t first = part == 0 ? plan.firstID : boundary(part);
      const std::int64_t last = part + 1 == parts ? plan.lastID : boundary(part + 1) - 1;
      return sqlArguments(first, last, firstDay, lastDay);
    };
    const std::string_view byIds = workRosterBlockSql(columns, WorkRosterBlockPath::idSpan);
    const std::filesystem::path path(file);
    std::vector<std::exception_ptr> errors(parts);
    for (std::size_t part = 1; part < parts; ++part) {
      sinks[part].reserve(static_cast<std::size_t>(plan.expected) / parts);
    }
    {
      std::vector<std::jthread> readers;
      readers.reserve(parts - 1);
      for (std::size_t part = 1; part < parts; ++part) {
        readers.emplace_back([&, part] {
          try {
            const auto reader = leaseSideReader(sideReaders, path);
            usual[part] = runWorkRosterBlocks(*reader, byIds, partArguments(part), names, sinks[part]);
          } catch (...) {
            errors[part] = std::current_exception();
          }
        });
      }
      try {
        usual[0] = runWorkRosterBlocks(db, byIds, partArguments(0), names, sinks[0]);
      } catch (...) {
        errors[0] = std::current_exception();
      }
    }
    for (const std::exception_ptr& error : errors) {
      if (error) std::rethrow_exception(error);
    }
  }
  if (std::find(usual.begin(), usual.end(), 0) != usual.end()) return std::nullopt;
  return sinks;
}

// Sinks that keep whole blocks: each row formed into the block the sink
// gives, then handed over.
template <typename Sink>
bool formWorkRosterBlock(Sink& sink, const Row& row, const BlockColumnPositions& positions,
                         const std::optional<std::string_view>& siteName) {
  if (!formBlockByPosition(row, positions, siteName, false, sink.slot())) return false;
  sink.formed();
  return true;
}

// The blocks a list keeps in each of its runs: about 300 KiB, each run a
// mapping of its own (see mapLargeAllocations), given back as it is freed.
constexpr std::size_t kWorkRosterBlockRunLength = 512;

// Blocks formed in place at the end of a list, kept in runs of a bounded
// length: the parts' lists are moved into one list run by run, each freed
// once moved, so that the merge holds at most one run twice rather than a
// whole part (a quarter of a period's blocks).
struct WorkRosterBlockList {
  std::vector<std::vector<Block>> runs;
  std::size_t count = 0;
  void reserve(std::size_t) {}
  Block& slot() {
    if (runs.empty() || runs.back().size() == kWorkRosterBlockRunLength) {
      runs.emplace_back().reserve(kWorkRosterBlockRunLength);
    }
    ++count;
    return runs.back().emplace_back();
  }
  void formed() {}
  bool take(const Row& row, const BlockColumnPositions& positions,
            const std::optional<std::string_view>& siteName) {
    if (formWorkRosterBlock(*this, row, positions, siteName)) return true;
    runs.back().pop_back();
    --count;
    return false;
  }
  // Moves the list's blocks to the end of `out`, in order, freeing each run
  // once moved.
  void moveTo(std::vector<Block>& out) {
    for (std::vector<Block>& run : runs) {
      out.insert(out.end(), std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
      run = std::vector<Block>();
    }
    runs = {};
    count = 0;
  }
};

// A row of the history columns as the narrow rows keep it, its texts
// viewed where they lie: none for the rows formBlockByPosition refuses.
std::optional<WorkHistoryRows::Values> workRosterHistoryValues(
    const Row& row, const BlockColumnPositions& p, const std::optional<std::string_view>& siteName) {
  bool odd = false;
  const auto id = row.int64IfInteger(p.id, odd);
  const auto start = row.int64IfInteger(p.start, odd);
  const auto end = row.int64IfInteger(p.end, odd);
  const auto appName = row.textViewIfText(p.appName, odd);
  const auto bundleID = row.textViewIfText(p.bundleID, odd);
  const auto day = row.textViewIfText(p.day, odd);
  const auto siteDomain = row.textViewIfText(p.siteDomain, odd);
  const auto terminalTool = row.textViewIfText(p.terminalTool, odd);
  const auto url = row.textViewIfText(p.url, odd);
  const auto thingID = row.int64IfInteger(p.thingID, odd);
  const auto endedPulled = row.int64IfInteger(p.endedPulled, odd);
  const bool formed = row.textViewIfText(p.category, odd) && row.textViewIfText(p.activityType, odd);
  row.textViewIfText(p.entity, odd);
  row.textViewIfText(p.workType, odd);
  if (odd || !formed || !id || !start || !end || !appName || !bundleID || !day || !endedPulled ||
      (*endedPulled != 0 && *endedPulled != 1))
    return std::nullopt;
  WorkHistoryRows::Values values;
  values.id = *id;
  values.start = *start;
  values.end = *end;
  if (*end > *start && __builtin_sub_overflow(*end, *start, &values.durationMs))
    values.durationMs = INT64_MAX;
  const auto agent = terminalTool ? terminalAgentFromRaw(*terminalTool) : std::nullopt;
  if (siteDomain && !siteDomain->empty() && siteName) {
    values.appName = *siteName;
  } else if (agent) {
    values.appName = displayName(*agent);
  } else {
    values.appName = *appName;
  }
  values.sourceAppName = appName;
  values.bundleID = *bundleID;
  values.siteDomain = siteDomain;
  values.url = url;
  values.thingID = thingID;
  values.day = day;
  return values;
}

// Rows kept as narrow rows straight from the statement (of the history
// columns): no block is formed, no text copied but the first of its kind.
// Refuses the rows formBlockByPosition refuses.
struct WorkRosterHistoryRowSink {
  WorkHistoryRows rows;
  void reserve(std::size_t count) { rows.reserve(count); }
  bool take(const Row& row, const BlockColumnPositions& p, const std::optional<std::string_view>& siteName) {
    const auto values = workRosterHistoryValues(row, p, siteName);
    if (values) rows.add(*values);
    return values.has_value();
  }
};

// Rows of the history columns gathered into the whole-history figures as
// they come; refuses the same rows.
struct WorkRosterHistoryGatheringSink {
  WorkRosterHistoryGathering gathering;
  void reserve(std::size_t) {}
  bool take(const Row& row, const BlockColumnPositions& p, const std::optional<std::string_view>& siteName) {
    const auto values = workRosterHistoryValues(row, p, siteName);
    if (values) gathering.add(*values);
    return values.has_value();
  }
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
// windows' last days; on a last day cut at a time, merged on either side of
// it, the blocks across it kept one by one.
class WorkRosterWindowSink {
 public:
  static constexpr bool kIgnoresSiteNames = true;

  WorkRosterWindowSink(const std::vector<std::string>& wholeDays,
                       const std::vector<std::optional<std::int64_t>>& cutOffs) {
    wholeDays_.reserve(wholeDays.size());
    for (std::size_t i = 0; i < wholeDays.size(); ++i) {
      wholeDays_.emplace_back(wholeDays[i], i < cutOffs.size() ? cutOffs[i] : std::nullopt);
    }
    std::sort(wholeDays_.begin(), wholeDays_.end());
  }
  void reserve(std::size_t) {}
  // A row of the mix columns, read where it lies; refuses the rows
  // formBlockByPosition refuses.
  bool take(const Row& row, const BlockColumnPositions& p, const std::optional<std::string_view>&) {
    bool odd = false;
    const auto id = row.int64IfInteger(p.id, odd);
    const auto start = row.int64IfInteger(p.start, odd);
    const auto end = row.int64IfInteger(p.end, odd);
    const auto category = row.textViewIfText(p.category, odd);
    const auto activityType = row.textViewIfText(p.activityType, odd);
    const auto day = row.textViewIfText(p.day, odd);
    const auto workType = row.textViewIfText(p.workType, odd);
    const auto endedPulled = row.int64IfInteger(p.endedPulled, odd);
    const bool formed = row.textViewIfText(p.appName, odd) && row.textViewIfText(p.bundleID, odd);
    row.textViewIfText(p.entity, odd);
    row.int64IfInteger(p.thingID, odd);
    row.textViewIfText(p.terminalTool, odd);
    if (odd || !formed || !id || !start || !end || !category || !activityType || !day || !endedPulled ||
        (*endedPulled != 0 && *endedPulled != 1))
      return false;
    std::int64_t duration = 0;
    if (*end > *start && __builtin_sub_overflow(*end, *start, &duration)) duration = INT64_MAX;
    add(*id, *start, *end, duration, *day, *category, *activityType, workType);
    return true;
  }
  // The shared read's blocks, one at a time.
  Block& slot() { return scratch_; }
  void formed() {
    const Block& block = scratch_;
    if (!block.day) {
      blocks_.push_back(workRosterWindowBlock(block));
      return;
    }
    add(block.id, block.start, block.end, block.durationMs, *block.day, block.category, block.activityType,
        block.workType ? std::optional<std::string_view>(*block.workType) : std::nullopt);
  }
  std::vector<Block> take() { return std::move(blocks_); }
  // The blocks of a sink of later rows, merged on as its rows would have
  // been; the later sink is left empty, its memory freed.
  void absorb(WorkRosterWindowSink&& later) {
    for (Block& block : later.blocks_) {
      if (!block.day) {
        blocks_.push_back(std::move(block));
        continue;
      }
      add(block.id, block.start, block.end, block.durationMs, *block.day, block.category, block.activityType,
          block.workType ? std::optional<std::string_view>(*block.workType) : std::nullopt);
    }
    later.blocks_ = std::vector<Block>();
    later.groups_ = {};
  }

 private:
  void add(std::int64_t id, std::int64_t start, std::int64_t end, std::int64_t durationMs,
           std::string_view day, std::string_view category, std::string_view activityType,
           const std::optional<std::string_view>& workType) {
    const auto slim = [&] {
      Block block;
      block.id = id;
      block.start = start;
      block.end = end;
      block.durationMs = durationMs;
      block.day.emplace(day);
      block.category.assign(category);
      block.activityType.assign(activityType);
      if (workType) block.workType.emplace(*workType);
      return block;
    };
    key_.clear();
    const auto whole =
        std::lower_bound(wholeDays_.begin(), wholeDays_.end(), day,
                         [](const auto& entry, std::string_view d) { return entry.first < d; });
    if (whole != wholeDays_.end() && whole->first == day) {
      const std::optional<std::int64_t>& cutOff = whole->second;
      if (!cutOff || (start < *cutOff && end > *cutOff)) {
        blocks_.push_back(slim());
        return;
      }
      // Blocks that end by the cut count whole, those that start from it
      // not at all: each side merges apart (its key marked, where other
      // keys begin with a day).
      key_ += start >= *cutOff ? '\2' : '\1';
    }
    key_ += day;
    key_ += '\0';
    key_ += category;
    key_ += '\0';
    key_ += activityType;
    if (workType) {
      key_ += '\0';
      key_ += *workType;
    }
    const auto [group, created] = groups_.try_emplace(key_, blocks_.size());
    if (created) {
      blocks_.push_back(slim());
      return;
    }
    Block& merged = blocks_[group->second];
    merged.durationMs += durationMs;
    merged.start = std::min(merged.start, start);
    merged.end = std::max(merged.end, end);
  }

  std::vector<std::pair<std::string, std::optional<std::int64_t>>> wholeDays_;  // by day
  std::vector<Block> blocks_;
  std::unordered_map<std::string, std::size_t> groups_;
  std::string key_;
  Block scratch_;
};

}  // namespace

std::vector<Block> readWorkRosterWindowBlocks(Connection& db, std::string_view firstDay,
                                              std::string_view lastDay, std::vector<std::string> wholeDays,
                                              std::size_t rowsPerPart, SideReaderPool* sideReaders,
                                              const std::vector<std::optional<std::int64_t>>& cutOffs) {
  const WorkRosterBlockPlan plan = planWorkRosterBlocks(db, firstDay, lastDay);
  if (!plan.any) return {};
  auto sinks = readWorkRosterBlocksInParts(
      db, plan, WorkRosterStatementColumns::mixes, firstDay, lastDay, rowsPerPart,
      [&] { return WorkRosterWindowSink(wholeDays, cutOffs); }, kWorkRosterMostParts, sideReaders);
  if (!sinks) {
    // The shared read's blocks, merged the same way (or its error).
    WorkRosterWindowSink shared(wholeDays, cutOffs);
    for (const Block& block : DayBlockReads::fetchDays(db, firstDay, lastDay)) {
      shared.slot() = block;
      shared.formed();
    }
    return shared.take();
  }
  WorkRosterWindowSink& merged = sinks->front();
  for (std::size_t part = 1; part < sinks->size(); ++part) merged.absorb(std::move((*sinks)[part]));
  return merged.take();
}

struct WorkRosterWindowBlocksRead::State {
  Connection* db = nullptr;
  std::string firstDay;
  std::string lastDay;
  std::vector<std::string> wholeDays;
  std::vector<std::optional<std::int64_t>> cutOffs;
  std::size_t rowsPerPart = 0;
  SideReaderPool* sideReaders = nullptr;
  // The read on a connection of its own, when it runs beside the caller's.
  std::optional<std::vector<Block>> blocks;
  std::exception_ptr error;
  std::jthread reader;
  bool taken = false;
};

WorkRosterWindowBlocksRead::WorkRosterWindowBlocksRead(Connection& db, std::string firstDay,
                                                       std::string lastDay,
                                                       std::vector<std::string> wholeDays,
                                                       std::size_t rowsPerPart, SideReaderPool* sideReaders,
                                                       std::vector<std::optional<std::int64_t>> cutOffs)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.db = &db;
  s.firstDay = std::move(firstDay);
  s.lastDay = std::move(lastDay);
  s.wholeDays = std::move(wholeDays);
  s.cutOffs = std::move(cutOffs);
  s.rowsPerPart = rowsPerPart;
  s.sideReaders = sideReaders;
  const WorkRosterBlockPlan plan = planWorkRosterBlocks(db, s.firstDay, s.lastDay);
  const char* file = sqlite3_db_filename(db.handle(), "main");
  const bool inParts = plan.any && plan.path != WorkRosterBlockPath::startIndex && file != nullptr &&
                       *file != '\0' &&
                       static_cast<std::size_t>(plan.expected) / std::max<std::size_t>(rowsPerPart, 1) >= 2;
  if (!inParts) return;
  s.reader = std::jthread([&s, path = std::filesystem::path(file)] {
    try {
      const auto reader = leaseSideReader(s.sideReaders, path);
      s.blocks = readWorkRosterWindowBlocks(*reader, s.firstDay, s.lastDay, s.wholeDays, s.rowsPerPart,
                                            s.sideReaders, s.cutOffs);
    } catch (...) {
      s.error = std::current_exception();
    }
  });
}

WorkRosterWindowBlocksRead::~WorkRosterWindowBlocksRead() = default;

std::vector<Block> WorkRosterWindowBlocksRead::take() {
  State& s = *state_;
  s.taken = true;
  if (!s.reader.joinable()) {
    return readWorkRosterWindowBlocks(*s.db, s.firstDay, s.lastDay, std::move(s.wholeDays), s.rowsPerPart,
                                      s.sideReaders, s.cutOffs);
  }
  s.reader.join();
  if (s.error) std::rethrow_exception(s.error);
  return std::move(*s.blocks);
}

std::vector<Block> readWorkRosterBlocks(Connection& db, std::string_view firstDay, std::string_view lastDay,
                                        WorkRosterBlockColumns columns, std::size_t rowsPerPart) {
  auto blocks = readWorkRosterStoredBlocks(db, firstDay, lastDay, columns, rowsPerPart);
  // The shared read decodes such rows by name: it fails or skips them as
  // every other reader of blocks does.
  if (!blocks) return DayBlockReads::fetchDays(db, firstDay, lastDay);
  return std::move(*blocks);
}

std::optional<std::vector<Block>> readWorkRosterStoredBlocks(Connection& db, std::string_view firstDay,
                                                             std::string_view lastDay,
                                                             WorkRosterBlockColumns columns,
                                                             std::size_t rowsPerPart,
                                                             SideReaderPool* sideReaders) {
  const WorkRosterBlockPlan plan = planWorkRosterBlocks(db, firstDay, lastDay);
  if (!plan.any) return std::vector<Block>();
  auto lists = readWorkRosterBlocksInParts(
      db, plan, workRosterStatementColumns(columns), firstDay, lastDay, rowsPerPart,
      [] { return WorkRosterBlockList(); }, kWorkRosterMostParts, sideReaders);
  if (!lists) return std::nullopt;
  const bool inStartOrder = plan.path == WorkRosterBlockPath::startIndex;
  std::size_t total = 0;
  for (const WorkRosterBlockList& list : *lists) total += list.count;
  std::vector<Block> out;
  out.reserve(total);
  for (WorkRosterBlockList& list : *lists) list.moveTo(out);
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

WorkHistoryRows readWorkRosterHistoryRows(Connection& db, std::string_view firstDay, std::string_view lastDay,
                                          std::size_t rowsPerPart) {
  const WorkRosterBlockPlan plan = planWorkRosterBlocks(db, firstDay, lastDay);
  if (!plan.any) return WorkHistoryRows();
  auto sinks = readWorkRosterBlocksInParts(db, plan, WorkRosterStatementColumns::history, firstDay, lastDay,
                                           rowsPerPart, [] { return WorkRosterHistoryRowSink(); });
  if (!sinks) return WorkHistoryRows::of(DayBlockReads::fetchDays(db, firstDay, lastDay));
  WorkHistoryRows rows = std::move(sinks->front().rows);
  std::size_t total = 0;
  for (const WorkRosterHistoryRowSink& sink : *sinks) total += sink.rows.size();
  rows.reserve(total);  // one growth, not one per part
  for (std::size_t part = 1; part < sinks->size(); ++part) {
    rows.append((*sinks)[part].rows);
    (*sinks)[part].rows = WorkHistoryRows();
  }
  if (plan.path != WorkRosterBlockPath::startIndex) rows.sortByStart();
  return rows;
}

std::optional<std::vector<WorkRosterHistoryGathering>> gatherWorkRosterHistory(
    Connection& db, std::string_view firstDay, std::string_view lastDay,
    const StreamOwnershipSnapshot& ownership, const Calendar& calendar, std::size_t rowsPerPart) {
  const WorkRosterBlockPlan plan = planWorkRosterBlocks(db, firstDay, lastDay);
  // Thing ids are row ids of the things: the largest picks the tables.
  DenseThingIdScan scan;
  db.forEach("SELECT MAX(id) FROM things", {}, [&](const Row& row) {
    bool odd = false;
    if (const auto largest = row.int64IfInteger(0, odd)) scan.add(*largest);
  });
  const std::optional<std::int64_t> thingIdLimit = scan.limit(static_cast<std::size_t>(plan.expected));
  if (!plan.any) return std::vector<WorkRosterHistoryGathering>();
  // Two parts, whatever the cores: the gathering of each row is work of its
  // own beside the stepping, so two take two cores. Each part keeps figures
  // of its own (its texts, things and items) until the parts are finished
  // together, so every further part adds memory to the launch's peak, where
  // the read runs ahead of any page that waits for it (at a million blocks,
  // three parts on three cores held about 14 MB more than two; on two
  // cores, four parts about 20 MB more).
  const std::size_t mostParts = kWorkRosterGatheringParts;
  auto sinks = readWorkRosterBlocksInParts(
      db, plan, WorkRosterStatementColumns::history, firstDay, lastDay, rowsPerPart,
      [&] {
        return WorkRosterHistoryGatheringSink{WorkRosterHistoryGathering(ownership, calendar, thingIdLimit)};
      },
      mostParts);
  if (!sinks) return std::nullopt;
  std::vector<WorkRosterHistoryGathering> parts;
  parts.reserve(sinks->size());
  for (WorkRosterHistoryGatheringSink& sink : *sinks) parts.push_back(std::move(sink.gathering));
  return parts;
}

void completeWorkRosterDayBlocks(Connection& db, std::vector<Block>& blocks, std::string_view day) {
  completeWorkRosterDayBlocks(blocks, day, [&] { return DayBlockReads::fetchDay(db, day); });
}

void completeWorkRosterDayBlocks(std::vector<Block>& blocks, std::string_view day,
                                 const std::function<std::vector<Block>()>& wholeDayBlocks) {
  const auto onDay = [day](const Block& block) { return block.day && *block.day == day; };
  if (std::none_of(blocks.begin(), blocks.end(), onDay)) return;
  // The whole blocks found through their positions ordered by id (the
  // first of an id, should two share one): the day is not held twice, as a
  // list and as a map of it.
  std::vector<Block> whole = wholeDayBlocks();
  std::vector<std::uint32_t> byID(whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) byID[i] = static_cast<std::uint32_t>(i);
  std::sort(byID.begin(), byID.end(), [&](std::uint32_t a, std::uint32_t b) {
    return whole[a].id != whole[b].id ? whole[a].id < whole[b].id : a < b;
  });
  for (Block& block : blocks) {
    if (!onDay(block)) continue;
    const auto found = std::lower_bound(byID.begin(), byID.end(), block.id,
                                        [&](std::uint32_t at, std::int64_t id) { return whole[at].id < id; });
    if (found != byID.end() && whole[*found].id == block.id) block = std::move(whole[*found]);
  }
}

namespace {

// Past one wanted thing in this many ids, a lookup of each beats a pass
// over the span.
constexpr std::uint64_t kWorkRosterLabelLookupShare = 4;

std::map<std::int64_t, std::string> readWorkRosterThingLabelsOf(Connection& db,
                                                                std::vector<std::int64_t> things) {
  std::sort(things.begin(), things.end());
  things.erase(std::unique(things.begin(), things.end()), things.end());
  std::map<std::int64_t, std::string> labels;
  if (things.empty()) return labels;
  const auto keep = [&](const Row& row) {
    bool odd = false;
    const auto thing = row.int64IfInteger(0, odd);
    if (!thing) return;
    odd = false;
    if (const auto label = row.textViewIfText(1, odd)) {
      labels.insert_or_assign(labels.end(), *thing, std::string(*label));
    }
  };
  // Few things of a long span of ids: each looked up by its id, the list
  // handed over as one JSON array.
  const auto span = static_cast<std::uint64_t>(things.back()) - static_cast<std::uint64_t>(things.front());
  if (things.size() * kWorkRosterLabelLookupShare < span) {
    std::string list = "[";
    for (const std::int64_t thing : things) {
      if (list.size() > 1) list += ',';
      list += std::to_string(thing);
    }
    list += ']';
    db.forEach(
        "SELECT t.id, t.label FROM json_each(?) AS wanted CROSS JOIN things AS t ON t.id = wanted.value\n"
        "ORDER BY wanted.key",
        sqlArguments(list), keep);
    return labels;
  }
  // Both lists ascend: each wanted thing is met once, in order.
  auto wanted = things.begin();
  db.forEach("SELECT id, label FROM things WHERE id >= ? AND id <= ? ORDER BY id",
             sqlArguments(things.front(), things.back()), [&](const Row& row) {
               bool odd = false;
               const auto thing = row.int64IfInteger(0, odd);
               if (!thing) return;
               wanted = std::lower_bound(wanted, things.end(), *thing);
               if (wanted == things.end() || *wanted != *thing) return;
               odd = false;
               if (const auto label = row.textViewIfText(1, odd)) {
                 labels.insert_or_assign(labels.end(), *thing, std::string(*label));
               }
             });
  return labels;
}

}  // namespace

std::vector<std::int64_t> workRosterBlockThings(const std::vector<Block>& blocks) {
  std::vector<std::int64_t> things;
  for (const Block& block : blocks) {
    if (block.thingID && (things.empty() || things.back() != *block.thingID))
      things.push_back(*block.thingID);
  }
  return things;
}

std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db,
                                                              const std::vector<Block>& blocks) {
  return readWorkRosterThingLabelsOf(db, workRosterBlockThings(blocks));
}

std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db,
                                                              std::vector<std::int64_t> things) {
  return readWorkRosterThingLabelsOf(db, std::move(things));
}

namespace {

std::vector<std::int64_t> workRosterRowThings(const WorkHistoryRows& rows) {
  std::vector<std::int64_t> things;
  for (const WorkHistoryRow& row : rows.rows()) {
    if (row.hasThing && (things.empty() || things.back() != row.thingID)) things.push_back(row.thingID);
  }
  return things;
}

}  // namespace

std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db, const WorkHistoryRows& rows) {
  return readWorkRosterThingLabelsOf(db, workRosterRowThings(rows));
}

struct WorkRosterThingLabelsRead::State {
  Connection* db = nullptr;
  // Every thing's label by ascending id, read on a connection of its own.
  std::vector<std::pair<std::int64_t, std::string>> every;
  std::exception_ptr error;
  std::jthread reader;
};

WorkRosterThingLabelsRead::WorkRosterThingLabelsRead(Connection& db) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.db = &db;
  const char* file = sqlite3_db_filename(db.handle(), "main");
  if (file == nullptr || *file == '\0') return;
  s.reader = std::jthread([&s, path = std::filesystem::path(file)] {
    try {
      const auto reader = openSideReader(path);
      reader->forEach("SELECT id, label FROM things ORDER BY id", {}, [&](const Row& row) {
        bool odd = false;
        const auto thing = row.int64IfInteger(0, odd);
        if (!thing) return;
        odd = false;
        if (const auto label = row.textViewIfText(1, odd)) s.every.emplace_back(*thing, std::string(*label));
      });
    } catch (...) {
      s.error = std::current_exception();
    }
  });
}

WorkRosterThingLabelsRead::~WorkRosterThingLabelsRead() = default;

std::map<std::int64_t, std::string> WorkRosterThingLabelsRead::take(const WorkHistoryRows& rows) {
  return take(workRosterRowThings(rows));
}

std::map<std::int64_t, std::string> WorkRosterThingLabelsRead::take(std::vector<std::int64_t> things) {
  State& s = *state_;
  if (!s.reader.joinable()) return readWorkRosterThingLabelsOf(*s.db, std::move(things));
  std::sort(things.begin(), things.end());
  things.erase(std::unique(things.begin(), things.end()), things.end());
  s.reader.join();
  if (s.error) std::rethrow_exception(s.error);
  // Both lists ascend: each wanted thing is met once, in order.
  std::map<std::int64_t, std::string> labels;
  auto wanted = things.begin();
  for (auto& [thing, label] : s.every) {
    wanted = std::lower_bound(wanted, things.end(), thing);
    if (wanted == things.end()) break;
    if (*wanted == thing) labels.insert_or_assign(labels.end(), thing, std::move(label));
  }
  s.every = {};
  return labels;
}

}  // namespace orlune
