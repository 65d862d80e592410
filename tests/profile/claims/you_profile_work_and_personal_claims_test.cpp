#include "profile/claims/you_profile_work_and_personal_claims.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {
namespace WP = YouProfileWorkAndPersonalClaims;

YouProfileClaimChapterFacts personalChapter(std::vector<std::int64_t> personal) {
  auto chapter = activeChapter();
  chapter.workClassByHalfHour.personal = std::move(personal);
  return chapter;
}

ClaimDays personalDaysFrom(const std::string& first, int count, int firstSlot, int lastSlot,
                           std::int64_t slotMs) {
  return claimDays(weekdaysFrom(first, count), [&](const std::string& day, int) {
    return claimDay(scheduledFact(day), personalChapter(slots(firstSlot, lastSlot, slotMs)));
  });
}

TEST(YouProfileWorkAndPersonalClaimsTest, DailyPersonalTimeRoundsHalvesAwayFromZero) {
  const auto dayWith = [](const std::string& key, std::int64_t ms) {
    return claimDay(scheduledFact(key), personalChapter({ms}));
  };
  EXPECT_EQ(WP::dailyPersonalMs(ClaimDays{dayWith("2024-01-01", 2'000), dayWith("2024-01-02", 469)}), 1'235);
  ClaimDays ten = {dayWith("2024-01-01", 12'344)};
  for (int index = 1; index < 10; ++index) ten.push_back(dayWith(dayAfter("2024-01-01", index), 0));
  EXPECT_EQ(WP::dailyPersonalMs(ten), 1'234);
  EXPECT_EQ(WP::dailyPersonalMs({}), std::nullopt);
  EXPECT_EQ(WP::personalDays(ten).size(), 1u);
}

TEST(YouProfileWorkAndPersonalClaimsTest, BusiestPersonalHourTakesTheEarliestOfEqualHours) {
  struct HourCase {
    std::vector<std::vector<std::int64_t>> days;
    std::optional<int> start;
  };
  std::vector<std::int64_t> beyond(50, 0);
  beyond[48] = beyond[49] = kClaimsHour;
  const std::vector<HourCase> cases = {
      {{slots(41, 42, 1'000), slots(41, 42, 1'000)}, 1230},  // 20:30–21:30
      {{slots(40, 43, 1'000)}, 1200},                        // 20:00–22:00 evenly
      {{slots(47, 47, 1'000)}, 1380},                        // only 23:30–24:00
      {{{0, 0, 5}, slots(30, 30, 4)}, 30},                   // a short list fills its first slots
      {{beyond}, std::nullopt},                              // entries past the 48th are ignored
      {{slots(0, 47, 0)}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& item : cases) {
    std::vector<YouProfileClaimChapterFacts> facts;
    for (const auto& personal : item.days) facts.push_back(personalChapter(personal));
    EXPECT_EQ(WP::busiestPersonalHour(facts), item.start) << item.days.size();
  }
}

TEST(YouProfileWorkAndPersonalClaimsTest, PersonalTimeNeedsFiveMinutesADayInBothHalves) {
  struct PersonalCase {
    std::int64_t olderMs;
    std::int64_t newerMs;
    std::optional<std::int64_t> dailyMs;
  };
  const std::vector<PersonalCase> cases = {
      {4 * kClaimsMinute, 6 * kClaimsMinute, std::nullopt},  // similar, but under 5 minutes
      {10 * kClaimsMinute, 12 * kClaimsMinute, 11 * kClaimsMinute},
      {kClaimsHour, 80 * kClaimsMinute, std::nullopt},  // not similar; no recent form either
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older = personalDaysFrom(kClaimsOlderStart, 5, 40, 40, item.olderMs);
    fixture.newer = personalDaysFrom(kClaimsNewerStart, 5, 40, 40, item.newerMs);
    fixture.recent = personalDaysFrom(kClaimsRecentStart, 5, 40, 40, item.newerMs);
    const auto observation = WP::personalTime(fixture.context());
    ASSERT_EQ(observation.has_value(), item.dailyMs.has_value()) << item.olderMs;
    if (!observation) continue;
    EXPECT_EQ(observation->id, "workAndPersonal.personalTime");
    EXPECT_EQ(observation->section, YouProfileSectionID::workAndPersonal);
    EXPECT_EQ(observation->relevance, 70);
    EXPECT_EQ(observation->tier, YouProfileClaimTier::recurring);
    EXPECT_EQ(observation->finding, (YouProfileObservationFinding{YouProfilePersonalTime{*item.dailyMs}}));
    EXPECT_EQ(observation->evidence.comparison, "Personal time a day, older half against newer half");
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->agreement, YouProfileWindowAgreement::held);
    EXPECT_EQ(observation->variant->measurement,
              (YouProfileWindowMeasurement{YouProfileWindowMeasurement::PersonalTime{item.newerMs}}));
  }
}

TEST(YouProfileWorkAndPersonalClaimsTest, PersonalTimeOfDayCountsOnlyDaysWithPersonalTime) {
  struct TimeOfDayCase {
    int olderSlot;
    int newerSlot;
    int olderPersonalDays;
    std::optional<int> start;
  };
  const std::vector<TimeOfDayCase> cases = {
      {38, 39, 5, 1170},          // 19:00 and 19:30 agree; six newer days tip the whole to 19:30
      {38, 40, 5, std::nullopt},  // 19:00 and 20:00 do not
      {38, 38, 4, std::nullopt},  // five days, only four with personal time
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older =
        personalDaysFrom(kClaimsOlderStart, 5, item.olderSlot, item.olderSlot + 1, 10 * kClaimsMinute);
    if (item.olderPersonalDays == 4)
      fixture.older.back().chapter.workClassByHalfHour.personal = slots(0, 47, 0);
    fixture.newer =
        personalDaysFrom(kClaimsNewerStart, 6, item.newerSlot, item.newerSlot + 1, 10 * kClaimsMinute);
    fixture.recent = personalDaysFrom(kClaimsRecentStart, 5, 44, 45, kClaimsMinute);
    const auto observation = WP::personalTimeOfDay(fixture.context());
    ASSERT_EQ(observation.has_value(), item.start.has_value()) << item.olderSlot << " " << item.newerSlot;
    if (!observation) continue;
    EXPECT_EQ(observation->id, "workAndPersonal.personalTimeOfDay");
    EXPECT_EQ(observation->relevance, 60);
    EXPECT_EQ(observation->finding, (YouProfileObservationFinding{YouProfilePersonalTimeOfDay{*item.start}}));
    EXPECT_EQ(observation->evidence.eligibleDays, 11);
    EXPECT_EQ(observation->evidence.comparison,
              "The busiest hour of personal time, older half against newer half");
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->agreement,
              YouProfileWindowAgreement::differed);  // 22:00 is far from 19:00
    EXPECT_EQ(observation->variant->measurement,
              (YouProfileWindowMeasurement{YouProfileWindowMeasurement::PersonalTimeOfDay{1320}}));
  }

  // Four recent days with personal time among six: insufficient.
  ContextFixture fixture;
  fixture.older = personalDaysFrom(kClaimsOlderStart, 5, 38, 39, 10 * kClaimsMinute);
  fixture.newer = personalDaysFrom(kClaimsNewerStart, 5, 38, 39, 10 * kClaimsMinute);
  fixture.recent = personalDaysFrom(kClaimsRecentStart, 6, 38, 39, 10 * kClaimsMinute);
  fixture.recent[0].chapter.workClassByHalfHour.personal.clear();
  fixture.recent[1].chapter.workClassByHalfHour.personal.clear();
  const auto observations = WP::observations(fixture.context());
  ASSERT_EQ(observations.size(), 2u);
  EXPECT_EQ(observations[0].id, "workAndPersonal.personalTime");
  EXPECT_EQ(observations[1].id, "workAndPersonal.personalTimeOfDay");
  EXPECT_EQ(observations[1].variant->agreement, YouProfileWindowAgreement::insufficient);
  EXPECT_EQ(observations[1].variant->observedDays, 4);
  EXPECT_EQ(observations[0].variant->observedDays, 6);

  // No split: neither claim has a recent form.
  fixture.withSplit = false;
  EXPECT_TRUE(WP::observations(fixture.context()).empty());
}

YouProfileRecordHistory::Day historyDay(const std::string& key, std::int64_t activeMs,
                                        std::map<std::string, std::int64_t> categories = {},
                                        std::vector<std::int64_t> personal = {}) {
  YouProfileRecordHistory::Day day;
  day.day = key;
  day.facts.activeMs = activeMs;
  day.facts.personalTimeByCategory = std::move(categories);
  day.facts.workClassByHalfHour.personal = std::move(personal);
  return day;
}

TEST(YouProfileWorkAndPersonalClaimsTest, WeekSplitSeparatesWeekendsAndSkipsIdleDays) {
  auto friday = historyDay("2024-03-08", 1, {}, {5, 5});
  friday.facts.workClassByHalfHour.work = {100};
  friday.facts.workClassByHalfHour.unclassified = {7};
  auto saturday = historyDay("2024-03-09", 1, {}, {20});
  saturday.facts.workClassByHalfHour.work = {30, 30};
  const auto idleSunday = historyDay("2024-03-10", 0, {}, {999});
  const auto badKey = historyDay("2024-3", 1, {}, {1});
  const auto split = WP::weekSplit(
      std::vector<YouProfileRecordHistory::Day>{friday, saturday, idleSunday, badKey}, Calendar::utc());
  EXPECT_EQ(split, (WP::WeekSplit{2, 100, 11, 7, 1, 60, 20, 0}));
  EXPECT_EQ(WP::weekSplit({}, Calendar::utc()), WP::WeekSplit{});
}

TEST(YouProfileWorkAndPersonalClaimsTest, PersonalCategoriesNeedHalfOfAllPersonalTime) {
  const auto personalTotal = [](std::int64_t ms) { return std::vector<std::int64_t>{ms}; };
  // News 1 h on each of 3 days; Finances 2 h on 2 days and 10 minutes on 5 more.
  const auto newsAndFinances = [&](std::int64_t grandMs) {
    std::vector<YouProfileRecordHistory::Day> days;
    for (int index = 0; index < 7; ++index) {
      std::map<std::string, std::int64_t> categories;
      if (index < 3) categories["News"] = kClaimsHour;
      categories["Finances"] = index < 2 ? 2 * kClaimsHour : 10 * kClaimsMinute;
      days.push_back(
          historyDay(dayAfter("2024-03-04", index), 1, categories, personalTotal(index == 0 ? grandMs : 0)));
    }
    return days;
  };
  EXPECT_TRUE(WP::personalCategories(newsAndFinances(10 * kClaimsHour)).empty());
  EXPECT_EQ(WP::personalCategories(newsAndFinances(5 * kClaimsHour)), std::vector<Category>{Category::news});
  EXPECT_EQ(WP::personalCategories(newsAndFinances(6 * kClaimsHour)), std::vector<Category>{Category::news});

  // Equal totals in text order; a third candidate is left out; former names count.
  std::vector<YouProfileRecordHistory::Day> days;
  for (int index = 0; index < 3; ++index) {
    days.push_back(historyDay(dayAfter("2024-03-04", index), 1,
                              {{"News", kClaimsHour},
                               {"Finances", kClaimsHour},
                               {"Social", 3 * kClaimsHour},
                               {"Personal", 9 * kClaimsHour},
                               {"Web Browsing", 9 * kClaimsHour},
                               {"Other", 9 * kClaimsHour},
                               {"Nonsense", 9 * kClaimsHour},
                               {"Travel", kClaimsHour / 2}},
                              personalTotal(index == 0 ? 24 * kClaimsHour : 0)));
  }
  EXPECT_EQ(WP::personalCategories(days), (std::vector<Category>{Category::socialMedia, Category::finances}));
  days[0].facts.workClassByHalfHour.personal = personalTotal(24 * kClaimsHour + 1);
  EXPECT_TRUE(WP::personalCategories(days).empty());
  for (auto& day : days) day.facts.personalTimeByCategory.erase("Social");
  days[0].facts.workClassByHalfHour.personal = personalTotal(12 * kClaimsHour);
  EXPECT_EQ(WP::personalCategories(days), (std::vector<Category>{Category::finances, Category::news}));
  EXPECT_TRUE(WP::personalCategories({}).empty());
}

TEST(YouProfileWorkAndPersonalClaimsTest, PersonalHoursNeedThreeDaysWithPersonalTime) {
  std::vector<YouProfileRecordHistory::Day> days = {historyDay("2024-03-04", 1, {}, slots(47, 47, 10)),
                                                    historyDay("2024-03-05", 1, {}, slots(0, 1, 3)),
                                                    historyDay("2024-03-06", 1, {}, slots(0, 47, 0))};
  EXPECT_EQ(WP::personalHours(days), std::nullopt);
  days.push_back(historyDay("2024-03-07", 0, {}, slots(46, 46, 5)));  // idle days count too
  const auto hours = WP::personalHours(days);
  ASSERT_TRUE(hours);
  EXPECT_EQ((*hours)[23], 15);
  EXPECT_EQ((*hours)[0], 6);
  EXPECT_EQ((*hours)[12], 0);
}

}  // namespace
}  // namespace orlune::claims_fixture
