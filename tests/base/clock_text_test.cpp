#include "base/clock_text.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

// 2024-03-05 17:36:00 and 09:05:00 UTC.
constexpr std::int64_t kEvening = 1709660160000;
constexpr std::int64_t kMorning = 1709629500000;

TEST(ClockText, OneRulePerLocaleForTimesMinutesAndHours) {
  const Calendar utc = Calendar::utc();
  const struct {
    const char* locale;
    ClockHours hours;
    const char* evening;
    const char* morning;
    const char* halfPastNine;
    const char* nine;
    const char* railNoon;
  } cases[] = {
      {"en_US", ClockHours::twelve, "5:36 PM", "9:05 AM", "9:30 AM", "9 AM", "12 PM"},
      {"en_US_POSIX", ClockHours::twelve, "5:36 PM", "9:05 AM", "9:30 AM", "9 AM", "12 PM"},
      {"ko_KR", ClockHours::twelve, "5:36 PM", "9:05 AM", "9:30 AM", "9 AM", "12 PM"},
      {"en_GB", ClockHours::twentyFour, "17:36", "09:05", "09:30", "09:00", "12:00"},
      {"de_DE", ClockHours::twentyFour, "17:36", "09:05", "09:30", "09:00", "12:00"},
      {"ja_JP", ClockHours::twentyFour, "17:36", "9:05", "9:30", "9:00", "12:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(clockHours(c.locale), c.hours);
    EXPECT_EQ(clockTimeText(kEvening, utc, c.locale), c.evening);
    EXPECT_EQ(clockTimeText(kMorning, utc, c.locale), c.morning);
    EXPECT_EQ(clockMinuteText(9 * 60 + 30, true, c.locale), c.halfPastNine);
    EXPECT_EQ(clockMinuteText(9 * 60, true, c.locale), c.nine);
    EXPECT_EQ(clockHourText(12, c.locale), c.railNoon);
  }
  // Minutes wrap into the day; a whole hour keeps its minutes when asked.
  EXPECT_EQ(clockMinuteText(-60, true, "en_US"), "11 PM");
  EXPECT_EQ(clockMinuteText(1440 + 5, false, "en_US"), "12:05 AM");
  EXPECT_EQ(clockMinuteText(9 * 60, false, "en_US"), "9:00 AM");
  EXPECT_EQ(clockMinutePattern("en_US"), "h:mm a");
  EXPECT_EQ(clockMinutePattern("de_DE"), "HH:mm");
  // The zone is the calendar's.
  EXPECT_EQ(clockTimeText(kMorning, *Calendar::inZone("Asia/Kolkata"), "en_US"), "2:35 PM");
  EXPECT_EQ(clockTimeText(kMorning, *Calendar::inZone("Europe/Berlin"), "de_DE"), "10:05");
}

TEST(ClockText, TheEnvironmentsLocaleNamesTheClock) {
  EXPECT_EQ(clockLocaleOfPosixLocale("de_DE.UTF-8"), "de_DE");
  EXPECT_EQ(clockLocaleOfPosixLocale("en_GB.UTF-8@euro"), "en_GB");
  EXPECT_EQ(clockLocaleOfPosixLocale("sr_RS@latin"), "sr_RS");
  EXPECT_EQ(clockLocaleOfPosixLocale("ja_JP"), "ja_JP");
  for (const char* none : {"C", "C.UTF-8", "POSIX", ""})
    EXPECT_EQ(clockLocaleOfPosixLocale(none), "") << none;
}

}  // namespace
}  // namespace orlune
