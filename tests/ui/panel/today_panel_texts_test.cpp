#include "ui/panel/today_panel_texts.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace orlune {
namespace {

TEST(TodayPanelTextsTest, TwelveHourClockIsEnglishWithAnAsciiSpaceInAnyLocale) {
  struct Case {
    std::int64_t ms;
    const char* zone;
    const char* text;
  };
  const Case cases[] = {
      {0, "UTC", "12:00 AM"},
      {45'900'000, "UTC", "12:45 PM"},
      {32'400'000, "Etc/GMT+5", "4:00 AM"},
  };
  const icu::Locale original = icu::Locale::getDefault();
  for (const char* locale : {"en_US", "de_DE", "ja_JP"}) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale), status);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.text);
      EXPECT_EQ(twelveHourClockText(c.ms, *Calendar::inZone(c.zone)), c.text);
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(original, status);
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
