#include "ui/plan/craft_envelopes.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "craft_plan_fixtures.h"
#include "ui/plan/craft_day_texts.h"
#include "ui/plan/craft_display_minute.h"

namespace orlune {
namespace {

using namespace plan_testing;

std::int64_t newYorkAt(int year, int month, int day, int hour, int minute, std::int64_t utcOffsetHours) {
  return static_cast<std::int64_t>(Calendar::utc().instantOf(year, month, day, hour, minute)) -
         utcOffsetHours * kPlanHourMs;
}

TEST(CraftEnvelopesTest, EightToSixOnEveryDayIncludingTheClockChanges) {
  const Calendar newYork = planZone();
  struct Case {
    const char* day;
    CraftInterval envelope;
  };
  const Case cases[] = {
      {"2025-03-03", {newYorkAt(2025, 3, 3, 8, 0, -5), newYorkAt(2025, 3, 3, 18, 0, -5)}},
      // Spring: the day is 23 hours long, 08:00 is already daylight time.
      {"2025-03-09", {newYorkAt(2025, 3, 9, 8, 0, -4), newYorkAt(2025, 3, 9, 18, 0, -4)}},
      // Autumn: 25 hours, 08:00 is standard time again.
      {"2025-11-02", {newYorkAt(2025, 11, 2, 8, 0, -5), newYorkAt(2025, 11, 2, 18, 0, -5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(craftDefaultEnvelope(c.day, newYork, 0), c.envelope);
    EXPECT_EQ(craftEnvelope({0, 1}, c.day, newYork, 0).start % kPlanMinuteMs, 0);
  }
  // A key that cannot be read: the day of `now`.
  const std::int64_t now = newYorkAt(2025, 3, 5, 14, 17, -5) + 123;
  EXPECT_EQ(craftDefaultEnvelope("not a day", newYork, now),
            (CraftInterval{newYorkAt(2025, 3, 5, 8, 0, -5), newYorkAt(2025, 3, 5, 18, 0, -5)}));
}

TEST(CraftEnvelopesTest, TemplateTimesSkippedByTheChangeMoveToTheNextValidTime) {
  const Calendar newYork = planZone();
  // 02:30 to 01:30 on a Monday in standard time, as a template.
  const CraftInterval nightTemplate{newYorkAt(2025, 3, 3, 2, 30, -5), newYorkAt(2025, 3, 3, 1, 30, -5)};
  // Spring change day: 02:30 does not exist, the first valid time after the gap is 03:00 EDT.
  EXPECT_EQ(craftEnvelope(nightTemplate, "2025-03-09", newYork, 0),
            (CraftInterval{newYorkAt(2025, 3, 9, 3, 0, -4), newYorkAt(2025, 3, 9, 1, 30, -5)}));
  // Autumn change day: 01:30 happens twice, the first occurrence (EDT) is taken.
  EXPECT_EQ(craftEnvelope(nightTemplate, "2025-11-02", newYork, 0),
            (CraftInterval{newYorkAt(2025, 11, 2, 2, 30, -5), newYorkAt(2025, 11, 2, 1, 30, -4)}));
  // The template's hours are read in the calendar; a plain day keeps them.
  const CraftInterval workTemplate{newYorkAt(2025, 3, 3, 9, 15, -5), newYorkAt(2025, 3, 3, 17, 45, -5)};
  EXPECT_EQ(craftEnvelope(workTemplate, "2025-03-12", newYork, 0),
            (CraftInterval{newYorkAt(2025, 3, 12, 9, 15, -4), newYorkAt(2025, 3, 12, 17, 45, -4)}));
  // A key that cannot be read: the default envelope of `now`'s day.
  EXPECT_EQ(craftEnvelope(workTemplate, "2025-03", newYork, newYorkAt(2025, 3, 4, 12, 0, -5)),
            craftDefaultEnvelope("2025-03-04", newYork, 0));
}

TEST(CraftEnvelopesTest, DayTextsAreEnglishAndGregorianWhateverTheUserLocale) {
  const Calendar newYork = planZone();
  const icu::Locale saved = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  for (const char* locale : {"en_US", "th_TH@calendar=buddhist", "ja_JP@calendar=japanese", "ar_SA"}) {
    SCOPED_TRACE(locale);
    icu::Locale::setDefault(icu::Locale(locale), status);
    EXPECT_EQ(craftCanvasWeekday("2025-03-05", newYork), "Wednesday");
    EXPECT_EQ(craftCanvasDate("2025-03-05", newYork), "Mar 5");
    EXPECT_EQ(craftCanvasDate("2025-12-31", newYork), "Dec 31");
  }
  icu::Locale::setDefault(saved, status);
  // The zone's own day, far from UTC; an unreadable key is shown as it is.
  const Calendar kiritimati = *Calendar::inZone("Pacific/Kiritimati");
  EXPECT_EQ(craftCanvasWeekday("2025-03-05", kiritimati), "Wednesday");
  EXPECT_EQ(craftCanvasWeekday("2025-03", newYork), "2025-03");
  EXPECT_EQ(craftCanvasDate("someday", newYork), "someday");
}

TEST(CraftEnvelopesTest, DisplayMinutesCountDaysFromTheColumn) {
  const Calendar newYork = planZone();
  struct Case {
    std::int64_t instant;
    const char* day;
    double minute;
  };
  const Case cases[] = {
      {planAt(0, 9, 30), "2025-03-03", 570},
      {planAt(1, 0, 30), "2025-03-03", 1470},
      {planAt(0, 23, 0), "2025-03-04", -60},
      {planAt(0, 9, 0) + 45'000, "2025-03-03", 540.75},
      {planAt(0, 9, 0), "nonsense", 540},  // no day offset without a readable day
      // Across the spring change (Sunday 2025-03-09) the offset counts calendar days, not 24-hour spans.
      {newYorkAt(2025, 3, 10, 9, 0, -4), "2025-03-08", 2 * 1440 + 540},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute);
    EXPECT_DOUBLE_EQ(craftDisplayMinute(c.instant, c.day, newYork), c.minute);
  }
  // Instants before the epoch keep a positive millisecond part.
  EXPECT_DOUBLE_EQ(craftDisplayMinute(-500, "1969-12-31", Calendar::utc()), 1439 + 59.5 / 60);
}

}  // namespace
}  // namespace orlune
