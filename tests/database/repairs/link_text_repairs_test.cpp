#include "database/repairs/link_text_repairs.h"

#include <gtest/gtest.h>

#include "database/repairs/repair_fixture.h"
#include "database/sql/connection.h"

namespace orlune::testing {
namespace {

const std::vector<std::string> kTables = {"blocks", "things", "stream_membership", "copy_edges"};

std::string blockInsert(int id, const std::string& title, const std::string& entity) {
  return "INSERT INTO blocks (id, start_ts, end_ts, app_name, bundle_id, window_title, entity, category, "
         "activity_type, day, thing_id) VALUES (" +
         std::to_string(id) + ", " + std::to_string(id * 10000) + ", " + std::to_string(id * 10000 + 5000) +
         ", 'App', 'com.example.app', " + title + ", " + entity + ", 'Other', 'other', '2024-06-01', NULL);";
}

// Rows written before links were scrubbed: credentials in titles, keys,
// labels and copy-edge keys; two things whose keys become one; a thing whose
// key becomes that of an existing thing.
constexpr const char* kUnscrubbedRows = R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES
  (1, 'link:https://ann:pw@h.com/a', 'A label', 'web_page'),
  (2, 'link:https://bob:pw@h.com//a', 'B https://bob:pw@h.com/a', 'web_page'),
  (3, 'link:https://k.com/z', 'C label', 'document'),
  (4, 'link:https://w:z@k.com/z', 'D label', 'web_page'),
  (5, 'app:x', 'Open https://u:p@e.com/doc now', 'app'),
  (6, 'app:y', 'Is this it?', 'app');
UPDATE things SET anchors = '["C"]', project_root = '/c' WHERE id = 3;
INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES
  (1, 1, 'e', 1), (1, 2, 'e', 1), (2, 2, 'e', 1), (3, 4, 'e', 1), (1, 3, 'e', 1);
INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES
  (1, 1, '2024-06-01', 'plain', 'https://u:p@h.com/a'),
  (2, 1, '2024-06-01', 'doc:a', 'doc:b'),
  (3, 1, '2024-06-01', 'https://u:p@h.com/a', 'https://h.com/a');
)sql";

TEST(SanitizeStoredURLs, ScrubsLinksAndMergesThingsWhoseKeysMeet) {
  RepairFixture db("v15");
  db.execute(blockInsert(1, "'What? no link'", "NULL") +
             blockInsert(2, "'see https://al:se@example.com//a//b?q=1 now'", "'https://example.com/x'") +
             blockInsert(3, "'plain'", "'#tag'") + kUnscrubbedRows);
  db.execute("UPDATE blocks SET thing_id = 2 WHERE id = 2; UPDATE blocks SET thing_id = 4 WHERE id = 3;");
  db.migrate("v16");

  EXPECT_EQ(db.text("SELECT window_title FROM blocks WHERE id = 1"), "What? no link");
  EXPECT_EQ(db.text("SELECT window_title FROM blocks WHERE id = 2"), "see https://example.com/a/b?q=1 now");
  EXPECT_EQ(db.text("SELECT entity FROM blocks WHERE id = 2"), "https://example.com/x");
  EXPECT_EQ(db.text("SELECT entity FROM blocks WHERE id = 3"), "#tag");

  // A took the new key; B (same new key) merged into A; D merged into C.
  EXPECT_EQ(db.dump({"things"}),
            "things:\n"
            "1|'link:https://h.com/a'|'A label'|'web_page'|NULL|NULL|\n"
            "3|'link:https://k.com/z'|'C label'|'document'|'[\"C\"]'|'/c'|\n"
            "5|'app:x'|'Open https://e.com/doc now'|'app'|NULL|NULL|\n"
            "6|'app:y'|'Is this it?'|'app'|NULL|NULL|\n");
  EXPECT_EQ(db.count("SELECT thing_id FROM blocks WHERE id = 2"), 1);
  EXPECT_EQ(db.count("SELECT thing_id FROM blocks WHERE id = 3"), 3);
  EXPECT_EQ(db.dump({"stream_membership"}),
            "stream_membership:\n"
            "1|1|1.000000|'e'|1|\n"
            "2|1|1.000000|'e'|1|\n"
            "3|3|1.000000|'e'|1|\n"
            "1|3|1.000000|'e'|1|\n");
  EXPECT_EQ(db.dump({"copy_edges"}),
            "copy_edges:\n"
            "1|1|'2024-06-01'|'plain'|'https://h.com/a'|\n"
            "2|1|'2024-06-01'|'doc:a'|'doc:b'|\n"
            "3|1|'2024-06-01'|'https://h.com/a'|'https://h.com/a'|\n");

  // A second run finds nothing to change.
  const auto after = db.dump(kTables);
  db.queue().write([](Connection& c) { sanitizeStoredURLs(c); });
  EXPECT_EQ(db.dump(kTables), after);
}

TEST(SanitizeStoredURLs, IsAllOrNothingUnderAFailingStatement) {
  RepairFixture db("v15");
  db.execute(blockInsert(1, "'https://a:b@x.com/p'", "NULL") + kUnscrubbedRows);
  EXPECT_GT(db.sweepInjectedFailures("v16", kTables), 10);
  EXPECT_EQ(db.text("SELECT identity_key FROM things WHERE id = 1"), "link:https://h.com/a");
  EXPECT_EQ(db.applied().back(), "v16");
}

TEST(SanitizeStoredURLs, ReadsPageByPageWithoutMissingARow) {
  RepairFixture db("v15");
  std::string sql =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
      "INSERT INTO things (identity_key, label, kind) "
      "SELECT 'k' || i, CASE WHEN i % 3 = 0 THEN 'https://u:p@h' || i || '.com/x' ELSE 'q?' END, "
      "'app' FROM n;";
  db.execute(sql);
  db.migrate("v16");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM things WHERE label LIKE '%u:p@%'"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM things WHERE label LIKE 'https://h%.com/x'"), 833);
}

TEST(CloseStoredBrackets, ClosesOpenBracketsAndMergesThingsWhoseKeysMeet) {
  RepairFixture db("v16");
  db.execute(blockInsert(1, "'Report (draft'", "'[x'") + blockInsert(2, "'Balanced (yes)'", "NULL") +
             R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES
  (1, 'doc:notes:Plan (1', 'Plan (1', 'document'),
  (2, 'doc:notes:Plan (1)', 'Plan (1)', 'document'),
  (3, 'app:z', 'Menu {File', 'app');
INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (7, 1, 'e', 1);
INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES (1, 1, '2024-06-01', 'a', 'doc:notes:Plan (1');
UPDATE blocks SET thing_id = 1;
)sql");
  db.migrate("v17");
  EXPECT_EQ(db.text("SELECT window_title FROM blocks WHERE id = 1"), "Report (draft)");
  EXPECT_EQ(db.text("SELECT entity FROM blocks WHERE id = 1"), "[x]");
  EXPECT_EQ(db.text("SELECT window_title FROM blocks WHERE id = 2"), "Balanced (yes)");
  EXPECT_EQ(db.dump({"things"}),
            "things:\n"
            "2|'doc:notes:Plan (1)'|'Plan (1)'|'document'|NULL|NULL|\n"
            "3|'app:z'|'Menu {File}'|'app'|NULL|NULL|\n");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE thing_id = 2"), 2);
  EXPECT_EQ(db.count("SELECT thing_id FROM stream_membership WHERE stream_id = 7"), 2);
  EXPECT_EQ(db.text("SELECT to_key FROM copy_edges"), "doc:notes:Plan (1)");

  const auto after = db.dump(kTables);
  db.queue().write([](Connection& c) { closeStoredBrackets(c); });
  EXPECT_EQ(db.dump(kTables), after);
}

TEST(CloseStoredBrackets, ChangesNothingWithoutOpenBrackets) {
  RepairFixture db("v16");
  db.execute(blockInsert(1, "'(closed)'", "NULL") +
             "INSERT INTO things (identity_key, label, kind) VALUES ('app:q', 'fine', 'app');");
  const auto before = db.dump(kTables);
  db.migrate("v17");
  EXPECT_EQ(db.dump(kTables), before);
}

}  // namespace
}  // namespace orlune::testing
