#include "database/repairs/terminal_doc_thing_repair.h"

#include <gtest/gtest.h>

#include <map>

#include "database/repairs/repair_fixture.h"
#include "database/sql/connection.h"

namespace orlune::testing {
namespace {

using EntityResolver::DerivedThing;
using EntityResolver::ThingKind;

std::string terminalDocBlock(int id, int thingId, const std::string& day, const std::string& app,
                             const std::string& title) {
  return "INSERT INTO blocks (id, start_ts, end_ts, app_name, bundle_id, window_title, entity, category, "
         "activity_type, day, thing_id) VALUES (" +
         std::to_string(id) + ", " + std::to_string(id * 100000) + ", " + std::to_string(id * 100000 + 5000) +
         ", '" + app + "', 'b', '" + title + "', '" + title + "', 'Other', 'other', '" + day + "', " +
         std::to_string(thingId) + ");";
}

std::string terminalDocSummary(const std::string& day) {
  return "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) VALUES ('" + day +
         "', 'past', 'local', '[]', 'final', 1);";
}

// Resolutions chosen by window title.
void resolveByTitle(ScriptedThingResolution& resolution, std::map<std::string, DerivedThing> byTitle) {
  resolution.rule = [byTitle = std::move(byTitle)](const EntityResolver::Input& input) {
    return byTitle.at(input.windowTitle.value_or(""));
  };
}

class RederiveTerminalDocThings : public ::testing::Test {
 protected:
  RederiveTerminalDocThings() : db("v19") {
    db.execute(R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES
  (1, 'doc:com.apple.Terminal:~/proj — zsh', 'old one', 'document'),
  (2, 'doc:org.gnome.Terminal:x', 'lbl', 'document'),
  (3, 'doc:net.kovidgoyal.kitty:y', 'y', 'document'),
  (4, 'doc:com.apple.TextEdit:notes', 'notes', 'document'),
  (5, 'app:org.gnome.Terminal', 'GT', 'app'),
  (6, 'doc:nocolon', 'n', 'document'),
  (7, 'doc:dev.warp.Warp-Stable:z', 'z', 'document');
UPDATE things SET anchors = '["keep"]', project_root = '/keep' WHERE id = 5;
INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES
  (1, 1, 'e', 1), (1, 4, 'e', 1), (1, 5, 'e', 1), (2, 7, 'e', 1), (2, 2, 'e', 1);
INSERT INTO stream_membership_evidence (stream_id, thing_id, method, evidence, ts) VALUES
  (1, 1, 'm', 'e', 1), (1, 4, 'm', 'e', 1), (1, 5, 'm', 'e', 1);
INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES
  (1, 1, '2024-06-01', 'doc:com.apple.Terminal:~/proj — zsh', 'doc:com.apple.TextEdit:notes'),
  (2, 1, '2024-06-01', 'doc:org.gnome.Terminal:x', 'app:org.gnome.Terminal'),
  (3, 1, '2024-06-01', 'q', 'q'),
  (4, 1, '2024-06-01', 'doc:com.apple.TextEdit:notes', 'doc:nocolon');
)sql" + terminalDocBlock(1, 1, "2024-06-01", "Terminal", "proj — zsh") +
               terminalDocBlock(2, 1, "2024-06-02", "Terminal", "proj — vim") +
               terminalDocBlock(3, 3, "2024-06-03", "kitty", "y") +
               terminalDocBlock(4, 4, "2024-06-04", "TextEdit", "notes") +
               terminalDocBlock(5, 7, "2024-06-05", "Warp", "z") + terminalDocSummary("2024-06-01") +
               terminalDocSummary("2024-06-02") + terminalDocSummary("2024-06-03") +
               terminalDocSummary("2024-06-04") + terminalDocSummary("2024-06-05") +
               terminalDocSummary("2024-06-06"));
    resolveByTitle(
        db.resolution,
        {
            {"proj — vim",
             DerivedThing{"file:/proj/main.c", "main.c", ThingKind::document, {"b/x", "a"}, "/proj", {}}},
            {"lbl", DerivedThing{"app:org.gnome.Terminal", "Terminal", ThingKind::app, {}, {}, {}}},
            {"y", DerivedThing{"app:net.kovidgoyal.kitty", "kitty", ThingKind::app, {}, {}, {}}},
            {"z", DerivedThing{"doc:dev.warp.Warp-Stable:z", "Z", ThingKind::document, {}, {}, {}}},
        });
  }

  RepairFixture db;
};

TEST_F(RederiveTerminalDocThings, ReResolvesTerminalDocumentsFromTheirLatestBlock) {
  db.migrate("v20");

  // Inputs: the latest block's application and title; without a block, the
  // application part and the thing's label.
  ASSERT_EQ(db.resolution.inputs.size(), 4u);
  EXPECT_EQ(db.resolution.inputs[0],
            (EntityResolver::Input{"Terminal", "com.apple.Terminal", "proj — vim", {}, {}, {}}));
  EXPECT_EQ(db.resolution.inputs[1],
            (EntityResolver::Input{"org.gnome.Terminal", "org.gnome.Terminal", "lbl", {}, {}, {}}));
  EXPECT_TRUE(db.resolution.siteNamesSeen[0].empty());

  EXPECT_EQ(db.dump({"things"}),
            "things:\n"
            "1|'file:/proj/main.c'|'main.c'|'document'|'[\"a\",\"b\\/x\"]'|'/proj'|\n"
            "3|'app:net.kovidgoyal.kitty'|'kitty'|'app'|NULL|NULL|\n"
            "4|'doc:com.apple.TextEdit:notes'|'notes'|'document'|NULL|NULL|\n"
            "5|'app:org.gnome.Terminal'|'Terminal'|'app'|NULL|NULL|\n"
            "6|'doc:nocolon'|'n'|'document'|NULL|NULL|\n"
            "7|'doc:dev.warp.Warp-Stable:z'|'Z'|'document'|NULL|NULL|\n");
  EXPECT_EQ(db.text("SELECT group_concat(v, ' ') FROM (SELECT id || ':' || thing_id || ':' || "
                    "ifnull(window_title, '-') || ':' || ifnull(entity, '-') AS v FROM blocks ORDER BY id)"),
            "1:1:main.c:main.c 2:1:main.c:main.c 3:3:-:- 4:4:notes:notes 5:7:Z:Z");
  // Memberships and evidence of the re-resolved things are gone; the others stay.
  EXPECT_EQ(
      db.text("SELECT group_concat(v) FROM (SELECT thing_id AS v FROM stream_membership ORDER BY rowid)"),
      "4,5");
  EXPECT_EQ(db.text("SELECT group_concat(v) FROM (SELECT thing_id AS v FROM stream_membership_evidence ORDER "
                    "BY rowid)"),
            "4,5");
  EXPECT_EQ(db.dump({"copy_edges"}),
            "copy_edges:\n"
            "1|1|'2024-06-01'|'file:/proj/main.c'|'doc:com.apple.TextEdit:notes'|\n"
            "4|1|'2024-06-01'|'doc:com.apple.TextEdit:notes'|'doc:nocolon'|\n");
  // Days of the re-resolved things' blocks lose their summaries.
  EXPECT_EQ(db.text("SELECT group_concat(v) FROM (SELECT day AS v FROM day_summaries ORDER BY rowid)"),
            "2024-06-04,2024-06-06");
}

TEST_F(RederiveTerminalDocThings, IsAllOrNothingAndASecondRunOnlyRepeatsItself) {
  EXPECT_GT(db.sweepInjectedFailures("v20", thingRepairTables()), 20);
  const auto after = db.dump(thingRepairTables());
  // Only thing 7 still has a terminal "doc:" key; it resolves as before.
  resolveByTitle(db.resolution,
                 {{"Z", DerivedThing{"doc:dev.warp.Warp-Stable:z", "Z", ThingKind::document, {}, {}, {}}}});
  db.queue().write([&](Connection& c) { rederiveTerminalDocThings(c, db.resolution); });
  EXPECT_EQ(db.dump(thingRepairTables()), after);
}

TEST(RederiveTerminalDocThingsRenames, CopyEdgesFollowTheThingNotAChainOfRenames) {
  RepairFixture db("v19");
  // b moves on to c first (lower id); a then takes the free key b.
  db.execute(R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES
  (1, 'doc:com.apple.Terminal:b', 'b', 'document'),
  (2, 'doc:com.apple.Terminal:a', 'a', 'document');
INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES
  (1, 1, '2024-06-01', 'doc:com.apple.Terminal:a', 'x'),
  (2, 1, '2024-06-01', 'doc:com.apple.Terminal:b', 'x');
)sql");
  resolveByTitle(db.resolution,
                 {{"b", DerivedThing{"doc:com.apple.Terminal:c", "c", ThingKind::document, {}, {}, {}}},
                  {"a", DerivedThing{"doc:com.apple.Terminal:b", "b", ThingKind::document, {}, {}, {}}}});
  db.migrate("v20");
  EXPECT_EQ(db.text("SELECT group_concat(v, ' ') FROM (SELECT id || '=' || identity_key AS v FROM things "
                    "ORDER BY rowid)"),
            "1=doc:com.apple.Terminal:c 2=doc:com.apple.Terminal:b");
  EXPECT_EQ(db.text("SELECT group_concat(v, ' ') FROM (SELECT id || '=' || from_key AS v FROM copy_edges "
                    "ORDER BY rowid)"),
            "1=doc:com.apple.Terminal:b 2=doc:com.apple.Terminal:c");
}

TEST(RederiveTerminalDocThingsRenames, MergedThingsLeadTheirEdgesToTheSurvivorsFinalKey) {
  RepairFixture db("v19");
  // a (lower id) merges into the thing holding b, which then moves on to c.
  db.execute(R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES
  (1, 'doc:com.apple.Terminal:a', 'a', 'document'),
  (2, 'doc:com.apple.Terminal:b', 'b', 'document');
INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES
  (1, 1, '2024-06-01', 'doc:com.apple.Terminal:a', 'x'),
  (2, 1, '2024-06-01', 'doc:com.apple.Terminal:b', 'x');
)sql");
  resolveByTitle(db.resolution,
                 {{"b", DerivedThing{"doc:com.apple.Terminal:c", "c", ThingKind::document, {}, {}, {}}},
                  {"a", DerivedThing{"doc:com.apple.Terminal:b", "b", ThingKind::document, {}, {}, {}}}});
  db.migrate("v20");
  EXPECT_EQ(db.text("SELECT group_concat(v, ' ') FROM (SELECT id || '=' || identity_key AS v FROM things "
                    "ORDER BY rowid)"),
            "2=doc:com.apple.Terminal:c");
  EXPECT_EQ(db.text("SELECT group_concat(v, ' ') FROM (SELECT id || '=' || from_key AS v FROM copy_edges "
                    "ORDER BY rowid)"),
            "1=doc:com.apple.Terminal:c 2=doc:com.apple.Terminal:c");
}

}  // namespace
}  // namespace orlune::testing
