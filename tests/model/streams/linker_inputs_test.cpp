#include "model/streams/linker_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "database/sql/connection.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

class LinkerInputsTest : public ::testing::Test {
 protected:
  void addThing(std::int64_t id, const std::string& key, std::optional<std::string> anchors,
                std::optional<std::string> projectRoot = std::nullopt) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO things (id, identity_key, label, kind, anchors, project_root)\n"
          "VALUES (?, ?, 'Label', 'document', ?, ?)",
          id, key, anchors, projectRoot);
    });
  }
  void addBlock(std::optional<std::int64_t> thingID, std::int64_t start, std::int64_t end,
                const std::string& day, const std::string& bundleID, std::optional<std::string> site) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id,\n"
          "                    site_domain)\n"
          "VALUES (?, ?, 'App', ?, 'Development', 'other', ?, ?, ?)",
          start, end, bundleID, day, thingID, site);
    });
  }
  StreamsTestDatabase db;
};

TEST_F(LinkerInputsTest, OnlyThingsWithADecodableNonEmptyAnchorListAreAnchored) {
  addThing(1, "doc:a", R"(["proj","repo-3-own-name"])", "/src/proj");
  addThing(2, "doc:b", "[]");
  addThing(3, "doc:c", std::nullopt);
  addThing(4, "doc:d", "not json");
  addThing(5, "doc:e", R"(["x", 3])");
  addThing(6, "doc:f", R"({"a":"b"})");
  const auto things = db.queue().read([](Connection& c) { return linker::loadAnchoredThings(c); });
  ASSERT_EQ(things.size(), 1u);
  EXPECT_EQ(things[0], (AnchoredThing{1, "document", "/src/proj", {"proj", "repo-3-own-name"}}));
}

TEST_F(LinkerInputsTest, ContextKeyPrefersTheSite) {
  EXPECT_EQ(linker::contextKey("com.app", "example.com"), "site:example.com");
  EXPECT_EQ(linker::contextKey("com.app", ""), "app:com.app");
  EXPECT_EQ(linker::contextKey("com.app", std::nullopt), "app:com.app");
  EXPECT_EQ(linker::contextKey("", std::nullopt), std::nullopt);
  EXPECT_EQ(linker::contextKey(std::nullopt, ""), std::nullopt);
}

TEST_F(LinkerInputsTest, TheBlockIndexHoldsEveryBlockAndPerThingTotals) {
  addThing(1, "doc:a", R"(["proj"])");
  addThing(2, "doc:b", R"(["other"])");
  addBlock(1, 1000, 5000, "2024-03-09", "com.editor", std::nullopt);
  addBlock(1, 9000, 9500, "2024-03-10", "com.browser", "example.com");
  addBlock(1, 7000, 8000, "2024-03-10", "", "");
  addBlock(std::nullopt, 6000, 6500, "2024-03-08", "com.other", std::nullopt);
  addBlock(2, 100, 100, "2024-03-10", "com.editor", std::nullopt);
  const auto index = db.queue().read([](Connection& c) { return linker::loadBlockIndex(c); });
  // Days and keys are numbered in text order.
  EXPECT_EQ(index.dayKeys, (std::vector<std::string>{"2024-03-08", "2024-03-09", "2024-03-10"}));
  EXPECT_EQ(index.contextKeys, (std::vector<std::string>{"app:com.editor", "site:example.com"}));
  EXPECT_EQ(index.dayNumberOf("2024-03-10"), 2);
  EXPECT_EQ(index.dayNumberOf("2024-03-11"), std::nullopt);
  EXPECT_EQ(index.contextKeyIDOf("site:example.com"), 1u);
  // Each thing's spans in turn, then the blocks without a thing.
  EXPECT_EQ(index.allSpans.size(), 5u);
  EXPECT_EQ(index.allSpans.back(), (ContinuityRuns::Span{6000, 6500, 0}));
  EXPECT_TRUE(std::count(index.allSpans.begin(), index.allSpans.end(), ContinuityRuns::Span{6000, 6500, 0}) ==
              1);
  ASSERT_EQ(index.things.size(), 2u);
  EXPECT_EQ(index.things[0].id, 1);
  using Spans = std::vector<ContinuityRuns::Span>;
  const auto spans = index.spansOf(1);
  EXPECT_EQ(Spans(spans.begin(), spans.end()), (Spans{{1000, 5000, 1}, {9000, 9500, 2}, {7000, 8000, 2}}));
  const auto days = index.daysOf(1);
  EXPECT_EQ(std::vector<linker::DayNumber>(days.begin(), days.end()), (std::vector<linker::DayNumber>{1, 2}));
  EXPECT_EQ(index.trackedMsOf(1), 4000 + 500 + 1000);
  EXPECT_EQ(index.lastEndOf(1), 9500);
  const auto keys = index.contextKeysOf(1);
  EXPECT_EQ(std::vector<linker::ContextKeyID>(keys.begin(), keys.end()),
            (std::vector<linker::ContextKeyID>{0, 1}));
  EXPECT_EQ(index.trackedMsOf(2), 0);
  EXPECT_EQ(index.lastEndOf(2), 100);
  EXPECT_TRUE(index.spansOf(3).empty());
  EXPECT_EQ(index.lastEndOf(3), std::nullopt);
  EXPECT_EQ(index.trackedMsOf(3), 0);
  EXPECT_EQ(index.wrongTypedValues, 0u);
}

// The index laid out the plain way: maps by thing, sorted sets of days and
// keys.
linker::BlockIndex referenceBlockIndex(const std::vector<std::optional<std::int64_t>>& thingOfRow,
                                       const std::vector<ContinuityRuns::Span>& spanOfRow,
                                       const std::vector<std::string>& dayOfRow,
                                       const std::vector<std::string>& keyOfRow) {
  linker::BlockIndex index;
  std::set<std::string> days(dayOfRow.begin(), dayOfRow.end());
  std::set<std::string> keys;
  for (std::size_t row = 0; row < thingOfRow.size(); ++row) {
    if (thingOfRow[row] && !keyOfRow[row].empty()) keys.insert(keyOfRow[row]);
  }
  index.dayKeys.assign(days.begin(), days.end());
  index.contextKeys.assign(keys.begin(), keys.end());
  const auto dayNumber = [&](const std::string& day) {
    return static_cast<linker::DayNumber>(std::distance(days.begin(), days.find(day)));
  };
  std::map<std::int64_t, std::vector<std::size_t>> rowsByThing;
  for (std::size_t row = 0; row < thingOfRow.size(); ++row) {
    if (thingOfRow[row]) rowsByThing[*thingOfRow[row]].push_back(row);
  }
  for (const auto& [id, rows] : rowsByThing) {
    linker::BlockIndex::Thing thing;
    thing.id = id;
    thing.firstSpan = static_cast<std::uint32_t>(index.allSpans.size());
    thing.spanCount = static_cast<std::uint32_t>(rows.size());
    thing.lastEnd = spanOfRow[rows.front()].end;
    std::set<linker::DayNumber> thingDays;
    std::set<linker::ContextKeyID> thingKeys;
    for (const std::size_t row : rows) {
      auto span = spanOfRow[row];
      span.day = dayNumber(dayOfRow[row]);
      index.allSpans.push_back(span);
      thing.trackedMs += std::max<std::int64_t>(0, span.end - span.start);
      thing.lastEnd = std::max(thing.lastEnd, span.end);
      thingDays.insert(span.day);
      if (!keyOfRow[row].empty()) {
        thingKeys.insert(
            static_cast<linker::ContextKeyID>(std::distance(keys.begin(), keys.find(keyOfRow[row]))));
      }
    }
    thing.firstDay = static_cast<std::uint32_t>(index.thingDays.size());
    thing.dayCount = static_cast<std::uint32_t>(thingDays.size());
    index.thingDays.insert(index.thingDays.end(), thingDays.begin(), thingDays.end());
    thing.firstContextKey = static_cast<std::uint32_t>(index.thingContextKeys.size());
    thing.contextKeyCount = static_cast<std::uint32_t>(thingKeys.size());
    index.thingContextKeys.insert(index.thingContextKeys.end(), thingKeys.begin(), thingKeys.end());
    index.things.push_back(thing);
  }
  for (std::size_t row = 0; row < thingOfRow.size(); ++row) {
    if (thingOfRow[row]) continue;
    auto span = spanOfRow[row];
    span.day = dayNumber(dayOfRow[row]);
    index.allSpans.push_back(span);
  }
  return index;
}

// Ids inside the slot table, beyond it and negative; days out of order;
// neighbouring rows sharing their app or site, or not.
TEST(BlockIndexBuilderTest, GivesThePlainLayoutWhateverTheIdsAndRowOrder) {
  std::mt19937_64 random(2024);
  const std::vector<std::pair<std::string, std::string>> contexts{
      {"", ""}, {"example.com", ""}, {"", "com.editor"}, {"", "com.browser"}, {"docs.example", ""}};
  for (int round = 0; round < 20; ++round) {
    std::vector<std::optional<std::int64_t>> thingOfRow;
    std::vector<ContinuityRuns::Span> spanOfRow;
    std::vector<std::string> dayOfRow;
    std::vector<std::string> keyOfRow;
    std::vector<std::size_t> contextOfRow;
    const int rows = 1 + static_cast<int>(random() % 300);
    std::size_t context = 0;
    for (int row = 0; row < rows; ++row) {
      const auto pick = random() % 10;
      thingOfRow.push_back(pick == 0
                               ? std::nullopt
                               : std::optional<std::int64_t>(static_cast<std::int64_t>(random() % 80) - 5));
      const auto start = static_cast<std::int64_t>(random() % 100'000);
      spanOfRow.push_back({start, start + static_cast<std::int64_t>(random() % 5'000) - 100, 0});
      dayOfRow.push_back("2024-03-" + std::to_string(10 + random() % 12));
      if (random() % 3 == 0) context = random() % contexts.size();
      contextOfRow.push_back(context);
      const auto& [site, bundle] = contexts[context];
      keyOfRow.push_back(linker::contextKey(bundle, site).value_or(""));
    }
    // Every other round the rows come in the order of time, as a history's
    // mostly do.
    if (round % 2 == 1) {
      std::sort(spanOfRow.begin(), spanOfRow.end(), [](const auto& a, const auto& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
      });
    }
    const auto build = [&](std::optional<std::int64_t> largestID, ContinuityContext* context) {
      linker::BlockIndexBuilder builder;
      builder.reserve(static_cast<std::size_t>(rows));
      if (largestID) builder.reserveThingIDs(*largestID);
      for (std::size_t row = 0; row < thingOfRow.size(); ++row) {
        const auto& [site, bundle] = contexts[contextOfRow[row]];
        builder.add(spanOfRow[row].start, spanOfRow[row].end, dayOfRow[row], thingOfRow[row], site, bundle);
      }
      return std::move(builder).build(context);
    };
    const auto expected = referenceBlockIndex(thingOfRow, spanOfRow, dayOfRow, keyOfRow);
    EXPECT_EQ(build(std::nullopt, nullptr), expected) << "round " << round;
    EXPECT_EQ(build(40, nullptr), expected) << "round " << round;
    EXPECT_EQ(build(1'000, nullptr), expected) << "round " << round;
    // With the context of every span, made from the rows in their order.
    std::vector<std::string> days(dayOfRow);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    std::vector<ContinuityRuns::Span> rowSpans;
    for (std::size_t row = 0; row < spanOfRow.size(); ++row) {
      rowSpans.push_back(spanOfRow[row]);
      rowSpans.back().day = static_cast<linker::DayNumber>(
          std::lower_bound(days.begin(), days.end(), dayOfRow[row]) - days.begin());
    }
    ContinuityContext allSpans;
    EXPECT_EQ(build(40, &allSpans), expected) << "round " << round;
    EXPECT_EQ(allSpans, ContinuityRuns::makeContext(rowSpans)) << "round " << round;
  }
}

TEST_F(LinkerInputsTest, AValueStoredAsAnotherTypeSkipsItsRowInsteadOfFailingTheLoad) {
  addThing(1, "doc:a", R"(["proj"])");
  addThing(2, "doc:b", R"(["proj"])", "/src/proj");
  addBlock(1, 1000, 5000, "2024-03-09", "com.editor", std::nullopt);
  db.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id)\n"
      "VALUES (1000, 'later', 'App', 'x', 'Development', 'other', '2024-03-09', 1),\n"
      "       (2000, 3000, 'App', 'x', 'Development', 'other', '2024-03-09', 'one'),\n"
      "       (2500, 2600, 'App', 'x', 'Development', 'other', '2024-03-09', 1.5)");
  db.execute("UPDATE things SET project_root = x'00' WHERE id = 2");
  db.execute(
      "INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES\n"
      "  (1, 'noon', '2024-03-09', 'doc:a', 'doc:b'), (2, 100, '2024-03-09', 'doc:a', 'doc:b')");
  const auto inputs = db.queue().read([](Connection& c) { return linker::loadLinkerInputs(c); });
  // The block with a text end is skipped; the ones with a text or real
  // thing id are kept as blocks without a thing.
  EXPECT_EQ(inputs.blocks.allSpans.size(), 3u);
  EXPECT_EQ(inputs.blocks.spansOf(1).size(), 1u);
  ASSERT_EQ(inputs.anchoredThings.size(), 2u);
  EXPECT_EQ(inputs.anchoredThings[1].projectRoot, std::nullopt);
  EXPECT_EQ(inputs.copyEdges, (std::vector<CopyEdge>{{2, 100, "2024-03-09", 1, 2}}));
  EXPECT_EQ(inputs.blocks.wrongTypedValues, 3u);
  EXPECT_EQ(inputs.wrongTypedValues, 5u);
}

TEST_F(LinkerInputsTest, CopyEdgesNeedThingsAtBothEnds) {
  addThing(1, "doc:a", R"(["proj"])");
  addThing(2, "doc:b", std::nullopt);
  db.execute(
      "INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES\n"
      "  (7, 100, '2024-03-09', 'doc:a', 'doc:b'),\n"
      "  (3, 50, '2024-03-09', 'doc:b', 'doc:b'),\n"
      "  (5, 60, '2024-03-09', 'doc:a', 'doc:gone'),\n"
      "  (6, 70, '2024-03-09', 'doc:gone', 'doc:a'),\n"
      // Keys match byte for byte: another case, or the same bytes stored
      // as a blob, name no thing.
      "  (8, 80, '2024-03-09', 'DOC:A', 'doc:b'),\n"
      "  (9, 90, '2024-03-09', CAST('doc:a' AS BLOB), 'doc:b')");
  const auto edges = db.queue().read([](Connection& c) { return linker::loadCopyEdges(c); });
  EXPECT_EQ(edges, (std::vector<CopyEdge>{{3, 50, "2024-03-09", 2, 2}, {7, 100, "2024-03-09", 1, 2}}));
}

}  // namespace
}  // namespace orlune
