#include "profile/claims/you_profile_tool_changes.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "profile/engine/you_profile_days.h"

namespace orlune {
namespace {

namespace Changes = YouProfileToolChanges;
using ChangeDirection = YouProfileToolChange::Direction;

constexpr std::int64_t kChangeHour = 3'600'000;
const Calendar kChangeUTC = Calendar::utc();

std::string changeDayAfter(const std::string& day, int days) {
  return *you_profile_engine::addingDays(day, days, kChangeUTC);
}

// Weeks from Monday 2024-01-01 with `recordedDays[i]` recorded weekdays
// each; a tool's weekly time is spread over the week's first three days.
struct ChangeHistory {
  std::vector<std::string> activeDays;
  std::vector<std::string> mondays;
  std::string endDay;

  explicit ChangeHistory(const std::vector<int>& recordedDays) {
    for (std::size_t week = 0; week < recordedDays.size(); ++week) {
      const auto monday = changeDayAfter("2024-01-01", 7 * static_cast<int>(week));
      mondays.push_back(monday);
      for (int offset = 0; offset < recordedDays[week]; ++offset)
        activeDays.push_back(changeDayAfter(monday, offset));
    }
    endDay = changeDayAfter("2024-01-01", 7 * static_cast<int>(recordedDays.size()));
  }

  std::map<std::string, std::int64_t> spread(const std::vector<std::int64_t>& weekly) const {
    std::map<std::string, std::int64_t> days;
    for (std::size_t week = 0; week < weekly.size(); ++week) {
      if (weekly[week] == 0) continue;
      for (int offset = 0; offset < 3; ++offset) {
        days[changeDayAfter(mondays[week], offset)] = weekly[week] / 3 + (offset == 0 ? weekly[week] % 3 : 0);
      }
    }
    return days;
  }
};

TEST(YouProfileToolChangesTest, DetectionFindsArrivalsAndFades) {
  const std::int64_t h = kChangeHour;
  struct Case {
    std::vector<std::int64_t> weeks;
    std::optional<Changes::Detection> expected;
  };
  const std::vector<Case> cases{
      {{0, 0, 3 * h, 3 * h}, Changes::Detection{ChangeDirection::arrived, 2, 3 * h}},
      {{0, 0, h, 3 * h, 3 * h}, Changes::Detection{ChangeDirection::arrived, 2, 8'400'000}},
      {{3 * h, 3 * h, 3 * h, 0, 0}, Changes::Detection{ChangeDirection::faded, 3, 3 * h}},
      {{h, 3 * h, 3 * h, h, 0, 0}, Changes::Detection{ChangeDirection::faded, 3, 3 * h}},
      {{3 * h, 3 * h, h, 0, 0}, Changes::Detection{ChangeDirection::faded, 2, 3 * h}},
      {{0, 0, 7'200'000, 7'200'000}, Changes::Detection{ChangeDirection::arrived, 2, 7'200'000}},
      {{0, 0, 0, 3 * h}, std::nullopt},
      {{0, h, 0, 3 * h, 3 * h}, std::nullopt},
      {{1'800'000, 0, 3 * h, 3 * h}, std::nullopt},  // 30 minutes is not low
      {{0, 0, 7'199'999, 7'199'999}, std::nullopt},
      {{3 * h, 3 * h}, std::nullopt},
      {{0, 0}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Changes::detect(c.weeks), c.expected) << ::testing::PrintToString(c.weeks);
  }
}

TEST(YouProfileToolChangesTest, OnlyCompleteWellRecordedWeeksAreExamined) {
  const std::int64_t h = kChangeHour;
  // Three kept weeks give nothing; four can.
  const ChangeHistory three({5, 5, 5});
  EXPECT_TRUE(Changes::build({{"app:code", three.spread({0, 3 * h, 3 * h})}}, {{"app:code", "Code"}},
                             three.activeDays, three.endDay, kChangeUTC)
                  .empty());
  const ChangeHistory four({5, 5, 5, 5});
  const auto arrived = Changes::build({{"app:code", four.spread({0, 0, 3 * h, 3 * h})}},
                                      {{"app:code", "Code"}}, four.activeDays, four.endDay, kChangeUTC);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].direction, ChangeDirection::arrived);
  EXPECT_EQ(arrived[0].kind, YouProfileToolChange::Kind::tool);
  EXPECT_EQ(arrived[0].since, "2024-01-15");
  EXPECT_EQ(arrived[0].weeklyMs, 3 * h);
  EXPECT_EQ(arrived[0].weekCount, 4);
  EXPECT_EQ(arrived[0].days, four.activeDays);

  // The week holding the end day is never examined.
  const auto cut = Changes::build({{"app:code", four.spread({0, 0, 3 * h, 3 * h})}}, {{"app:code", "Code"}},
                                  four.activeDays, changeDayAfter(four.endDay, -1), kChangeUTC);
  EXPECT_TRUE(cut.empty());

  // A week of two recorded days drops out; its neighbours meet.
  const ChangeHistory gapped({5, 5, 2, 5, 5});
  const auto across = Changes::build({{"stream:7", gapped.spread({0, 0, 9 * h, 3 * h, 3 * h})}},
                                     {{"stream:7", "Orlune"}}, gapped.activeDays, gapped.endDay, kChangeUTC);
  ASSERT_EQ(across.size(), 1u);
  EXPECT_EQ(across[0].kind, YouProfileToolChange::Kind::stream);
  EXPECT_EQ(across[0].since, "2024-01-22");
  EXPECT_EQ(across[0].weekCount, 4);
  EXPECT_EQ(across[0].days.size(), 20u);
}

TEST(YouProfileToolChangesTest, ChangesMustBeRecentNamedAndWellUsed) {
  const std::int64_t h = kChangeHour;
  const ChangeHistory twenty(std::vector<int>(20, 5));
  const auto arrivingAt = [&](std::size_t week) {
    std::vector<std::int64_t> weekly(20, 0);
    for (std::size_t index = week; index < 20; ++index) weekly[index] = 3 * h;
    return twenty.spread(weekly);
  };
  EXPECT_TRUE(Changes::build({{"app:a", arrivingAt(6)}}, {{"app:a", "A"}}, twenty.activeDays, twenty.endDay,
                             kChangeUTC)
                  .empty());
  EXPECT_EQ(Changes::build({{"app:a", arrivingAt(7)}}, {{"app:a", "A"}}, twenty.activeDays, twenty.endDay,
                           kChangeUTC)
                .size(),
            1u);
  // Without a name, or with ten hours on only two days: never considered.
  EXPECT_TRUE(
      Changes::build({{"app:a", arrivingAt(10)}}, {}, twenty.activeDays, twenty.endDay, kChangeUTC).empty());
  const std::map<std::string, std::int64_t> twoDays{{twenty.mondays[18], 10 * h},
                                                    {twenty.mondays[19], 10 * h}};
  EXPECT_TRUE(
      Changes::build({{"app:b", twoDays}}, {{"app:b", "B"}}, twenty.activeDays, twenty.endDay, kChangeUTC)
          .empty());
}

TEST(YouProfileToolChangesTest, AtMostFiveLargestFirstThenByNameAndKey) {
  const std::int64_t h = kChangeHour;
  const ChangeHistory weeks({5, 5, 5, 5});
  std::map<std::string, std::map<std::string, std::int64_t>> time;
  std::map<std::string, std::string> names;
  const std::vector<std::tuple<std::string, std::string, std::int64_t>> tools{
      {"app:z", "Zed", 6 * h},  {"app:y", "Alpha", 4 * h}, {"app:x", "Alpha", 4 * h},
      {"app:w", "Beta", 4 * h}, {"app:v", "Vim", 5 * h},   {"app:u", "Small", 3 * h}};
  for (const auto& [key, name, weekly] : tools) {
    time[key] = weeks.spread({0, 0, weekly, weekly});
    names[key] = name;
  }
  const auto changes = Changes::build(time, names, weeks.activeDays, weeks.endDay, kChangeUTC);
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_EQ(changes[0].key, "app:z");
  EXPECT_EQ(changes[1].key, "app:v");
  EXPECT_EQ(changes[2].key, "app:x");
  EXPECT_EQ(changes[3].key, "app:y");
  EXPECT_EQ(changes[4].key, "app:w");
  for (const auto& change : changes) {
    EXPECT_EQ(change.days, changes[0].days);
    EXPECT_EQ(change.weekCount, 4);
  }
}

TEST(YouProfileToolChangesTest, KindAndDirectionTexts) {
  EXPECT_EQ(youProfileToolChangeKindText(YouProfileToolChange::Kind::stream), "stream");
  EXPECT_EQ(youProfileToolChangeKindFromText("tool"), YouProfileToolChange::Kind::tool);
  EXPECT_FALSE(youProfileToolChangeKindFromText("Tool").has_value());
  EXPECT_EQ(youProfileToolChangeDirectionText(ChangeDirection::faded), "faded");
  EXPECT_EQ(youProfileToolChangeDirectionFromText("arrived"), ChangeDirection::arrived);
  EXPECT_FALSE(youProfileToolChangeDirectionFromText("gone").has_value());

  const std::vector<Changes::ExaminedWeek> examined{{"2024-01-01", "2024-01-07", {"2024-01-01"}},
                                                    {"2024-01-08", "2024-01-14", {"2024-01-08"}}};
  EXPECT_EQ(Changes::weeklyTotals(examined, {5}),
            (std::vector<Changes::Week>{{"2024-01-01", "2024-01-07", 5}}));
}

}  // namespace
}  // namespace orlune
