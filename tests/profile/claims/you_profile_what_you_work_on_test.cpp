#include "profile/claims/you_profile_what_you_work_on.h"

#include <gtest/gtest.h>

#include "base/calendar.h"

namespace orlune {
namespace {

namespace WO = YouProfileWhatYouWorkOn;
constexpr std::int64_t kWorkOnHour = 3'600'000;
using WorkOnItem = YouProfileChapterFacts::WorkItem;
using WorkOnKind = YouProfileChapterFacts::WorkItemKind;

YouProfileRecordHistory::Day workOnDay(const std::string& day, std::map<std::string, std::int64_t> kinds,
                                       std::vector<WorkOnItem> items = {}) {
  YouProfileRecordHistory::Day entry;
  entry.day = day;
  entry.facts.activeMs = kWorkOnHour;
  for (const auto& [kind, ms] : kinds) entry.facts.kinds[kind] = {ms / 2, ms - ms / 2};
  entry.facts.workItems = std::move(items);
  return entry;
}

TEST(YouProfileWhatYouWorkOnTest, WorkKindsLeaveOutMeetingAndUnclassified) {
  EXPECT_EQ(WO::workKinds(),
            (std::vector<WorkType>{WorkType::coding, WorkType::designing, WorkType::planning,
                                   WorkType::chatting, WorkType::searching, WorkType::writing,
                                   WorkType::reading, WorkType::watching, WorkType::listening}));
}

TEST(YouProfileWhatYouWorkOnTest, KindTimesNeedAnHourOnThreeDays) {
  WO::Days days;
  for (int i = 0; i < 13; ++i) {
    const std::string day = "2024-01-" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
    std::map<std::string, std::int64_t> kinds = {
        {"Meeting", 5 * kWorkOnHour}, {"Unclassified", 5 * kWorkOnHour}, {"Reading", kWorkOnHour - 1'000}};
    kinds["Coding"] = i < 3 ? kWorkOnHour : kWorkOnHour / 2;  // 3 h + 10 × 30 min = 8 h
    if (i < 2) kinds["Designing"] = 9 * kWorkOnHour;          // two days only
    if (i < 4) kinds["Writing"] = 2 * kWorkOnHour;            // 8 h: ties coding
    if (i < 3) kinds["Chatting"] = 8 * kWorkOnHour / 3;       // 8 h: ties both
    days.push_back(workOnDay(day, kinds));
  }
  EXPECT_EQ(WO::kindTimes(days), (std::vector<WO::KindTime>{{WorkType::chatting, 28'800'000},
                                                            {WorkType::coding, 28'800'000},
                                                            {WorkType::writing, 28'800'000}}));
  EXPECT_TRUE(WO::kindTimes({}).empty());
}

TEST(YouProfileWhatYouWorkOnTest, WorkItemWeeksAndStays) {
  const std::string issue(32, 'a');
  const std::string other(32, 'b');
  const std::string third(32, 'c');
  const std::string pull(32, 'd');
  // 2024-01-01 is a Monday.
  const WO::Days days = {
      workOnDay(
          "2024-01-01", {},
          {{WorkOnKind::issue, issue, 0}, {WorkOnKind::issue, other, 0}, {WorkOnKind::issue, third, 0}}),
      workOnDay("2024-01-05", {}, {{WorkOnKind::issue, issue, 0}}),
      workOnDay("2024-01-09", {}, {{WorkOnKind::issue, issue, 0}, {WorkOnKind::pullRequest, other, 0}}),
      workOnDay("bad-key", {}, {{WorkOnKind::pullRequest, pull, 0}}),
      workOnDay("2024-01-10", {}, {{WorkOnKind::pullRequest, pull, 0}}),
  };
  const auto summary = WO::workItems(days, Calendar::utc());
  // Issues: a in two weeks, b and c in the first; the key b seen later as a
  // pull request stays an issue but counts as a pull request that week.
  EXPECT_EQ(summary.issueWeeks, 4);
  EXPECT_EQ(summary.pullRequestWeeks, 2);
  // Stays: a 2024-01-01 … 09 = 9 days, b 01 … 09 = 9, c 1 day. The pull
  // request's first day does not parse: left out.
  EXPECT_EQ(summary.issueStays, (std::vector<std::int64_t>{1, 9, 9}));
  EXPECT_TRUE(summary.pullRequestStays.empty());

  const WO::Days mondays = {workOnDay("2024-01-01", {}, {{WorkOnKind::issue, issue, 0}}),
                            workOnDay("2024-01-08", {}, {{WorkOnKind::issue, issue, 0}})};
  EXPECT_EQ(WO::workItems(mondays, Calendar::utc()).issueStays, (std::vector<std::int64_t>{8}));
  EXPECT_EQ(WO::workItems({}, Calendar::utc()), WO::WorkItemSummary{});
}

TEST(YouProfileWhatYouWorkOnTest, StaysCountCalendarDaysAcrossDaylightSaving) {
  const auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  const std::string item(32, 'e');
  const WO::Days days = {workOnDay("2024-03-30", {}, {{WorkOnKind::pullRequest, item, 0}}),
                         workOnDay("2024-04-01", {}, {{WorkOnKind::pullRequest, item, 0}})};
  EXPECT_EQ(WO::workItems(days, *berlin).pullRequestStays, (std::vector<std::int64_t>{3}));
}

}  // namespace
}  // namespace orlune
