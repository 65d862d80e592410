#include "ui/work/views/work_insights_page.h"

#include <gtest/gtest.h>

#include <deque>

#include "insights_test_support.h"
#include "stores/store_test_support.h"
#include "ui/components/views/control_pill.h"
#include "ui/work/views/work_global_summary_view.h"
#include "ui/worksummary/views/work_summary_mix_card.h"
#include "ui/worksummary/views/work_summary_stats_row.h"

namespace orlune {
namespace {

using namespace insights_test;
namespace P = WorkSummaryPresentation;

constexpr std::int64_t kNow = 1709650800000;     // 2024-03-05T15:00Z
constexpr std::int64_t kMarch5 = 1709596800000;  // 2024-03-05T00:00Z
constexpr std::int64_t kDay = 86'400'000;

// A store over two days of coding and a meeting, and the page on it.
struct PageRig {
  QApplication& app = insightsTestApp();
  testing::StoreTestRig rig;
  std::deque<std::function<void()>> background;
  std::int64_t now = kNow;
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  std::unique_ptr<WorkRosterStore> store;
  std::unique_ptr<WorkInsightsPage> page;

  PageRig() {
    rig.write([](Connection& c) {
      const auto block = [&c](std::int64_t start, std::int64_t end, const char* day, const char* category,
                              const char* activity) {
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
            "VALUES (?, ?, 'Editor', 'org.editor', ?, ?, ?)",
            start, end, category, activity, day);
      };
      block(kMarch5 + 9 * kHour, kMarch5 + 11 * kHour, "2024-03-05", "Development", "Coding");
      block(kMarch5 + 13 * kHour, kMarch5 + 14 * kHour, "2024-03-05", "Communication", "Meetings");
      block(kMarch5 - kDay + 10 * kHour, kMarch5 - kDay + 12 * kHour, "2024-03-04", "Development", "Coding");
    });
    store = std::make_unique<WorkRosterStore>(WorkRosterStore::Dependencies{
        rig.context(),
        [] { return Calendar::utc(); },
        [this] { return now; },
        {},
        {},
        [this](std::function<void()> task) { background.push_back(std::move(task)); }});
    page = std::make_unique<WorkInsightsPage>(WorkInsightsPage::Dependencies{
        theme, *store, {}, [this] { return now; }, [] { return Calendar::utc(); }});
    page->resize(1194, 938);
    page->show();
  }
  void settle() {
    for (int round = 0; round < 10; ++round) {
      QCoreApplication::processEvents();
      rig.deliver();
      while (!background.empty()) {
        auto task = std::move(background.front());
        background.pop_front();
        task();
      }
      rig.deliver();
    }
  }
};

TEST(WorkInsightsPageTest, ShowsTheStoresFiguresForTheChosenPeriod) {
  PageRig r;
  EXPECT_EQ(r.page->summary()->state(), P::SummaryPageState::loading);
  EXPECT_EQ(r.store->endDay(), "2024-03-05");
  EXPECT_TRUE(r.store->includesInsights());
  r.settle();
  ASSERT_EQ(r.page->summary()->state(), P::SummaryPageState::full);
  EXPECT_EQ(r.page->summary()->statsRow()->figure(0)->figure().value, "5h");
  const WorkSummaryMixCard& activities = *r.page->summary()->mixCard(P::MixAxis::workType);
  EXPECT_EQ(activities.input().buckets.size(), 2u);
  EXPECT_EQ(activities.input().buckets[0].label, "Coding");

  // The period control reads another period: loading, then its figures.
  ASSERT_EQ(r.page->periodControl()->labels().front(), "This week");
  Q_EMIT r.page->periodControl()->chosen(4);
  EXPECT_EQ(r.store->period(), StreamRosterPeriod::all);
  EXPECT_EQ(r.page->summary()->state(), P::SummaryPageState::loading);
  EXPECT_EQ(r.page->periodControl()->selected(), 4);
  r.settle();
  EXPECT_EQ(r.page->summary()->state(), P::SummaryPageState::full);
  EXPECT_EQ(r.page->summary()->mixCard(P::MixAxis::category)->caption(), "No earlier period to compare");
}

TEST(WorkInsightsPageTest, TheMinuteTickMovesTodayAcrossMidnight) {
  PageRig r;
  r.settle();
  EXPECT_EQ(r.page->lastTick().today, "2024-03-05");
  r.now = kMarch5 + kDay - 30'000;
  r.page->refresh();
  EXPECT_EQ(r.page->lastTick(), (InsightsTick{kMarch5 + kDay - 30'000, "2024-03-05"}));
  EXPECT_EQ(r.page->summary()->inputs().today, "2024-03-05");
  r.now += kInsightsTickMs;
  r.page->refresh();
  // The summary has the new day at once; the store follows it.
  EXPECT_EQ(r.page->summary()->inputs().today, "2024-03-06");
  r.settle();
  EXPECT_EQ(r.store->endDay(), "2024-03-06");
}

}  // namespace
}  // namespace orlune
