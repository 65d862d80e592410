#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/block.h"
#include "model/work/work_history_rows.h"
#include "model/work/work_roster_history_gathering.h"

namespace orlune {

class Calendar;
class Connection;
class SideReaderPool;
class StreamOwnershipSnapshot;

// Which of a block's values the Work pages' read model needs.
enum class WorkRosterBlockColumns {
  // Everything the card facts, item activity, icons, metrics and the
  // whole-history days read: times, day, thing, application, site, URL,
  // entity, category, activity and work type, terminal agent.
  items,
  // The same without the URL: what the comparison windows' mixes read.
  mixes,
};

// The blocks of the days from first to last, both included, ordered by
// start, then end, then id, each formed as the shared day reads form it
// (its site's name as its application name) but with only the values
// `columns` names: window title, paths, engagement and terminal program are
// left empty, and so is the URL for `mixes`.
//
// The rows are found through the per-day totals and one index probe at
// each end of every day: where the days' rows lie together in storage (as
// recording appends them) one pass over their span of ids, else where they
// are most of the table one pass over it, both sorted here, else the start
// index in order between the earliest and latest start of those days.
// A row that only the full decode reads as it should (a value of another
// storage class) sends the whole read through the shared day read, with its
// errors. Throws the database error.
// Many rows are read in parts side by side, as readWorkRosterHistoryRows
// reads them.
inline constexpr std::size_t kWorkRosterBlockRowsPerPart = 8'000;
std::vector<Block> readWorkRosterBlocks(Connection& db, std::string_view firstDay, std::string_view lastDay,
                                        WorkRosterBlockColumns columns,
                                        std::size_t rowsPerPart = kWorkRosterBlockRowsPerPart);
// The same read without the shared day read: none when a row needs it.
// Blocks it gives hold every row of the days as stored (each row's thing
// id, start and end integers), so that figures the database would sum from
// those rows can be summed from them. The parts read beside the caller's
// lease their connections from `sideReaders` when given.
std::optional<std::vector<Block>> readWorkRosterStoredBlocks(
    Connection& db, std::string_view firstDay, std::string_view lastDay, WorkRosterBlockColumns columns,
    std::size_t rowsPerPart = kWorkRosterBlockRowsPerPart, SideReaderPool* sideReaders = nullptr);

// The blocks of the same days (with every value `items` names) in the
// narrow form the whole-history figures read, ordered the same way: no
// block is formed as a whole. Days whose rows lie together in storage are
// read in parts of about `rowsPerPart` rows (at most four) side by side,
// each part on a read-only connection of its own to the same file: call it
// only inside a read that keeps writers out (DatabaseQueue::read). Throws
// the database error.
inline constexpr std::size_t kWorkRosterHistoryRowsPerPart = 150'000;
WorkHistoryRows readWorkRosterHistoryRows(Connection& db, std::string_view firstDay, std::string_view lastDay,
                                          std::size_t rowsPerPart = kWorkRosterHistoryRowsPerPart);

// The same blocks gathered into the whole-history figures as they are read
// (see WorkRosterHistoryGathering), none of them kept: read in parts as
// readWorkRosterHistoryRows reads them, on up to one connection per core
// (at least four, at most eight), each part gathered apart; the parts, to
// be finished together. None when a row needs the shared read. Throws the
// database error.
inline constexpr std::size_t kWorkRosterHistoryGatheringRowsPerPart = 100'000;
std::optional<std::vector<WorkRosterHistoryGathering>> gatherWorkRosterHistory(
    Connection& db, std::string_view firstDay, std::string_view lastDay,
    const StreamOwnershipSnapshot& ownership, const Calendar& calendar,
    std::size_t rowsPerPart = kWorkRosterHistoryGatheringRowsPerPart);

// The blocks of the comparison windows' days [firstDay, lastDay] as the
// windows' figures read them (time, day, category and work type): those of
// the days in `wholeDays` (the windows' last days, which may be cut at a
// time of day) one by one, those of every other day merged into one block
// per day, category, work type and activity type, with their summed time,
// earliest start and latest end. Each stands in the list for the first
// block of its kind, ordered as readWorkRosterBlocks orders them; a
// million blocks thus take a few thousand values. A day of `wholeDays` with
// a time in `cutOffs` (at the same position) is cut there: its blocks that
// end by then are merged as other days' are, those that start from then on
// merged apart, and only those across it kept one by one.
// Throws the database error.
// Many rows are read in parts side by side, as readWorkRosterHistoryRows
// reads them.
inline constexpr std::size_t kWorkRosterWindowRowsPerPart = 10'000;
std::vector<Block> readWorkRosterWindowBlocks(Connection& db, std::string_view firstDay,
                                              std::string_view lastDay, std::vector<std::string> wholeDays,
                                              std::size_t rowsPerPart = kWorkRosterWindowRowsPerPart,
                                              SideReaderPool* sideReaders = nullptr,
                                              const std::vector<std::optional<std::int64_t>>& cutOffs = {});

// readWorkRosterWindowBlocks begun at once and finished by take(). When its
// rows are many enough to be read in parts (more than twice `rowsPerPart`,
// from a file), it runs meanwhile on a read-only connection of its own to
// the same file, beside the caller's further reads on `db`: start it only
// inside a read that keeps writers out (DatabaseQueue::read). Otherwise
// take() reads on `db`, which must then still be open. Throws the database
// error of the plan here, that of the read from take(). Its connections
// are leased from `sideReaders` when given.
class WorkRosterWindowBlocksRead {
 public:
  WorkRosterWindowBlocksRead(Connection& db, std::string firstDay, std::string lastDay,
                             std::vector<std::string> wholeDays,
                             std::size_t rowsPerPart = kWorkRosterWindowRowsPerPart,
                             SideReaderPool* sideReaders = nullptr,
                             std::vector<std::optional<std::int64_t>> cutOffs = {});
  ~WorkRosterWindowBlocksRead();
  WorkRosterWindowBlocksRead(const WorkRosterWindowBlocksRead&) = delete;
  WorkRosterWindowBlocksRead& operator=(const WorkRosterWindowBlocksRead&) = delete;

  // Once.
  std::vector<Block> take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Gives the blocks of one day every value the shared day read forms, in
// place: the figures that keep today's blocks whole (to redraw today's map
// as time passes) then hold the same blocks as with the shared read. Throws
// the database error.
void completeWorkRosterDayBlocks(Connection& db, std::vector<Block>& blocks, std::string_view day);
// The same with the day's blocks as the shared day read gives them from
// `wholeDayBlocks`, asked only when one of the blocks is of that day. Throws
// what it throws.
void completeWorkRosterDayBlocks(std::vector<Block>& blocks, std::string_view day,
                                 const std::function<std::vector<Block>()>& wholeDayBlocks);

// The labels of the things the blocks name (things with an integer id and
// a text label): the map StreamRoster::thingLabelsInRange gives for the
// blocks' days (when they are every block of those days) without a distinct
// scan of every block's thing: one pass over the things table between the
// smallest and largest id when the things are most of it (a read spanning
// most of the history), else a lookup of each thing. Throws the database
// error.
std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db,
                                                              const std::vector<Block>& blocks);
std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db, const WorkHistoryRows& rows);
// The same for the things of workRosterBlockThings.
std::map<std::int64_t, std::string> readWorkRosterThingLabels(Connection& db,
                                                              std::vector<std::int64_t> things);
// The things the blocks name, each run of blocks of one thing adding it once.
std::vector<std::int64_t> workRosterBlockThings(const std::vector<Block>& blocks);

// The labels of readWorkRosterThingLabels for rows still to be read, begun
// at once: from a file, every thing's label is read meanwhile on a
// read-only connection of its own (start it only inside a read that keeps
// writers out, DatabaseQueue::read) and take() keeps those of the rows'
// things; otherwise take() reads them on `db`. Throws the database error
// from take().
class WorkRosterThingLabelsRead {
 public:
  explicit WorkRosterThingLabelsRead(Connection& db);
  ~WorkRosterThingLabelsRead();
  WorkRosterThingLabelsRead(const WorkRosterThingLabelsRead&) = delete;
  WorkRosterThingLabelsRead& operator=(const WorkRosterThingLabelsRead&) = delete;

  // Once, with the rows or with the things whose labels are wanted.
  std::map<std::int64_t, std::string> take(const WorkHistoryRows& rows);
  std::map<std::int64_t, std::string> take(std::vector<std::int64_t> things);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orlune
