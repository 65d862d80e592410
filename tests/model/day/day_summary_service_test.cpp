#include "model/day/day_summary_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "base/logger.h"
#include "base/manual_clock.h"
#include "base/memory_log_backend.h"
#include "database/queries/day_queries.h"
#include "database/records/record_columns.h"
#include "database/sql/database_queue.h"
#include "day_summary_service_fakes.h"
#include "day_test_history.h"

namespace orlune::testing {
namespace {

constexpr const char* kSvcMonday = "2024-03-04";
constexpr const char* kSvcTuesday = "2024-03-05";
constexpr const char* kSvcWednesday = "2024-03-06";  // today in these tests

class DaySummaryServiceTest : public ::testing::Test {
 protected:
  MigratedTestDatabase db;
  ManualClock clock{dayTestAt(2, 15)};
  FakeSummaryLoop loop;
  RecordingDerivedDays derived;
  FakeDayPlanning planning;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};
  std::vector<std::string> recaps;
  std::vector<std::string> beforeWrites;
  // When set, renders wait here until the test releases them.
  bool holdRenders = false;
  std::vector<std::function<void()>> heldRenders;
  int renderCount = 0;
  std::unique_ptr<DaySummaryService> service;

  void SetUp() override { service = makeService(); }

  std::unique_ptr<DaySummaryService> makeService() {
    DaySummaryService::Dependencies deps;
    deps.database = &db.queue();
    deps.derivedDays = &derived;
    deps.planning = &planning;
    deps.clock = &clock;
    deps.calendar = Calendar::utc();
    deps.runAfter = loop.runner();
    deps.renderSummary = [this](const DayRollup& rollup, bool isToday,
                                std::function<void(SummarySegments)> done) {
      ++renderCount;
      auto segments = SummarySegments{SummarySegment::plain((isToday ? "today " : "past ") + rollup.tracked)};
      if (!holdRenders) return done(segments);
      heldRenders.push_back([done, segments] { done(segments); });
    };
    deps.postDailyRecap = [this](const std::string& day, std::int64_t, const Calendar&,
                                 std::function<void()> done) {
      recaps.push_back(day);
      done();
    };
    deps.beforeFinalizationWrite = [this](const std::string& day) { beforeWrites.push_back(day); };
    deps.logger = &logger;
    return std::make_unique<DaySummaryService>(std::move(deps));
  }

  void addBlock(int dayOffset, double fromHour, double toHour, std::string category = "Development") {
    db.queue().write([&](Connection& c) {
      DayTestBlock block{dayTestAt(dayOffset, fromHour), dayTestAt(dayOffset, toHour)};
      block.category = std::move(category);
      insertDayTestBlock(c, block);
    });
  }

  DaySummaryText ask(const std::string& day, bool refresh = false) {
    std::optional<DaySummaryText> out;
    service->summary(day, refresh, [&](DaySummaryText text) { out = std::move(text); });
    EXPECT_TRUE(out.has_value());
    return out.value_or(DaySummaryText{});
  }

  void storeRow(const std::string& day, const std::string& tense, const std::string& signature,
                std::int64_t updatedAt,
                const std::string& segments = R"([{"text":"stored","emphasis":"none"}])",
                const std::string& source = "template") {
    const DaySummaryRow row{day, tense, source, std::nullopt, segments, signature, updatedAt};
    db.queue().write(
        [&](Connection& c) { saveRecord(c, DaySummaryRow::databaseTableName, row.encode(), {"day"}); });
  }

  std::optional<DaySummaryRow> row(const std::string& day) {
    return db.queue().read([&](Connection& c) { return DaySummaryQueries::fetchDay(c, day); });
  }

  void setEraseEpoch(int epoch) {
    db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('youProfileEraseEpoch', '" +
               std::to_string(epoch) + "')");
  }

  std::int64_t revision() { return db.count("SELECT revision FROM craft_evidence_state WHERE id = 1"); }
};

std::string firstText(const DaySummaryText& text) {
  return text.segments.empty() ? "" : text.segments[0].text;
}

// Lookup

TEST_F(DaySummaryServiceTest, TodayWithoutActivityGivesTheNewDaySentenceAndStoresNothing) {
  addBlock(2, 9, 9);  // zero length
  const auto text = ask(kSvcWednesday);
  EXPECT_EQ(text.tense, SummaryTense::present);
  ASSERT_EQ(text.segments.size(), 1U);
  EXPECT_EQ(text.segments[0].text,
            "A new day has started. Your work is being tracked to spot patterns as the day unfolds.");
  EXPECT_EQ(text.segments[0].emphasis, SummaryEmphasis::none);
  EXPECT_FALSE(row(kSvcWednesday));

  const auto past = ask(kSvcMonday);
  EXPECT_EQ(past.tense, SummaryTense::past);
  EXPECT_TRUE(past.segments.empty());
}

TEST_F(DaySummaryServiceTest, TodayRendersWritesALiveRowAndReusesItForUnderAnHour) {
  addBlock(2, 9, 11);
  const auto first = ask(kSvcWednesday);
  EXPECT_EQ(firstText(first), "today 2h");
  auto stored = row(kSvcWednesday);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->signature, "live");
  EXPECT_EQ(stored->tense, "present");
  EXPECT_EQ(stored->updatedAt, clock.nowMs());
  EXPECT_FALSE(stored->blocked);

  struct Case {
    std::int64_t ageMs;
    bool refresh;
    bool rendered;
  };
  for (const Case& c : {Case{3'599'999, false, false}, Case{3'600'000, false, true},
                        Case{-5'000, false, false}, Case{0, true, true}}) {
    SCOPED_TRACE(c.ageMs);
    storeRow(kSvcWednesday, "present", "live", clock.nowMs() - c.ageMs);
    renderCount = 0;
    const auto text = ask(kSvcWednesday, c.refresh);
    EXPECT_EQ(renderCount, c.rendered ? 1 : 0);
    EXPECT_EQ(firstText(text), c.rendered ? "today 2h" : "stored");
    if (c.rendered) {
      EXPECT_EQ(row(kSvcWednesday)->updatedAt, clock.nowMs());
    }
  }
}

TEST_F(DaySummaryServiceTest, PastDaysReuseOnlyValidFinalRowsAndNeverStore) {
  addBlock(0, 9, 10);
  struct Case {
    std::string tense, source, signature, segments;
    bool reused;
  };
  const std::string valid = R"([{"text":"stored","emphasis":"none"}])";
  for (const Case& c :
       {Case{"past", "template", "final", valid, true}, Case{"present", "template", "live", valid, false},
        Case{"Past", "template", "final", valid, false}, Case{"past", "Template", "final", valid, false},
        Case{"past", "template", "final", "{}", false},
        Case{"past", "template", "final", R"([{"text":"x","emphasis":"loud"}])", false}}) {
    SCOPED_TRACE(c.tense + c.source + c.signature + c.segments);
    storeRow(kSvcMonday, c.tense, c.signature, 1, c.segments, c.source);
    const auto before = row(kSvcMonday);
    const auto text = ask(kSvcMonday, true);
    EXPECT_EQ(text.tense, c.reused ? summaryTenseFromRawValue(c.tense).value() : SummaryTense::past);
    EXPECT_EQ(firstText(text), c.reused ? "stored" : "past 1h");
    EXPECT_EQ(row(kSvcMonday), before);  // nothing stored for a past day
  }
  storeRow(kSvcMonday, "past", "final", 1, "[]");
  EXPECT_EQ(ask(kSvcMonday), (DaySummaryText{kSvcMonday, SummaryTense::past, SummarySource::template_, {}}));
}

TEST_F(DaySummaryServiceTest, SegmentsRoundTripThroughTheStoredText) {
  SummarySegments segments{
      SummarySegment::plain("a \"quoted\" ünïcode"),
      SummarySegment{"Development", SummaryEmphasis::category, "Development", std::nullopt}};
  const auto encoded = encodeSummarySegments(segments);
  EXPECT_EQ(encodeSummarySegments({}), "[]");
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  const DaySummaryRow stored{kSvcMonday, "past", "template", std::nullopt, encoded, "final", 0};
  const auto back = DaySummaryText::fromRow(stored);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->segments, segments);
  EXPECT_EQ(encodeSummarySegments({SummarySegment::plain(std::string("bad \xff byte"))}), "[]");
}

TEST_F(DaySummaryServiceTest, OneGenerationPerDayServesEveryWaiter) {
  addBlock(2, 9, 10);
  holdRenders = true;
  std::vector<DaySummaryText> results;
  int changes = 0;
  service->addObserver([&] { ++changes; });
  service->summary(kSvcWednesday, false, [&](DaySummaryText t) { results.push_back(t); });
  service->summary(kSvcWednesday, true, [&](DaySummaryText t) { results.push_back(t); });
  EXPECT_EQ(service->inFlightDays(), std::vector<std::string>{kSvcWednesday});
  ASSERT_EQ(heldRenders.size(), 1U);
  heldRenders[0]();
  ASSERT_EQ(results.size(), 2U);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(renderCount, 1);
  EXPECT_TRUE(service->inFlightDays().empty());
  EXPECT_EQ(changes, 2);  // entry added, entry removed
}

TEST_F(DaySummaryServiceTest, AnEraseDuringRenderingWritesNothing) {
  addBlock(2, 9, 10);
  holdRenders = true;
  std::optional<DaySummaryText> result;
  service->summary(kSvcWednesday, false, [&](DaySummaryText t) { result = t; });
  setEraseEpoch(1);
  heldRenders.at(0)();
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, DaySummaryText::empty(kSvcWednesday, SummaryTense::present, true));
  EXPECT_FALSE(row(kSvcWednesday));
}

TEST_F(DaySummaryServiceTest, BackgroundRefreshRunsEveryTenMinutesOnce) {
  addBlock(2, 9, 10);
  int changes = 0;
  service->addObserver([&] { ++changes; });
  service->startBackgroundRefresh();
  service->startBackgroundRefresh();
  EXPECT_TRUE(service->hasBackgroundRefresh());
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(loop.pending.size(), 1U);
  EXPECT_EQ(loop.pending[0].first, std::chrono::milliseconds(600'000));
  EXPECT_EQ(renderCount, 0);  // the first refresh waits one interval
  loop.runOnce();
  EXPECT_EQ(renderCount, 1);
  ASSERT_TRUE(row(kSvcWednesday));
  // After midnight the refresh renders the new day; the old live row stays.
  clock.set(dayTestAt(3, 0.5));
  addBlock(3, 0, 0.25);
  loop.runOnce();
  EXPECT_TRUE(row("2024-03-07"));
  EXPECT_EQ(row(kSvcWednesday)->signature, "live");
  service->cancelBackgroundRefresh();
  loop.runOnce();
  EXPECT_TRUE(loop.pending.empty());
  // A released service ends its refresh at the next wake-up.
  service = makeService();
  service->startBackgroundRefresh();
  service.reset();
  EXPECT_EQ(loop.runOnce(), 1U);
  EXPECT_TRUE(loop.pending.empty());
}

TEST_F(DaySummaryServiceTest, TheOpenBlockCountsOnlyOnTheDayItStarted) {
  addBlock(2, 9, 10);
  int changes = 0;
  service->addObserver([&] { ++changes; });
  LiveBlock open;
  open.start = dayTestAt(2, 13);
  open.appName = "Editor";
  open.bundleID = "com.editor";
  open.category = "Development";
  open.activityType = "app";
  service->setOpenBlock(open);
  service->setOpenBlock(open);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(service->blocksForSummary(kSvcWednesday).size(), 2U);
  EXPECT_EQ(firstText(ask(kSvcWednesday, true)), "today 3h");  // 1 h stored + 2 h open
  open.start = dayTestAt(2, 9.5);                              // starts before the stored block ends
  service->setOpenBlock(open);
  EXPECT_EQ(service->blocksForSummary(kSvcWednesday).size(), 1U);
  open.start = dayTestAt(1, 23);  // opened yesterday evening
  service->setOpenBlock(open);
  EXPECT_EQ(service->blocksForSummary(kSvcWednesday).size(), 1U);
  service->setOpenBlock(std::nullopt);
  EXPECT_EQ(changes, 6);  // four changes of the block, and the generation began and ended
}

}  // namespace
}  // namespace orlune::testing
