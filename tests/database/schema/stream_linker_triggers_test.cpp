#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "migration_fixture.h"

namespace orlune::testing {
namespace {

constexpr const char* kRows = R"sql(
INSERT INTO blocks (id, start_ts, end_ts, app_name, bundle_id, category, activity_type, day, window_title)
  VALUES (1, 1000, 5000, 'Editor', 'org.example.editor', 'Work', 'app', '2024-06-10', 'notes.txt');
INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'doc:notes', 'notes', 'doc');
INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES (1, 10, '2024-06-10', 'doc:a', 'doc:b');
INSERT INTO pins (id, kind, payload, created_ts) VALUES (1, 'rename', '{}', 1), (2, 'merge', '{}', 1);
INSERT INTO site_identity (domain, name, updated_at) VALUES ('named.example', 'Named', 1);
INSERT INTO site_identity (domain, updated_at) VALUES ('bare.example', 1);
DELETE FROM meta WHERE key = 'streamLinkerInputsDirty';
)sql";

struct TriggerCase {
  const char* change;
  bool marksDirty;
};

class StreamLinkerTriggers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new MigrationFixture();
    db_->migrate();
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  static MigrationFixture* db_;
};
MigrationFixture* StreamLinkerTriggers::db_ = nullptr;

TEST_F(StreamLinkerTriggers, MarkInputsDirtyOnlyWhenAWatchedValueChanges) {
  const TriggerCase cases[] = {
      // blocks
      {"UPDATE blocks SET window_title = 'other', url = 'https://a.example', category = 'Personal'", false},
      {"UPDATE blocks SET work_type = 'Writing', typing_seconds = 5", false},
      {"UPDATE blocks SET thing_id = 1", true},
      {"UPDATE blocks SET start_ts = 1001", true},
      {"UPDATE blocks SET end_ts = 6000", true},
      {"UPDATE blocks SET app_name = 'Writer'", true},
      {"UPDATE blocks SET bundle_id = 'org.example.writer'", true},
      {"UPDATE blocks SET day = '2024-06-11'", true},
      {"UPDATE blocks SET site_domain = 'named.example'", true},
      {"UPDATE blocks SET start_ts = 1000, end_ts = 5000, thing_id = NULL", false},  // same values again
      {"INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day)"
       " VALUES (6000, 7000, 'A', 'a', 'Work', 'app', '2024-06-10')",
       false},
      {"DELETE FROM blocks", false},
      // things
      {"UPDATE things SET label = 'Notes'", true},
      {"UPDATE things SET anchors = '[\"a\"]'", true},
      {"UPDATE things SET project_root = '/src'", true},
      {"UPDATE things SET identity_key = 'doc:other'", true},
      {"UPDATE things SET kind = 'page'", true},
      {"UPDATE things SET label = 'notes'", false},
      {"INSERT INTO things (identity_key, label, kind) VALUES ('doc:new', 'new', 'doc')", false},
      {"DELETE FROM things", false},
      // copy edges
      {"UPDATE copy_edges SET to_key = 'doc:c'", true},
      {"UPDATE copy_edges SET ts = 11", true},
      {"UPDATE copy_edges SET from_key = 'doc:a'", false},
      {"INSERT INTO copy_edges (ts, day, from_key, to_key) VALUES (1, '2024-06-10', 'x', 'y')", false},
      {"DELETE FROM copy_edges", false},
      // pins: the old or the new kind must be a topology kind, and something must change
      {"UPDATE pins SET kind = 'unlink' WHERE id = 1", true},
      {"UPDATE pins SET kind = 'split' WHERE id = 1", true},
      {"UPDATE pins SET payload = '{\"name\":\"x\"}' WHERE id = 1", false},
      {"UPDATE pins SET created_ts = 2 WHERE id = 2", false},
      {"UPDATE pins SET payload = '{\"into\":\"3\"}' WHERE id = 2", true},
      {"UPDATE pins SET kind = 'summary' WHERE id = 2", true},
      {"UPDATE pins SET kind = 'merge' WHERE id = 2", false},
      {"INSERT INTO pins (kind, payload, created_ts) VALUES ('merge', '{}', 1)", false},
      // site identity
      {"INSERT INTO site_identity (domain, updated_at) VALUES ('new.example', 1)", false},
      {"INSERT INTO site_identity (domain, name, updated_at) VALUES ('new.example', 'New', 1)", true},
      {"UPDATE site_identity SET name = 'Bare' WHERE domain = 'bare.example'", true},
      {"UPDATE site_identity SET name = NULL WHERE domain = 'named.example'", true},
      {"UPDATE site_identity SET domain = 'renamed.example' WHERE domain = 'bare.example'", true},
      {"UPDATE site_identity SET icon_path = '/icon.png', category = 'Work', resolved = 1", false},
      {"DELETE FROM site_identity WHERE domain = 'bare.example'", false},
      {"DELETE FROM site_identity WHERE domain = 'named.example'", true},
  };
  for (const TriggerCase& item : cases) {
    SCOPED_TRACE(item.change);
    inRolledBackWrite(db_->queue(), [&](Connection& c) {
      c.execute(kRows);
      c.execute(item.change);
      const auto value = c.queryText("SELECT value FROM meta WHERE key = 'streamLinkerInputsDirty'");
      if (item.marksDirty) {
        EXPECT_EQ(value, "1");
      } else {
        EXPECT_EQ(value, std::nullopt);
      }
    });
  }
}

TEST_F(StreamLinkerTriggers, LeaveAnExistingMarkerAsItIs) {
  inRolledBackWrite(db_->queue(), [](Connection& c) {
    c.execute(kRows);
    c.execute("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '0')");
    EXPECT_NO_THROW(c.execute("UPDATE things SET label = 'Notes'"));
    EXPECT_EQ(c.queryText("SELECT value FROM meta WHERE key = 'streamLinkerInputsDirty'"), "0");
  });
}

TEST_F(StreamLinkerTriggers, UpsertsOfWatchedTablesSucceedWhileTheMarkerExists) {
  // An upsert's conflict handling carries into the triggers it fires; the
  // marker insert must not turn into a UNIQUE failure on meta.key.
  inRolledBackWrite(db_->queue(), [](Connection& c) {
    c.execute(kRows);
    c.execute("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')");
    for (int i = 0; i < 2; ++i) {
      c.runWith(
          "INSERT INTO things (identity_key, label, kind) VALUES ('doc:notes', ?, 'doc') "
          "ON CONFLICT(identity_key) DO UPDATE SET label = excluded.label",
          "label " + std::to_string(i));
      c.runWith(
          "INSERT INTO site_identity (domain, name, updated_at) VALUES ('named.example', ?, 2) "
          "ON CONFLICT(domain) DO UPDATE SET name = excluded.name",
          "Name " + std::to_string(i));
    }
    EXPECT_EQ(c.queryText("SELECT value FROM meta WHERE key = 'streamLinkerInputsDirty'"),
              std::optional<std::string>("1"));
  });
}

}  // namespace
}  // namespace orlune::testing
