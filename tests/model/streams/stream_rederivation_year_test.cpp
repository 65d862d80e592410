#include <gtest/gtest.h>

#include <memory>

#include "base/calendar.h"
#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/stream_rederivation.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// A re-derivation of a few days of a heavy user's linked history, through the
// real day rollups and task groups; a second one (the marker reset) finds the
// same model.
TEST(StreamRederivationYearTest, RederivesALinkedHistoryAndAgainToTheSameModel) {
  testing::YearHistoryCopy year(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(year.path());
  const auto calendar = testing::yearHistoryCalendar();
  const std::int64_t now =
      static_cast<std::int64_t>(calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);
  testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });
  ASSERT_TRUE(wiring.linker.relinkIfInputsChanged());

  NoHoldAttainmentDayUpdater holds;
  Logger logger(std::make_shared<MemoryLogBackend>());
  StreamRederivation rederivation(
      *queue, calendar, 2, [now] { return now; }, [] { return false; },
      {wiring.linker, wiring.rollups, holds, wiring.merges, logger});
  const auto count = [&](const std::string& sql) {
    return queue->read([&](Connection& c) { return c.queryInt64(sql).value_or(-1); });
  };
  const auto model = [&] {
    return queue->read([&](Connection& c) {
      return c
          .queryText(
              "SELECT group_concat(anchor_key || ':' || n, ' ') FROM (SELECT anchor_key, "
              "(SELECT COUNT(*) FROM stream_membership m WHERE m.stream_id = s.id) AS n FROM streams s "
              "ORDER BY anchor_key)")
          .value_or("");
    });
  };

  ASSERT_TRUE(rederivation.rederiveIfNeeded());
  EXPECT_GT(count("SELECT COUNT(*) FROM streams"), 0);
  EXPECT_GT(count("SELECT COUNT(*) FROM stream_membership"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM hold_attainment WHERE intended_stream_id IS NOT NULL AND "
                  "intended_stream_id NOT IN (SELECT id FROM streams)"),
            0);
  const auto fingerprint =
      queue->read([](Connection& c) { return StreamLinker::loadInputs(c).fingerprint(); });
  EXPECT_EQ(queue->read([](Connection& c) {
    return c.queryText("SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'");
  }),
            fingerprint);
  EXPECT_FALSE(wiring.linker.relinkIfInputsChanged());

  // The fixture's repositories carried plain slugs before, which are still
  // live and now also map to repository anchors: pins naming them are set
  // aside by the first run and count again in the next; from then on a run
  // finds the same model.
  const auto pins = [&] {
    return queue->read([](Connection& c) {
      return c
          .queryText(
              "SELECT group_concat(id || ':' || payload, ' ') FROM pins WHERE kind IN ('merge', 'split', "
              "'unlink')")
          .value_or("");
    });
  };
  const auto rederiveAgain = [&] {
    queue->write([](Connection& c) { c.run("DELETE FROM meta WHERE key = 'streamModelRederived'"); });
    ASSERT_TRUE(rederivation.rederiveIfNeeded());
  };
  EXPECT_GT(count("SELECT COUNT(*) FROM pins WHERE json_extract(payload, '$.quarantined') = 'true'"), 0);
  rederiveAgain();
  EXPECT_EQ(count("SELECT COUNT(*) FROM pins WHERE json_extract(payload, '$.quarantined') = 'true'"), 0);
  const auto second = model();
  const auto secondPins = pins();
  rederiveAgain();
  EXPECT_EQ(model(), second);
  EXPECT_EQ(pins(), secondPins);
}

}  // namespace
}  // namespace orlune
