#include "database/days/day_labels.h"

#include <gtest/gtest.h>

#include "database/days/duration_labels.h"

namespace orlune {
namespace {

Calendar labelZone(const char* id) { return Calendar::inZone(id).value_or(Calendar::utc()); }

TEST(DayLabelsTest, LabelDateIsNoonUtc) {
  EXPECT_EQ(dayLabelDate("2024-03-05"), 1709640000000.0);
  EXPECT_EQ(dayLabelDate("not a key"), std::nullopt);
  EXPECT_EQ(daysBetweenDayKeys("2024-03-30", "2024-04-01"), 2);
  EXPECT_EQ(daysBetweenDayKeys("2024-04-01", "2024-03-30"), -2);
  EXPECT_EQ(daysBetweenDayKeys("2023-03-01", "2024-03-01"), 366);
  EXPECT_EQ(daysBetweenDayKeys("bad", "2024-03-01"), 0);
}

TEST(DayLabelsTest, DateLabelStyles) {
  double date = *dayLabelDate("2024-03-05");
  EXPECT_EQ(dateLabel(date, DateLabelStyle::full, DateLabelStyle::full), "Tuesday, March 5");
  EXPECT_EQ(dateLabel(date, DateLabelStyle::short_, DateLabelStyle::short_), "Tue, Mar 5");
  EXPECT_EQ(dateLabel(date, DateLabelStyle::none, DateLabelStyle::short_), "Mar 5");
  EXPECT_EQ(dateLabel(date, DateLabelStyle::full, DateLabelStyle::none), "Tuesday");
  EXPECT_EQ(dateLabel(date, DateLabelStyle::none, DateLabelStyle::none), "");
}

TEST(DayLabelsTest, RelativeLabelsAndTitles) {
  struct Case {
    const char* day;
    const char* today;
    const char* relative;
    const char* title;
  };
  for (const auto& c : std::vector<Case>{
           {"2024-03-01", "2024-03-01", "Today", "Today \xC2\xB7 Friday, March 1"},
           {"2024-02-29", "2024-03-01", "Yesterday", "Yesterday \xC2\xB7 Thursday, February 29"},
           {"2024-02-28", "2024-03-01", "Wed, Feb 28", "Wednesday, February 28"},
           {"2024-03-04", "2024-03-05", "Yesterday", "Yesterday \xC2\xB7 Monday, March 4"},
           {"2024-03-01", "2024-03-05", "Fri, Mar 1", "Friday, March 1"},
           {"2024-12-31", "2025-01-01", "Yesterday", "Yesterday \xC2\xB7 Tuesday, December 31"},
           {"bad", "2024-03-05", "", ""},
       }) {
    EXPECT_EQ(relativeDayLabel(c.day, c.today), c.relative) << c.day;
    EXPECT_EQ(dayTitle(c.day, c.today), c.title) << c.day;
  }
}

TEST(DayLabelsTest, RangesAndMonths) {
  EXPECT_EQ(dayLabelWithYear("2024-03-05"), "Mar 5, 2024");
  EXPECT_EQ(dayRangeLabel("2024-03-05", "2024-03-11"), "Mar 5 \xE2\x80\x93 Mar 11");
  EXPECT_EQ(weekRangeLabel("2024-12-30"), "Dec 30 - Jan 5");
  EXPECT_EQ(weekRangeLabel("2024-03-04"), "Mar 4 - 10");
  EXPECT_EQ(weekRangeLabel("2024-03-29"), "Mar 29 - Apr 4");
  EXPECT_EQ(shortMonthName("2024-09-01"), "Sep");
  EXPECT_EQ(monthName("2024-09-01"), "September");
  EXPECT_EQ(weekRangeLabel("x"), "");
}

TEST(DayLabelsTest, ClockTexts) {
  EXPECT_EQ(clockText(0, Calendar::utc()), "00:00");
  EXPECT_EQ(clockText(1709629500000, labelZone("Europe/Berlin")), "10:05");  // 09:05Z
  EXPECT_EQ(clockText(1709629500000, labelZone("Asia/Kolkata")), "14:35");
  EXPECT_EQ(dayAndClockLabel(1709629500000, std::string("2024-03-05"), Calendar::utc()), "Today 9:05 AM");
  EXPECT_EQ(dayAndClockLabel(1709562600000, std::string("2024-03-05"), Calendar::utc()), "Yesterday 2:30 PM");
  EXPECT_EQ(dayAndClockLabel(1709562600000, std::string("2024-03-07"), Calendar::utc()), "Mon, Mar 4 2:30 PM");
  EXPECT_FALSE(dayAndClockLabel(1709562600000, std::nullopt, Calendar::utc()).empty());
}

TEST(DurationLabelsTest, CompactTextsInEnglish) {
  struct Case {
    std::int64_t minutes;
    const char* text;
  };
  for (const auto& c : std::vector<Case>{
           {0, "0m"}, {59, "59m"}, {60, "1h"}, {61, "1h 1m"}, {125, "2h 5m"}, {-5, "-5m"}, {-120, "-120m"}}) {
    EXPECT_EQ(compactMinutesText(c.minutes), c.text) << c.minutes;
  }
  EXPECT_EQ(compactSecondsText(45), "45s");
  struct MsCase {
    std::int64_t ms;
    const char* compact;
    const char* roundedToMinutes;
  };
  for (const auto& c : std::vector<MsCase>{{-1000, "0s", "1s"},
                                           {0, "0s", "1s"},
                                           {499, "0s", "1s"},
                                           {500, "1s", "1s"},
                                           {29'999, "30s", "30s"},
                                           {30'000, "30s", "1m"},
                                           {59'499, "59s", "1m"},
                                           {59'500, "1m", "1m"},
                                           {89'999, "1m", "1m"},
                                           {90'000, "2m", "2m"},
                                           {3'600'000, "1h", "1h"},
                                           {INT64_MAX, "2562047788015h 13m", "2562047788015h 13m"},
                                           {INT64_MIN, "0s", "1s"}}) {
    EXPECT_EQ(compactDuration(c.ms), c.compact) << c.ms;
    EXPECT_EQ(compactDurationRoundedToMinutes(c.ms), c.roundedToMinutes) << c.ms;
  }
}

TEST(DurationLabelsTest, TranslationsAndBadTranslations) {
  Localizer localizer;
  localizer.addTranslation("duration.compact.hoursMinutes", "%@ h %lld min");
  localizer.addTranslation("duration.compact.seconds", "%@ s");  // wrong placeholder kind
  EXPECT_EQ(compactMinutesText(65, localizer), "1 h 5 min");
  EXPECT_EQ(compactSecondsText(7, localizer), "7s");
}

}  // namespace
}  // namespace orlune
