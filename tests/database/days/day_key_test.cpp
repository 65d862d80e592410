#include "database/days/day_key.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <random>

#include "database/days/local_day_resolver.h"
#include "database/days/next_local_midnight.h"

namespace orlune {
namespace {

Calendar dayKeyZone(const char* id) {
  auto c = Calendar::inZone(id);
  EXPECT_TRUE(c.has_value()) << id;
  return c.value_or(Calendar::utc());
}

constexpr std::int64_t kDayKeyHour = 3'600'000;

TEST(DayKeyTest, FormatsWithSignInsideTheWidth) {
  struct Case {
    std::int64_t y, m, d;
    const char* expected;
  };
  for (const auto& c : std::vector<Case>{{2024, 3, 5, "2024-03-05"},
                                         {-5, 1, 2, "-005-01-02"},
                                         {12345, 12, 31, "12345-12-31"},
                                         {0, 0, 0, "0000-00-00"},
                                         {7, -1, 100, "0007--1-100"},
                                         {INT64_MIN, 1, 1, "-9223372036854775808-01-01"}}) {
    EXPECT_EQ(formatDayKey(c.y, c.m, c.d), c.expected);
  }
}

TEST(DayKeyTest, KeysInstantsInTheCalendarsZone) {
  auto utc = Calendar::utc();
  EXPECT_EQ(dayKey(0, utc), "1970-01-01");
  EXPECT_EQ(dayKey(-1, utc), "1969-12-31");
  EXPECT_EQ(dayKey(1709596800000, utc), "2024-03-05");
  EXPECT_EQ(dayKey(1709596800000 - 1, dayKeyZone("America/New_York")), "2024-03-04");
  EXPECT_EQ(dayKey(1709596800000, dayKeyZone("Asia/Tokyo")), "2024-03-05");
  // Midnight skipped: the first instant of the day belongs to it.
  EXPECT_EQ(dayKey(1725768000000, dayKeyZone("America/Santiago")), "2024-09-08");
  EXPECT_EQ(dayKey(1725768000000 - 1, dayKeyZone("America/Santiago")), "2024-09-07");
  // Samoa skipped 2011-12-30 entirely.
  EXPECT_EQ(dayKey(1325239200000 - 1, dayKeyZone("Pacific/Apia")), "2011-12-29");
  EXPECT_EQ(dayKey(1325239200000, dayKeyZone("Pacific/Apia")), "2011-12-31");
}

TEST(DayKeyTest, DayKeyOfDateAgreesWithDayKey) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> instants(-5'000'000'000'000, 5'000'000'000'000);
  for (const char* id : {"UTC", "Europe/Berlin", "America/Santiago", "Pacific/Apia"}) {
    auto cal = dayKeyZone(id);
    for (int i = 0; i < 200; ++i) {
      std::int64_t ms = instants(random);
      EXPECT_EQ(dayKeyOfDate(static_cast<double>(ms), cal), dayKey(ms, cal)) << id << " " << ms;
    }
  }
}

TEST(DayKeyTest, ExtremeInstantsGiveAKeyWithoutFaults) {
  for (std::int64_t ms : {INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1, std::int64_t{253402300800000},
                          std::int64_t{-62135596800001}}) {
    for (const char* id : {"UTC", "Europe/Berlin", "Pacific/Kiritimati"}) {
      auto cal = dayKeyZone(id);
      EXPECT_FALSE(dayKey(ms, cal).empty());
      LocalDayResolver resolver(cal);
      EXPECT_EQ(resolver.dayKey(ms), dayKey(ms, cal));
      EXPECT_EQ(resolver.dayKey(ms), dayKey(ms, cal));
      (void)nextLocalMidnight(ms, cal);
    }
  }
  EXPECT_FALSE(dayKeyOfDate(std::numeric_limits<double>::quiet_NaN(), Calendar::utc()).empty());
  EXPECT_FALSE(dayKeyOfDate(1e300, Calendar::utc()).empty());
}

TEST(DayStartTest, ParsesLenientlyAndResolvesInTheZone) {
  auto utc = Calendar::utc();
  auto newYork = dayKeyZone("America/New_York");
  struct Case {
    const char* key;
    std::optional<std::int64_t> utcStart;
  };
  const std::vector<Case> cases = {
      {"2024-03-05", 1709596800000},
      {"2024-3-5", 1709596800000},
      {"2024--03-05", 1709596800000},
      {"-2024-03-05", 1709596800000},  // a leading hyphen is dropped
      {"2024-x-03-05", 1709596800000},
      {"+2024-+03-05", 1709596800000},
      {"2024-03", std::nullopt},
      {"2024-03-05-01", std::nullopt},
      {"", std::nullopt},
      {"March 5", std::nullopt},
      {"2024-03-05 ", std::nullopt},
      {"2024-13-01", 1735689600000},  // 2025-01-01
      {"2024-03-00", 1709164800000},  // 2024-02-29
      {"99999999999999999999-01-01", std::nullopt},
      {"2024-99999999999-01", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dayStartMs(c.key, utc), c.utcStart) << c.key;
  EXPECT_EQ(dayStartMs("2024-03-05", newYork), 1709614800000);
}

TEST(DayStartTest, SkippedMidnightsStartAtTheFirstExistingInstant) {
  EXPECT_EQ(dayStartMs("2024-09-08", dayKeyZone("America/Santiago")), 1725768000000);
  EXPECT_EQ(dayStartMs("2024-03-10", dayKeyZone("America/Havana")), 1710046800000);
  // The skipped Samoan day resolves forward to the start of 2011-12-31.
  EXPECT_EQ(dayStartMs("2011-12-30", dayKeyZone("Pacific/Apia")), 1325239200000);
  EXPECT_EQ(dayStartMs("2011-12-31", dayKeyZone("Pacific/Apia")), 1325239200000);
}

TEST(WeekdayTest, NumbersFromSundayInEveryZone) {
  EXPECT_EQ(weekdayOfDayKey("2024-03-05"), 3);  // Tuesday
  EXPECT_EQ(weekdayOfDayKey("2024-03-03"), 1);  // Sunday
  EXPECT_EQ(weekdayOfDayKey("2024-03-09"), 7);  // Saturday
  EXPECT_EQ(weekdayOfDayKey("1970-01-01"), 5);  // Thursday
  EXPECT_EQ(weekdayOfDayKey("2024-3-5"), 3);
  EXPECT_EQ(weekdayOfDayKey("March 5"), std::nullopt);
  EXPECT_EQ(weekdayOfDayKey("2024-03"), std::nullopt);
}

TEST(CurrentDayKeyTest, KeysThePresentMoment) {
  EXPECT_EQ(currentDayKey(1709596800000, dayKeyZone("America/New_York")), "2024-03-04");
  EXPECT_EQ(currentDayKey().size(), 10u);
}

struct DayLength {
  const char* zoneID;
  std::int64_t instant;
  std::int64_t start;
  std::int64_t length;
  const char* key;
};

// Test names and failure messages show the zone and the day.
void PrintTo(const DayLength& c, std::ostream* os) { *os << c.zoneID << ' ' << c.key; }

class LocalDayResolverTest : public ::testing::TestWithParam<DayLength> {};

TEST_P(LocalDayResolverTest, CachesTheCalendarsOwnDay) {
  const auto& p = GetParam();
  LocalDayResolver resolver(dayKeyZone(p.zoneID));
  EXPECT_EQ(resolver.dayKey(p.instant), p.key);
  ASSERT_TRUE(resolver.bounds().has_value());
  EXPECT_EQ(resolver.bounds()->start, p.start);
  EXPECT_EQ(resolver.bounds()->end - resolver.bounds()->start, p.length);
  // Both ends of the cached day.
  EXPECT_EQ(resolver.dayKey(p.start), p.key);
  EXPECT_EQ(resolver.dayKey(p.start + p.length - 1), p.key);
  EXPECT_EQ(resolver.bounds()->start, p.start);
  // The cached end belongs to the next day.
  std::string next = resolver.dayKey(p.start + p.length);
  EXPECT_NE(next, p.key);
  EXPECT_EQ(resolver.bounds()->start, p.start + p.length);
  EXPECT_EQ(next, dayKey(p.start + p.length, dayKeyZone(p.zoneID)));
}

INSTANTIATE_TEST_SUITE_P(Days, LocalDayResolverTest,
                         ::testing::Values(DayLength{"Europe/Berlin", 1711839600000 + 5 * kDayKeyHour,
                                                     1711839600000, 23 * kDayKeyHour, "2024-03-31"},
                                           DayLength{"Europe/Berlin", 1729980000000 + 5 * kDayKeyHour,
                                                     1729980000000, 25 * kDayKeyHour, "2024-10-27"},
                                           DayLength{"America/Santiago", 1725768000000 + kDayKeyHour,
                                                     1725768000000, 23 * kDayKeyHour, "2024-09-08"},
                                           DayLength{"America/Santiago", 1725681600000 + kDayKeyHour,
                                                     1725681600000, 24 * kDayKeyHour, "2024-09-07"},
                                           DayLength{"America/Havana", 1710046800000 + kDayKeyHour,
                                                     1710046800000, 23 * kDayKeyHour, "2024-03-10"},
                                           DayLength{"Pacific/Apia", 1325152800000 + kDayKeyHour,
                                                     1325152800000, 24 * kDayKeyHour, "2011-12-29"},
                                           DayLength{"UTC", 0, 0, 24 * kDayKeyHour, "1970-01-01"},
                                           DayLength{"UTC", -1, -24 * kDayKeyHour, 24 * kDayKeyHour,
                                                     "1969-12-31"}));

TEST(LocalDayResolverTest, AgreesWithDayKeyOnRandomRuns) {
  std::mt19937_64 random(11);
  for (const char* id :
       {"Europe/Berlin", "America/Santiago", "America/Havana", "Pacific/Apia", "Australia/Lord_Howe"}) {
    auto cal = dayKeyZone(id);
    LocalDayResolver resolver(cal);
    std::int64_t t = 1'293'840'000'000;  // 2011-01-01
    std::uniform_int_distribution<std::int64_t> step(1, 9 * kDayKeyHour);
    for (int i = 0; i < 3000; ++i) {
      t += step(random);
      ASSERT_EQ(resolver.dayKey(t), dayKey(t, cal)) << id << " " << t;
      if (resolver.bounds()) {
        ASSERT_LE(resolver.bounds()->start, t);
        ASSERT_GT(resolver.bounds()->end, t);
      }
    }
  }
}

TEST(NextLocalMidnightTest, StartsTheNextCalendarDay) {
  auto berlin = dayKeyZone("Europe/Berlin");
  // 23:59:59.999 → one millisecond later; exactly midnight → the next midnight.
  EXPECT_EQ(nextLocalMidnight(1711839600000 - 1, berlin), 1711839600000);
  EXPECT_EQ(nextLocalMidnight(1711839600000, berlin), 1711922400000);  // 23-hour day
  EXPECT_EQ(nextLocalMidnight(1729980000000, berlin), 1730070000000);  // 25-hour day
  EXPECT_EQ(nextLocalMidnight(1725681600000 + kDayKeyHour, dayKeyZone("America/Santiago")), 1725768000000);
  EXPECT_EQ(nextLocalMidnight(1725768000000, dayKeyZone("America/Santiago")), 1725850800000);
  EXPECT_EQ(nextLocalMidnight(1325152800000, dayKeyZone("Pacific/Apia")), 1325239200000);
  EXPECT_EQ(nextLocalMidnight(-1, Calendar::utc()), 0);
}

TEST(NextLocalMidnightTest, DayStartAndNextMidnightBracketEveryInstant) {
  std::mt19937_64 random(3);
  std::uniform_int_distribution<std::int64_t> instants(0, 2'000'000'000'000);
  for (const char* id :
       {"UTC", "Europe/Berlin", "America/Santiago", "America/Havana", "Pacific/Apia", "Asia/Beirut"}) {
    auto cal = dayKeyZone(id);
    for (int i = 0; i < 300; ++i) {
      std::int64_t t = instants(random);
      auto start = dayStartMs(dayKey(t, cal), cal);
      auto next = nextLocalMidnight(t, cal);
      ASSERT_TRUE(start && next) << id << " " << t;
      EXPECT_LE(*start, t) << id << " " << t;
      EXPECT_LT(t, *next) << id << " " << t;
    }
  }
}

}  // namespace
}  // namespace orlune
