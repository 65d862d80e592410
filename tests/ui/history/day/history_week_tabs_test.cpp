#include "ui/history/day/history_week_tabs.h"

#include <gtest/gtest.h>

#include "ui/history/day/history_date_strip_model.h"
#include "ui/history/day/history_key_activation.h"

namespace orlune {
namespace {

std::vector<std::string> tabDays(const std::vector<HistoryDateTab>& tabs) {
  std::vector<std::string> days;
  for (const auto& tab : tabs) days.push_back(tab.day);
  return days;
}

TEST(HistoryWeekTabs, WeeksStartOnMonday) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2025-03-03", "2025-03-03"}, {"2025-03-05", "2025-03-03"}, {"2025-03-08", "2025-03-03"},
      {"2025-03-09", "2025-03-03"}, {"2025-01-01", "2024-12-30"}, {"2024-03-01", "2024-02-26"},
  };
  for (const auto& [day, monday] : cases)
    EXPECT_EQ(weekStartDayKey(day), std::optional<std::string>(monday)) << day;
  for (const char* bad : {"", "garbage", "2025-03", "2025-x-y", "--"})
    EXPECT_FALSE(weekStartDayKey(bad)) << bad;
}

TEST(HistoryWeekTabs, ASundaysWeekRunsFromTheMondayBefore) {
  const auto tabs = historyDateTabs("2025-03-09", "2025-03-06", std::string("2025-03-04"));
  ASSERT_EQ(tabs.size(), 7u);
  const std::vector<HistoryDateTab> expected = {
      {"2025-03-03", "MON", "3", std::string("MAR"), true, false},
      {"2025-03-04", "TUE", "4", std::nullopt, false, false},
      {"2025-03-05", "WED", "5", std::nullopt, false, false},
      {"2025-03-06", "THU", "6", std::nullopt, false, false},
      {"2025-03-07", "FRI", "7", std::nullopt, false, true},
      {"2025-03-08", "SAT", "8", std::nullopt, false, true},
      {"2025-03-09", "SUN", "9", std::nullopt, false, true},
  };
  EXPECT_EQ(tabs, expected);
}

TEST(HistoryWeekTabs, MonthLabelsMarkTheFirstTabAndEachNewMonth) {
  const auto tabs = historyDateTabs("2025-04-02", "2025-04-30", std::string("2025-01-01"));
  EXPECT_EQ(tabDays(tabs), (std::vector<std::string>{"2025-03-31", "2025-04-01", "2025-04-02", "2025-04-03",
                                                     "2025-04-04", "2025-04-05", "2025-04-06"}));
  std::vector<std::optional<std::string>> months;
  for (const auto& tab : tabs) months.push_back(tab.monthLabel);
  EXPECT_EQ(months, (std::vector<std::optional<std::string>>{std::string("MAR"), std::string("APR"),
                                                             std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt, std::nullopt}));
  EXPECT_EQ(tabs[1].dayNumber, "1");
}

TEST(HistoryWeekTabs, WithoutARecordedDayEveryDayBeforeTodayIsBeforeRecording) {
  const auto tabs = historyDateTabs("2025-03-05", "2025-03-05", std::nullopt);
  ASSERT_EQ(tabs.size(), 7u);
  for (const auto& tab : tabs) {
    EXPECT_EQ(tab.isBeforeRecording, tab.day < "2025-03-05") << tab.day;
    EXPECT_EQ(tab.isFuture, tab.day > "2025-03-05") << tab.day;
  }
}

TEST(HistoryWeekTabs, AMalformedDayHasNoTabsAndNoSteps) {
  for (const char* bad : {"", "yesterday", "2025-13"}) {
    EXPECT_TRUE(historyDateTabs(bad, "2025-03-05", std::string("2025-01-01")).empty()) << bad;
    EXPECT_FALSE(previousWeekStep(bad, std::string("2025-01-01"))) << bad;
    EXPECT_FALSE(nextWeekStep(bad, "2025-03-05", std::string("2025-01-01"))) << bad;
  }
  EXPECT_FALSE(previousWeekStep("2025-03-05", std::string("not a day")));
}

TEST(HistoryWeekSteps, BackwardStopsAtTheFirstRecordedWeek) {
  struct Case {
    std::string day;
    std::optional<std::string> earliest;
    std::optional<HistoryWeekStep> step;
  };
  const std::vector<Case> cases = {
      {"2025-03-05", std::nullopt, std::nullopt},
      {"2025-03-05", std::string("2025-03-04"), std::nullopt},  // the first recorded week
      // The week after: the candidate falls before the first recorded day.
      {"2025-03-12", std::string("2025-03-06"), HistoryWeekStep{"2025-03-06", "Mar 3 - 9"}},
      {"2025-03-12", std::string("2025-03-04"), HistoryWeekStep{"2025-03-05", "Mar 3 - 9"}},
      {"2025-04-09", std::string("2025-01-01"), HistoryWeekStep{"2025-04-02", "Mar 31 - Apr 6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(previousWeekStep(c.day, c.earliest), c.step) << c.day;
}

TEST(HistoryWeekSteps, ForwardOpensTheSameWeekdayOrToday) {
  struct Case {
    std::string day;
    std::string today;
    std::optional<std::string> earliest;
    std::optional<HistoryWeekStep> step;
  };
  const std::vector<Case> cases = {
      {"2025-03-05", "2025-03-09", std::string("2025-01-01"), std::nullopt},  // the current week
      {"2025-03-05", "2025-03-13", std::string("2025-01-01"), HistoryWeekStep{"2025-03-12", "Mar 10 - 16"}},
      {"2025-03-05", "2025-03-11", std::string("2025-01-01"), HistoryWeekStep{"2025-03-11", "Mar 10 - 16"}},
      {"2025-03-05", "2025-03-10", std::string("2025-01-01"), HistoryWeekStep{"2025-03-10", "Mar 10 - 16"}},
      // Nothing recorded: today.
      {"2025-03-05", "2025-03-20", std::nullopt, HistoryWeekStep{"2025-03-20", "Mar 17 - 23"}},
      // Not before the first recorded day.
      {"2025-02-26", "2025-03-20", std::string("2025-03-07"), HistoryWeekStep{"2025-03-07", "Mar 3 - 9"}},
  };
  for (const Case& c : cases) EXPECT_EQ(nextWeekStep(c.day, c.today, c.earliest), c.step) << c.day << c.today;
}

TEST(HistoryDateStrip, CellsReadTheirWeekdayAndNumber) {
  const auto tabs = historyDateTabs("2025-03-05", "2025-03-05", std::string("2025-03-04"));
  EXPECT_EQ(historyDateCellAccessibilityLabel(tabs[0]), "Monday, 3");
  EXPECT_EQ(historyDateCellAccessibilityLabel(tabs[6]), "Sunday, 9");
  EXPECT_EQ(
      historyWeekStepAccessibilityLabel({"2025-02-26", "Feb 24 - Mar 2"}, HistoryWeekStepDirection::backward),
      "Previous week, Feb 24 - Mar 2");
  EXPECT_EQ(
      historyWeekStepAccessibilityLabel({"2025-03-12", "Mar 10 - 16"}, HistoryWeekStepDirection::forward),
      "Next week, Mar 10 - 16");
}

// After a week step a listener hears the week as the step showed it and the
// day the page now shows; a translation places both.
TEST(HistoryDateStrip, AWeekStepIsToldByItsWeekAndTheDayShown) {
  Localizer french;
  french.addTranslation("Week of %@, %@", "Semaine du %@ : %@");
  const struct {
    HistoryWeekStep step;
    const Localizer* localizer;
    std::string said;
  } cases[] = {
      {{"2025-02-26", "Feb 24 - Mar 2"}, nullptr, "Week of Feb 24 - Mar 2, Wednesday, February 26"},
      {{"2024-12-30", "Dec 30 - Jan 5"}, nullptr, "Week of Dec 30 - Jan 5, Monday, December 30"},
      {{"not a day", "Mar 3 - 9"}, nullptr, "Week of Mar 3 - 9"},
      {{"2025-03-07", "Mar 3 - 9"}, &french, "Semaine du Mar 3 - 9 : Friday, March 7"},
  };
  for (const auto& c : cases) {
    const std::string said = c.localizer != nullptr ? historyWeekChangeAnnouncement(c.step, *c.localizer)
                                                    : historyWeekChangeAnnouncement(c.step);
    EXPECT_EQ(said, c.said) << c.step.day;
  }
}

TEST(HistoryDateStrip, InertDaysOutrankTheSelection) {
  HistoryDateTab tab{"2025-03-05", "WED", "5", std::nullopt, false, false};
  EXPECT_EQ(historyDateCellTone(tab, false), HistoryDateCellTone::normal);
  EXPECT_EQ(historyDateCellTone(tab, true), HistoryDateCellTone::selected);
  tab.isFuture = true;
  EXPECT_EQ(historyDateCellTone(tab, true), HistoryDateCellTone::inert);
  EXPECT_FALSE(historyDateCellIsEnabled(tab));
  tab.isFuture = false;
  tab.isBeforeRecording = true;
  EXPECT_EQ(historyDateCellTone(tab, false), HistoryDateCellTone::inert);
  EXPECT_FALSE(historyDateCellIsEnabled(tab));
}

// The seven cells take 384; the steps keep 108 while the strip is at least
// 2 × 20 + 384 + 2 × (108 + 8) wide, and shorten beside the cells below that.
TEST(HistoryDateStrip, WeekStepsNeverRunOverTheCells) {
  const struct {
    double width;
    int cells;
    double step;
  } cases[] = {{656, 7, 108}, {1200, 7, 108}, {600, 7, 80},  {520, 7, 40},
               {440, 7, 0},   {300, 7, 0},    {440, 0, 108}, {0, 7, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(historyWeekStepWidth(c.width, c.cells), c.step) << c.width;
}

TEST(HistoryKeyActivation, SpaceAndReturnFollowTheDayPageRule) {
  using K = HistoryKey;
  using P = HistoryKeyPhase;
  using A = HistoryKeyActivation;
  const HistoryKeyModifiers none;
  const HistoryKeyModifiers caps{false, false, false, false, true};
  struct Case {
    K key;
    P phase;
    HistoryKeyModifiers modifiers;
    A result;
  };
  const std::vector<Case> cases = {
      {K::returnKey, P::down, none, A::activate},
      {K::returnKey, P::repeat, none, A::consumed},
      {K::returnKey, P::up, none, A::consumed},
      {K::returnKey, P::down, caps, A::activate},
      {K::space, P::down, none, A::consumed},
      {K::space, P::repeat, caps, A::consumed},
      {K::space, P::up, none, A::consumed},
      {K::returnKey, P::down, {true, false, false, false, false}, A::ignored},
      {K::returnKey, P::down, {false, true, false, false, false}, A::ignored},
      {K::returnKey, P::down, {false, false, true, false, false}, A::ignored},
      {K::returnKey, P::repeat, {false, false, false, true, true}, A::ignored},
      {K::space, P::down, {false, true, false, false, false}, A::ignored},
      {K::other, P::down, none, A::ignored},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(historyKeyActivation(c.key, c.phase, c.modifiers), c.result)
        << static_cast<int>(c.key) << " " << static_cast<int>(c.phase);
  }
}

}  // namespace
}  // namespace orlune
