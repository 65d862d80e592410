#include "settings/working_schedule_texts.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(WorkingScheduleTextsTest, EnglishSummaryIsByteExact) {
  const WorkingScheduleTexts texts{Localizer{}};
  EXPECT_EQ(texts.summaryText(WorkingSchedule::defaultSchedule()),
            "Mon\u2013Fri \u00B7 9:00 AM\u20135:00 PM");

  WorkingSchedule s;
  for (ISOWeekday d : {ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday})
    s.ranges[d] = {540, 1020};
  s.ranges[ISOWeekday::friday] = {600, 960};
  EXPECT_EQ(texts.summaryText(s),
            "Mon\u2013Wed \u00B7 9:00 AM\u20135:00 PM, Fri \u00B7 10:00 AM\u20134:00 PM");
  EXPECT_EQ(texts.summaryText(WorkingSchedule{}), "");

  WorkingSchedule three;
  three.ranges[ISOWeekday::monday] = {0, 30};
  three.ranges[ISOWeekday::wednesday] = {30, 60};
  three.ranges[ISOWeekday::sunday] = {720, 1440};
  EXPECT_EQ(texts.summaryText(three),
            "Mon \u00B7 12:00 AM\u201312:30 AM, Wed \u00B7 12:30 AM\u20131:00 AM, Sun \u00B7 12:00 "
            "PM\u201312:00 AM");
}

TEST(WorkingScheduleTextsTest, DayTextsAndWeekdayNames) {
  const WorkingScheduleTexts texts{Localizer{}};
  const char* names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (ISOWeekday d : kAllISOWeekdays) EXPECT_EQ(texts.shortName(d), names[isoWeekdayNumber(d) - 1]);
  EXPECT_EQ(texts.dayText({{}, {540, 1020}}), "");
  EXPECT_EQ(texts.dayText({{ISOWeekday::saturday}, {540, 1020}}), "Sat");
  EXPECT_EQ(texts.dayText({{ISOWeekday::tuesday, ISOWeekday::wednesday, ISOWeekday::thursday}, {540, 1020}}),
            "Tue\u2013Thu");
  EXPECT_EQ(texts.timeText(-60), "11:00 PM");
  EXPECT_EQ(texts.timeText(1440 + 75), "1:15 AM");
}

TEST(WorkingScheduleTextsTest, PickerChoices) {
  const WorkingScheduleTexts texts{Localizer{}};
  const auto& starts = texts.startOptions();
  const auto& ends = texts.endOptions();
  ASSERT_EQ(starts.size(), 48u);
  ASSERT_EQ(ends.size(), 48u);
  EXPECT_EQ(starts.front(), (WorkingTimeOption{0, "12:00 AM"}));
  EXPECT_EQ(starts.back(), (WorkingTimeOption{1410, "11:30 PM"}));
  EXPECT_EQ(ends.front(), (WorkingTimeOption{30, "12:30 AM"}));
  EXPECT_EQ(ends.back(), (WorkingTimeOption{1440, "12:00 AM"}));
  EXPECT_EQ(&texts.startOptions(), &starts);  // built once
}

TEST(WorkingScheduleTextsTest, TranslatedPatternsAndFormats) {
  Localizer german;
  german.addTranslation("schedule.time.pattern", "HH:mm");
  german.addTranslation("schedule.weekday.monday", "Mo");
  german.addTranslation("schedule.weekday.friday", "Fr");
  german.addTranslation("schedule.days.range", "%1$@ bis %2$@");
  german.addTranslation("schedule.group", "%@ %@ %@");  // wrong placeholders: English form
  const WorkingScheduleTexts texts{german, WorkingScheduleTexts::displayLocale("de")};
  EXPECT_EQ(texts.summaryText(WorkingSchedule::defaultSchedule()), "Mo bis Fr \u00B7 09:00\u201317:00");

  EXPECT_EQ(WorkingScheduleTexts::displayLocale(std::nullopt), "en");
}

}  // namespace
}  // namespace orlune
