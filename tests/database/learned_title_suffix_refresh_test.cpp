#include "database/learned_title_suffix_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

constexpr std::int64_t kNow = 1'750'000'000'000;
constexpr std::int64_t kDay = 86'400'000;

class LearnedTitleSuffixRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    queue = DatabaseQueue::open(dir / "journal.db");
    NoMigrationRepairs none;
    orluneMigrator(MigrationContext{&none, [] { return kNow; }, [] { return Calendar::utc(); }})
        .migrate(*queue);
  }
  void addBlock(std::int64_t start, const std::string& bundle, const std::string& title) {
    queue->write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, activity_type, "
          "day)"
          " VALUES (?, ?, 'App', ?, ?, 'Other', 'app', '2025-06-15')",
          start, start + 60'000, bundle, title);
    });
  }
  std::vector<std::pair<std::string, std::string>> stored() {
    return queue->read([](Connection& c) {
      return c.fetchAll<std::pair<std::string, std::string>>(
          "SELECT bundle_id, suffix FROM learned_title_suffixes ORDER BY bundle_id", {}, [](const Row& r) {
            return std::pair{r.text("bundle_id"), r.text("suffix")};
          });
    });
  }

  testing::TempDir dir;
  std::unique_ptr<DatabaseQueue> queue;
};

TEST_F(LearnedTitleSuffixRefreshTest, LearnsFromTheLastThreeWeeksAndRebuildsTheTable) {
  for (int i = 0; i < 6; ++i)
    addBlock(kNow - kDay * i, "org.example.wiki", "Page " + std::to_string(i) + " - Wiki");
  // Older than 21 days: these would teach another suffix.
  for (int i = 0; i < 6; ++i)
    addBlock(kNow - 30 * kDay - i, "org.example.old", "Old " + std::to_string(i) + " | Old");
  queue->write([](Connection& c) {
    c.execute(
        "INSERT INTO learned_title_suffixes (bundle_id, suffix, updated_at) VALUES ('gone', ' - Gone', 1)");
  });

  refreshLearnedTitleSuffixes(*queue, kNow);
  EXPECT_EQ(stored(), (std::vector<std::pair<std::string, std::string>>{{"org.example.wiki", " - Wiki"}}));
  EXPECT_EQ(queue->read(
                [](Connection& c) { return c.queryInt64("SELECT updated_at FROM learned_title_suffixes"); }),
            kNow);
}

TEST_F(LearnedTitleSuffixRefreshTest, TitlesReadOnAReaderConnectionTeachTheSameSuffixes) {
  auto readers = ReadConnectionPool::open(dir / "journal.db", 1);
  for (int i = 0; i < 6; ++i)
    addBlock(kNow - kDay * i, "org.example.wiki", "Page " + std::to_string(i) + " - Wiki");
  refreshLearnedTitleSuffixes(*readers, *queue, kNow);
  EXPECT_EQ(stored(), (std::vector<std::pair<std::string, std::string>>{{"org.example.wiki", " - Wiki"}}));

  // Titles committed after the reader's last read are seen by the next
  // refresh, which replaces the table.
  for (int i = 0; i < 6; ++i)
    addBlock(kNow - kDay * i, "org.example.mail", "Inbox " + std::to_string(i) + " | Mail");
  queue->write([](Connection& c) { c.execute("DELETE FROM blocks WHERE bundle_id = 'org.example.wiki'"); });
  refreshLearnedTitleSuffixes(*readers, *queue, kNow + 1);
  EXPECT_EQ(stored(), (std::vector<std::pair<std::string, std::string>>{{"org.example.mail", " | Mail"}}));
}

TEST_F(LearnedTitleSuffixRefreshTest, AFailedWriteKeepsThePreviousRows) {
  for (int i = 0; i < 6; ++i) addBlock(kNow - i, "org.example.wiki", "Page " + std::to_string(i) + " - Wiki");
  queue->write([](Connection& c) {
    c.execute(
        "INSERT INTO learned_title_suffixes (bundle_id, suffix, updated_at) VALUES ('kept', ' - Kept', 1)");
  });
  // The delete succeeds, then the first insert fails.
  queue->write([](Connection& c) {
    c.execute(
        "CREATE TRIGGER refuse_suffix BEFORE INSERT ON learned_title_suffixes "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  });
  EXPECT_THROW(refreshLearnedTitleSuffixes(*queue, kNow), SqlError);
  EXPECT_EQ(stored(), (std::vector<std::pair<std::string, std::string>>{{"kept", " - Kept"}}));
}

}  // namespace
}  // namespace orlune
