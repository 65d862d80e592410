#include "ui/history/day/history_day_page_model.h"

#include <gtest/gtest.h>

#include "history_day_test_data.h"

namespace orlune {
namespace {

using namespace history_day_test;

struct PageModelStore {
  std::vector<StreamSummary> streams = {streamNamed(10, "Orlune")};
  StreamOwnershipSnapshot ownership = ownershipOf({{1, 10}});
  std::vector<StreamSummary> weekly;
  std::vector<DaySnapshotMeetingSpan> spans;
  std::vector<DayEvent> events;

  HistoryDayPageInputs inputs(std::vector<Block> blocks, std::int64_t nowMs, std::string today) const {
    HistoryDayPageInputs in{kDay,    std::move(today), nowMs,  Calendar::utc(), std::move(blocks),
                            streams, ownership,        weekly, spans,           events};
    in.observationRecordSince = kDayStart - 10 * kHour;
    in.earliestRecordedDay = "2025-03-04";
    in.isRecording = true;
    in.reconciliation = LiveCoverageReconciliation::ready();
    return in;
  }
};

TEST(HistoryDayPageModel, TodayShowsItsStretchesWeekAndCoverageSoFar) {
  PageModelStore store;
  HistoryDayPageModelBuilder builder;
  const std::int64_t now = kDayStart + 2 * kHour;
  const HistoryDayPageModel model =
      builder.build(store.inputs({dayBlock(1, 0, 30, 1), dayBlock(2, 30, 30, 1)}, now, kDay));
  EXPECT_TRUE(model.isToday());
  EXPECT_TRUE(model.hasChronology());
  ASSERT_EQ(model.presentation.stretchDetails.size(), 1u);
  EXPECT_EQ(model.sourceSnapshot,
            (HistoryDaySourceSnapshot{kDay, {HistoryStretchIdentity{10, kDayStart}}, {}, true}));
  EXPECT_EQ(model.presentation.coverage, (DayCoverage{kDay, 2 * kHour, 0, 0}));
  ASSERT_EQ(model.tabs.size(), 7u);
  EXPECT_EQ(model.tabs.front().day, "2025-03-03");
  EXPECT_TRUE(model.tabs.front().isBeforeRecording);
  EXPECT_TRUE(model.tabs.back().isFuture);
  EXPECT_FALSE(model.previousWeek);  // the first recorded week
  EXPECT_FALSE(model.nextWeek);      // the current week

  // The same inputs give the same model; a paused capture drops the coverage.
  EXPECT_EQ(builder.build(store.inputs({dayBlock(1, 0, 30, 1), dayBlock(2, 30, 30, 1)}, now, kDay)), model);
  HistoryDayPageInputs paused = store.inputs({dayBlock(1, 0, 30, 1), dayBlock(2, 30, 30, 1)}, now, kDay);
  paused.isRecording = false;
  EXPECT_FALSE(builder.build(std::move(paused)).presentation.coverage);
}

TEST(HistoryDayPageModel, AnEmptyPastDayHasNoChronologyButItsWeek) {
  PageModelStore store;
  HistoryDayPageModelBuilder builder;
  const HistoryDayPageModel model = builder.build(store.inputs({}, kDayStart + 200 * kHour, "2025-03-13"));
  EXPECT_FALSE(model.isToday());
  EXPECT_FALSE(model.hasChronology());
  EXPECT_EQ(model.sourceSnapshot, (HistoryDaySourceSnapshot{kDay, {}, {}, false}));
  EXPECT_EQ(model.presentation.coverage, (DayCoverage{kDay, 24 * kHour, 0, 0}));
  EXPECT_EQ(model.nextWeek, (HistoryWeekStep{"2025-03-12", "Mar 10 - 16"}));
}

}  // namespace
}  // namespace orlune
