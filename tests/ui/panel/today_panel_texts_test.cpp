#include "ui/panel/today_panel_texts.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "base/clock_text.h"

namespace orlune {
namespace {

// The panel's clock is the one every page shows: English on a twelve-hour
// clock with an ASCII space, the locale's own on a twenty-four-hour clock.
TEST(TodayPanelTextsTest, ClockTimesFollowTheUsersClock) {
  struct Case {
    std::int64_t ms;
    const char* zone;
    const char* twelve;
    const char* twentyFour;
  };
  const Case cases[] = {
      {0, "UTC", "12:00 AM", "00:00"},
      {45'900'000, "UTC", "12:45 PM", "12:45"},
      {32'400'000, "Etc/GMT+5", "4:00 AM", "04:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.twelve);
    EXPECT_EQ(clockTimeText(c.ms, *Calendar::inZone(c.zone), "en_US"), c.twelve);
    EXPECT_EQ(clockTimeText(c.ms, *Calendar::inZone(c.zone), "de_DE"), c.twentyFour);
    EXPECT_EQ(clockTimeText(c.ms, *Calendar::inZone(c.zone), "en_GB"), c.twentyFour);
  }
}

TEST(TodayPanelTextsTest, EnglishOrdinalSuffixes) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {1, "st"},  {2, "nd"},  {3, "rd"},   {4, "th"}, {11, "th"}, {12, "th"},  {13, "th"}, {21, "st"},
      {22, "nd"}, {23, "rd"}, {111, "th"}, {0, "th"}, {-1, "th"}, {-22, "th"}, {101, "st"}};
  for (const auto& [n, suffix] : cases) EXPECT_EQ(englishOrdinalSuffix(n), suffix) << n;
}

TEST(TodayPanelTextsTest, MonthDayOrdinalKeepsTheEnglishSuffixInEveryLocale) {
  const Calendar utc = Calendar::utc();
  constexpr std::int64_t kMarch3 = 1'741'003'200'000;  // 2025-03-03 12:00 UTC
  constexpr std::int64_t kJune11 = 1'749'643'200'000;  // 2025-06-11 12:00 UTC
  EXPECT_EQ(monthDayOrdinalText(kMarch3, utc, "en_US"), "March 3rd");
  EXPECT_EQ(monthDayOrdinalText(kJune11, utc, "en_US"), "June 11th");
  EXPECT_EQ(monthDayOrdinalText(kMarch3, utc, "de_DE"), "M\u00E4rz 3rd");
  // The day is the calendar's: 23:30 on the 2nd in New York.
  EXPECT_EQ(monthDayOrdinalText(kMarch3 - 30'600'000, *Calendar::inZone("America/New_York"), "en_US"),
            "March 2nd");
}

}  // namespace
}  // namespace orlune
