#include "stores/work_roster_stream_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/sql/database_queue.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_summary.h"
#include "stores/work_roster_block_reads.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// A linked year: over ranges of a day to the whole year, the roster's
// streams with totals summed from the read blocks are the ones the
// database sums.
TEST(WorkRosterStreamTotals, GivesTheDatabasesTotalsOfALinkedYear) {
  testing::YearHistoryCopy year(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(year.path());
  const auto calendar = testing::yearHistoryCalendar();
  const std::int64_t now =
      static_cast<std::int64_t>(calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);
  testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });
  ASSERT_TRUE(wiring.linker.relinkIfInputsChanged());
  const std::string first = year.summary().firstDay;
  const std::string last = year.summary().lastDay;
  queue->read([&](Connection& c) {
    const StreamOwnershipSnapshot ownership = StreamOwnershipSnapshot::load(c);
    const std::vector<std::pair<std::string, std::string>> ranges = {
        {last, last}, {first, first}, {first, last}, {"0000-01-01", last}, {"1990-01-01", "1990-01-02"}};
    for (const auto& [from, to] : ranges) {
      const auto blocks = readWorkRosterStoredBlocks(c, from, to, WorkRosterBlockColumns::items);
      ASSERT_TRUE(blocks) << from;
      const auto totals = workRosterStreamTotals(*blocks, ownership);
      ASSERT_TRUE(totals) << from;
      const auto summed = StreamSummary::fetchWithTotals(c, *totals);
      EXPECT_EQ(summed, StreamSummary::fetchWithTotals(c, from, to, ownership)) << from << " " << to;
      if (from != "1990-01-01") {
        EXPECT_FALSE(summed.empty()) << from;
      }
    }
  });
}

// Lengths whose sums could saturate, where the database's sum depends on
// the order of its rows, give no totals; blocks without a thing or an
// owner count for nothing, and a reversed block subtracts.
TEST(WorkRosterStreamTotals, SumsOnlyWhatNoOrderCanChange) {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  candidates[1] = {StreamOwnershipSnapshot::Candidate{10}};
  candidates[2] = {StreamOwnershipSnapshot::Candidate{20}};
  const StreamOwnershipSnapshot ownership(std::move(candidates), {}, {}, {});
  const auto block = [](std::optional<std::int64_t> thing, std::int64_t start, std::int64_t end) {
    Block b;
    b.thingID = thing;
    b.start = start;
    b.end = end;
    return b;
  };
  const auto summed = workRosterStreamTotals(
      {block(1, 0, 100), block(2, 50, 60), block(1, 500, 450), block(std::nullopt, 0, 1000), block(3, 0, 9)},
      ownership);
  ASSERT_TRUE(summed);
  EXPECT_EQ(*summed, (std::unordered_map<std::int64_t, std::int64_t>{{10, 50}, {20, 10}}));

  struct Case {
    const char* name;
    std::vector<Block> blocks;
  };
  const std::vector<Case> cases = {
      {"a length past the integer", {block(1, INT64_MIN, 10)}},
      {"a sum past the integer", {block(1, 0, INT64_MAX - 5), block(1, 0, 10)}},
      {"a sum that only passes it midway", {block(1, 0, INT64_MAX - 5), block(1, 10, 0), block(1, 0, 10)}},
  };
  for (const Case& c : cases) EXPECT_FALSE(workRosterStreamTotals(c.blocks, ownership)) << c.name;
}

}  // namespace
}  // namespace orlune
