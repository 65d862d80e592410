#include "database/writes/sanitizing_link_cleaner.h"

#include <gtest/gtest.h>

#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "test_database.h"

namespace orlune::testing {
namespace {

// The captured-block write with the cleaner the application uses: nested
// credentials, percent-encoded ones and hostless text are what the test
// stand-in does not know.
TEST(SanitizingLinkCleanerTest, CapturedBlocksAreStoredWithTheThingsAreasCleaning) {
  TestDatabase db;
  SanitizingLinkCleaner links;
  const std::int64_t noon = utcMs(2024, 6, 10, 12);
  const CapturedBlockContext context{links, Calendar::utc()};
  BlockRow row;
  row.start = noon;
  row.end = noon + 5'000;
  row.appName = "Browser";
  row.bundleID = "org.example.browser";
  row.category = "Work";
  row.activityType = "app";
  row.day = "capture-day";
  row.url = "https://ann:secret@example.com/?next=https%3A%2F%2Fu%3Ap%40evil.com%2Fx";
  row.windowTitle = "Sign in https://example.com/?next=https://u:p@evil.com/x?y=1 — Browser";
  row.entity = "file:///tmp/x";
  const auto outcome = recordCapturedBlock(db.queue(), row, std::nullopt, context);
  ASSERT_TRUE(outcome.result.inserted);

  const auto stored = db.queue().read([](Connection& c) {
    return *c.fetchOne<BlockRow>("SELECT * FROM blocks", {},
                                 [](const Row& r) { return BlockRow::decode(r); });
  });
  EXPECT_EQ(stored.url, "https://example.com?next=https://evil.com/x");
  EXPECT_EQ(stored.windowTitle, "Sign in https://example.com?next=https://evil.com/x?y=1 — Browser");
  EXPECT_EQ(links.sanitizedURL("file:///tmp/x"), std::nullopt);  // no host: no address
}

}  // namespace
}  // namespace orlune::testing
