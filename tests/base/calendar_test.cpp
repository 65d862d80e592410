#include "base/calendar.h"

#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace orlune {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

Calendar zone(const char* id) {
  auto c = Calendar::inZone(id);
  EXPECT_TRUE(c.has_value()) << id;
  return c ? *c : Calendar::utc();
}

std::unique_ptr<icu::GregorianCalendar> icuCalendar(const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)), status);
  EXPECT_TRUE(U_SUCCESS(status));
  return cal;
}

Calendar::Components icuComponents(icu::Calendar& cal, std::int64_t ms) {
  UErrorCode status = U_ZERO_ERROR;
  cal.setTime(static_cast<double>(ms), status);
  Calendar::Components c;
  c.year = cal.get(UCAL_EXTENDED_YEAR, status);
  c.month = cal.get(UCAL_MONTH, status) + 1;
  c.day = cal.get(UCAL_DATE, status);
  c.hour = cal.get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal.get(UCAL_MINUTE, status);
  c.second = cal.get(UCAL_SECOND, status);
  c.millisecond = cal.get(UCAL_MILLISECOND, status);
  c.weekday = cal.get(UCAL_DAY_OF_WEEK, status);
  EXPECT_TRUE(U_SUCCESS(status));
  return c;
}

double icuInstantOf(icu::Calendar& cal, int y, int m, int d, int h, int min) {
  UErrorCode status = U_ZERO_ERROR;
  cal.clear();
  cal.set(y, m - 1, d, h, min, 0);
  return cal.getTime(status);
}

const char* const kZones[] = {"America/New_York",    "Europe/Berlin",      "America/Santiago",
                              "America/Havana",      "Pacific/Apia",       "Asia/Kolkata",
                              "Australia/Lord_Howe", "Pacific/Kiritimati", "UTC"};

// The arithmetic fast path must agree with ICU's own GregorianCalendar.
TEST(CalendarTest, ComponentsAndInstantsAgreeWithIcu) {
  for (const char* id : kZones) {
    SCOPED_TRACE(id);
    const Calendar cal = zone(id);
    auto reference = icuCalendar(id);
    // 2010-01-01 .. 2026 in steps of 7h 13m 17.123s: every hour of the day
    // and every transition neighbourhood gets visited.
    for (std::int64_t ms = 1'262'304'000'000; ms < 1'798'000'000'000; ms += 25'997'123) {
      ASSERT_EQ(cal.components(ms), icuComponents(*reference, ms)) << ms;
    }
    // Local wall times every 20 minutes through a year and more, including the
    // gaps and repeated hours.
    for (int day = 1; day <= 400; ++day) {
      // Every transition of these zones falls between 23:00 and 05:00.
      for (int minute = 0; minute < 24 * 60; minute += (minute >= 300 && minute < 1380) ? 360 : 20) {
        const double expected = icuInstantOf(*reference, 2023, 1, day, minute / 60, minute % 60);
        ASSERT_EQ(cal.instantOf(2023, 1, day, minute / 60, minute % 60), expected)
            << "day " << day << " minute " << minute;
      }
    }
  }
}

// Every offset change of 1900–2200, one millisecond either side, in zones
// with unusual histories.
TEST(CalendarTest, EveryTransitionAgreesWithIcu) {
  const char* const zones[] = {
      "America/New_York",    "Europe/Berlin",      "America/Santiago", "America/Havana",    "Pacific/Apia",
      "Australia/Lord_Howe", "Pacific/Kiritimati", "Europe/Dublin",    "Africa/Casablanca", "Asia/Tehran",
      "Europe/Moscow",       "America/St_Johns",   "Asia/Kathmandu",   "America/Sao_Paulo", "Asia/Beirut"};
  for (const char* id : zones) {
    SCOPED_TRACE(id);
    const Calendar cal = zone(id);
    auto reference = icuCalendar(id);
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&reference->getTimeZone());
    ASSERT_NE(basic, nullptr);
    icu::TimeZoneTransition transition;
    double from = -2'208'988'800'000.0 - kDayMs;
    int seen = 0;
    while (basic->getNextTransition(from, false, transition) && transition.getTime() < 7.3e12) {
      from = transition.getTime();
      const auto at = static_cast<std::int64_t>(from);
      for (const std::int64_t ms : {at - 1, at, at + 1}) {
        ASSERT_EQ(cal.components(ms), icuComponents(*reference, ms)) << ms;
        UErrorCode status = U_ZERO_ERROR;
        int32_t raw = 0;
        int32_t dst = 0;
        basic->getOffset(static_cast<double>(ms), false, raw, dst, status);
        ASSERT_EQ(cal.utcOffsetMs(ms), raw + dst) << ms;
      }
      ++seen;
    }
    EXPECT_GT(seen, 0);
    // And between them: a missed change would shift months of instants.
    for (std::int64_t ms = -2'208'988'800'000; ms < 7'258'118'400'000; ms += 37 * kDayMs + 5 * kHourMs + 7) {
      ASSERT_EQ(cal.components(ms), icuComponents(*reference, ms)) << ms;
    }
  }
}

TEST(CalendarTest, FarPastAndFutureAgreeWithIcu) {
  for (const char* id : {"America/New_York", "Asia/Kolkata"}) {
    SCOPED_TRACE(id);
    const Calendar cal = zone(id);
    auto reference = icuCalendar(id);
    // Around the Julian/Gregorian cutover, in year 3000 and around year 150000.
    for (const std::int64_t from : {-12'250'000'000'000LL, 32'503'680'000'000LL, 4'670'000'000'000'000LL}) {
      for (std::int64_t ms = from; ms < from + 400 * kDayMs; ms += 7 * kHourMs + 1234) {
        ASSERT_EQ(cal.components(ms), icuComponents(*reference, ms)) << ms;
      }
    }
    for (const int year : {1582, 1583, 1584, 3000, 149'999, 150'001}) {
      for (int month = -1; month <= 14; month += 3) {
        ASSERT_EQ(cal.instantOf(year, month, 17, 5), icuInstantOf(*reference, year, month, 17, 5, 0))
            << year << "-" << month;
      }
    }
  }
}

TEST(CalendarTest, DaysAcrossDaylightSavingHaveTwentyThreeOrTwentyFiveHours) {
  struct Case {
    const char* zone;
    int month;
    int day;
    std::int64_t hours;
  };
  const Case cases[] = {{"America/New_York", 3, 10, 23},
                        {"America/New_York", 11, 3, 25},
                        {"Europe/Berlin", 3, 31, 23},
                        {"Europe/Berlin", 10, 27, 25},
                        {"Europe/Berlin", 6, 1, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const Calendar cal = zone(c.zone);
    const double noon = cal.instantOf(2024, c.month, c.day, 12);
    const double start = cal.startOfDay(noon);
    const double next = cal.startOfDay(cal.addingDays(noon, 1));
    EXPECT_EQ(static_cast<std::int64_t>(next - start), c.hours * kHourMs);
    EXPECT_EQ(cal.dayInterval(noon), (Calendar::DayInterval{start, next}));
    EXPECT_EQ(cal.dayInterval(next - 1), (Calendar::DayInterval{start, next}));
    EXPECT_EQ(start, cal.instantOf(2024, c.month, c.day));
    const auto components = cal.components(static_cast<std::int64_t>(start));
    EXPECT_EQ(components.hour, 0);
    EXPECT_EQ(components.day, c.day);
  }
}

TEST(CalendarTest, OffsetSpansEndAtTheZonesChanges) {
  const Calendar cal = zone("America/New_York");
  // 2024-03-10 07:00Z (into EDT) and 2024-11-03 06:00Z (back to EST).
  const std::int64_t spring = 1'710'054'000'000;
  const std::int64_t fall = 1'730'613'600'000;
  const Calendar::OffsetSpan summer = cal.offsetSpan(spring + 1);
  EXPECT_EQ(summer, (Calendar::OffsetSpan{-4 * kHourMs, spring, fall}));
  EXPECT_EQ(cal.offsetSpan(spring), summer);
  EXPECT_EQ(cal.offsetSpan(spring - 1).offsetMs, -5 * kHourMs);
  EXPECT_EQ(cal.offsetSpan(spring - 1).end, spring);
  // Far beyond the years read in advance, ICU's own changes bound the span.
  const std::int64_t year2300 = 10'413'792'000'000;
  const Calendar::OffsetSpan far = cal.offsetSpan(year2300);
  EXPECT_LE(far.start, year2300);
  EXPECT_GT(far.end, year2300);
  EXPECT_EQ(far.offsetMs, cal.utcOffsetMs(year2300));
  const Calendar::OffsetSpan fixed = zone("UTC").offsetSpan(spring);
  EXPECT_EQ(fixed.offsetMs, 0);
  EXPECT_LE(fixed.start, spring);
  EXPECT_GT(fixed.end, spring);
}

TEST(CalendarTest, NewYorkComponentsAndOffsets) {
  const Calendar cal = zone("America/New_York");
  // 2024-03-10 07:00Z is 03:00 EDT, just after the gap.
  const std::int64_t ms = 1'710'054'000'000;
  const Calendar::Components expected{2024, 3, 10, 3, 0, 0, 0, 1};
  EXPECT_EQ(cal.components(ms), expected);
  EXPECT_EQ(cal.utcOffsetMs(ms), -4 * kHourMs);
  EXPECT_EQ(cal.utcOffsetMs(ms - 1), -5 * kHourMs);
  // 02:30 does not exist that day: it moves forward by the gap to 03:30.
  EXPECT_EQ(cal.instantOf(2024, 3, 10, 2, 30), static_cast<double>(ms + 30 * 60'000));
  // 01:30 on 2024-11-03 happens twice; the later (EST) one is chosen.
  EXPECT_EQ(cal.instantOf(2024, 11, 3, 1, 30), 1'730'615'400'000.0);
  // Adding a day keeps the wall-clock time.
  const double before = cal.instantOf(2024, 3, 9, 12);
  EXPECT_EQ(cal.components(static_cast<std::int64_t>(cal.addingDays(before, 1))).hour, 12);
  EXPECT_EQ(cal.addingDays(before, 1) - before, 23.0 * kHourMs);
  // Into the gap, from either side: forward by the gap, to 03:30 EDT.
  const double half = 30 * 60'000;
  EXPECT_EQ(cal.addingDays(cal.instantOf(2024, 3, 9, 2, 30), 1), ms + half);
  EXPECT_EQ(cal.addingDays(cal.instantOf(2024, 3, 11, 2, 30), -1), ms + half);
  // Into the repeated hour: the occurrence on the side it came from.
  EXPECT_EQ(cal.addingDays(cal.instantOf(2024, 11, 2, 1, 30), 1), 1'730'611'800'000.0);   // EDT
  EXPECT_EQ(cal.addingDays(cal.instantOf(2024, 11, 4, 1, 30), -1), 1'730'615'400'000.0);  // EST
}

TEST(CalendarTest, MidnightInsideAGapStartsTheDayAtOneOClock) {
  // Chile and Cuba move their clocks forward at midnight.
  struct Case {
    const char* zone;
    int month;
    int day;
  };
  for (const Case& c : {Case{"America/Santiago", 9, 8}, Case{"America/Havana", 3, 10}}) {
    SCOPED_TRACE(c.zone);
    const Calendar cal = zone(c.zone);
    const double start = cal.startOfDay(cal.instantOf(2024, c.month, c.day, 12));
    const auto components = cal.components(static_cast<std::int64_t>(start));
    EXPECT_EQ(components.day, c.day);
    EXPECT_EQ(components.hour, 1);
    EXPECT_EQ(components.minute, 0);
    EXPECT_EQ(cal.components(static_cast<std::int64_t>(start) - 1).day, c.day - 1);
    EXPECT_EQ(cal.instantOf(2024, c.month, c.day), start);
  }
}

TEST(CalendarTest, RepeatedMidnightStartsTheDayAtItsFirstOccurrence) {
  // Havana falls back from 01:00 to 00:00 on 2024-11-03: midnight happens twice.
  const Calendar cal = zone("America/Havana");
  const std::int64_t firstMidnight = 1'730'606'400'000;  // 04:00Z, CDT
  const std::int64_t secondMidnight = firstMidnight + kHourMs;
  EXPECT_EQ(cal.components(firstMidnight).hour, 0);
  EXPECT_EQ(cal.components(secondMidnight).hour, 0);
  EXPECT_EQ(cal.startOfDay(static_cast<double>(firstMidnight + 30 * 60'000)), firstMidnight);
  EXPECT_EQ(cal.startOfDay(static_cast<double>(secondMidnight + 30 * 60'000)), firstMidnight);
  const auto day = cal.dayInterval(static_cast<double>(secondMidnight));
  EXPECT_EQ(day.start, firstMidnight);
  EXPECT_EQ(day.end - day.start, 25.0 * kHourMs);
  // Resolving the components themselves keeps the calendar's rule: the later one.
  EXPECT_EQ(cal.instantOf(2024, 11, 3), static_cast<double>(secondMidnight));
}

TEST(CalendarTest, SamoaSkipsTheThirtiethOfDecember2011) {
  const Calendar cal = zone("Pacific/Apia");
  const double skipped = cal.instantOf(2011, 12, 30);
  EXPECT_EQ(skipped, cal.instantOf(2011, 12, 31));
  const auto components = cal.components(static_cast<std::int64_t>(skipped));
  EXPECT_EQ(components.day, 31);
  EXPECT_EQ(components.hour, 0);
  const double lastOf29 = skipped - 1;
  EXPECT_EQ(cal.components(static_cast<std::int64_t>(lastOf29)).day, 29);
  EXPECT_EQ(cal.startOfDay(skipped + 5 * kHourMs), skipped);
  // 2011-12-29 lasted its 24 hours; the next day started right after it.
  EXPECT_EQ(skipped - cal.instantOf(2011, 12, 29), static_cast<double>(kDayMs));
  const double the29th = cal.instantOf(2011, 12, 29);
  EXPECT_EQ(cal.dayInterval(the29th + kHourMs), (Calendar::DayInterval{the29th, skipped}));
}

TEST(CalendarTest, ComponentsAreResolvedLeniently) {
  const Calendar cal = zone("Europe/Berlin");
  EXPECT_EQ(cal.instantOf(2024, 13, 1), cal.instantOf(2025, 1, 1));
  EXPECT_EQ(cal.instantOf(2024, 0, 1), cal.instantOf(2023, 12, 1));
  EXPECT_EQ(cal.instantOf(2024, -11, 1), cal.instantOf(2023, 1, 1));
  EXPECT_EQ(cal.instantOf(2024, 3, 0), cal.instantOf(2024, 2, 29));
  EXPECT_EQ(cal.instantOf(2024, 1, 32), cal.instantOf(2024, 2, 1));
  EXPECT_EQ(cal.instantOf(2024, 1, 1, 24), cal.instantOf(2024, 1, 2));
  EXPECT_EQ(cal.instantOf(2024, 1, 1, 0, -1), cal.instantOf(2023, 12, 31, 23, 59));
}

TEST(CalendarTest, WeekdayStartsOnSunday) {
  const Calendar cal = Calendar::utc();
  EXPECT_EQ(cal.components(1'704'067'200'000).weekday, 2);  // 2024-01-01, a Monday
  EXPECT_EQ(cal.components(1'704'585'600'000).weekday, 1);  // 2024-01-07, a Sunday
  EXPECT_EQ(cal.components(-1).weekday, 4);                 // 1969-12-31, a Wednesday
  const Calendar::Components beforeEpoch{1969, 12, 31, 23, 59, 59, 999, 4};
  EXPECT_EQ(cal.components(-1), beforeEpoch);
}

TEST(CalendarTest, ZonesByIdentifier) {
  EXPECT_FALSE(Calendar::inZone("Mars/Olympus_Mons").has_value());
  EXPECT_FALSE(Calendar::inZone("").has_value());
  EXPECT_FALSE(Calendar::inZone("Etc/Unknown").has_value());
  EXPECT_FALSE(Calendar::inZone("localtime").has_value());
  ASSERT_TRUE(Calendar::inZone("Europe/Berlin").has_value());
  EXPECT_EQ(Calendar::inZone("Europe/Berlin")->zoneIdentifier(), "Europe/Berlin");
  EXPECT_EQ(*Calendar::inZone("Europe/Berlin"), *Calendar::inZone("Europe/Berlin"));
  EXPECT_FALSE(*Calendar::inZone("Europe/Berlin") == *Calendar::inZone("Europe/Paris"));
  EXPECT_EQ(Calendar::utc().zoneIdentifier(), "UTC");
}

class TzVariable {
 public:
  explicit TzVariable(const char* value) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", value, 1);
  }
  ~TzVariable() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST(CalendarTest, CurrentZoneFollowsTzAndIsNeverUnknown) {
  {
    TzVariable tz("Asia/Tokyo");
    EXPECT_EQ(Calendar::current().zoneIdentifier(), "Asia/Tokyo");
  }
  {
    TzVariable tz(":/usr/share/zoneinfo/Europe/Berlin");
    EXPECT_EQ(Calendar::current().zoneIdentifier(), "Europe/Berlin");
  }
  {
    TzVariable tz("");
    EXPECT_EQ(Calendar::current().zoneIdentifier(), "UTC");
  }
  {
    TzVariable tz("Not/A_Zone");
    const std::string id = Calendar::current().zoneIdentifier();
    EXPECT_NE(id, "Etc/Unknown");
    EXPECT_NE(id, "localtime");
    EXPECT_TRUE(Calendar::inZone(id).has_value()) << id;
  }
}

TEST(CalendarTest, OneCalendarServesManyThreads) {
  const Calendar cal = zone("Europe/Berlin");
  const auto expected = cal.components(1'711'846'800'000);
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (cal.components(1'711'846'800'000) != expected) ++mismatches;
        const double start = cal.startOfDay(1.7e12 + (t * 2000 + i) * 3'600'000.0);
        if (cal.addingDays(start, 1) <= start) ++mismatches;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(CalendarTest, ExtremeInstantsDoNotCrash) {
  const Calendar cal = zone("America/New_York");
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  (void)cal.components(kMax);
  (void)cal.components(kMin);
  (void)cal.utcOffsetMs(kMax);
  (void)cal.instantOf(kMax, 1, 1);
  (void)cal.instantOf(kMin, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                      std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
  EXPECT_TRUE(std::isnan(cal.startOfDay(nan)));
  EXPECT_EQ(cal.startOfDay(inf), inf);
  (void)cal.startOfDay(1e300);
  (void)cal.startOfDay(-1e300);
  (void)cal.addingDays(1e300, std::numeric_limits<int>::max());
  (void)cal.addingDays(nan, 1);
  (void)cal.dayInterval(1e300);
  (void)cal.dayInterval(-1e300);
  (void)cal.dayInterval(nan);
  // Before the Gregorian cutover ICU reckons in the Julian calendar.
  const Calendar::Components julian = Calendar::utc().components(-12'219'292'800'001);
  EXPECT_EQ(julian.year, 1582);
  EXPECT_EQ(julian.month, 10);
  EXPECT_EQ(julian.day, 4);
}

}  // namespace
}  // namespace orlune
