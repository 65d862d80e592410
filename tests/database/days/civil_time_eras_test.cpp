#include "database/days/civil_time_eras.h"

#include <gtest/gtest.h>

#include <ostream>

#include "database/days/day_key.h"
#include "database/schema/migration_fixture.h"
#include "database/sql/connection.h"

namespace orlune {
namespace {

Calendar zone(const char* id) {
  auto c = Calendar::inZone(id);
  EXPECT_TRUE(c.has_value()) << id;
  return c.value_or(Calendar::utc());
}

constexpr std::int64_t kHour = 3'600'000;

struct WindowCase {
  const char* name;
  std::vector<CivilTimeEra> eras;
  const char* calendarZone;
  const char* day;
  // nullopt: no window.
  std::optional<std::int64_t> start;
  std::int64_t length = 0;
  const char* windowZone = "";
  bool crosses = false;
  bool assumed = false;
};

// Test names and failure messages show the case by its name.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class CivilDayWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CivilDayWindowTest, PlacesTheDayInTheZoneItWasLivedIn) {
  const auto& c = GetParam();
  auto w = CivilTimeEras::window(c.day, c.eras, zone(c.calendarZone));
  if (!c.start) {
    EXPECT_FALSE(w.has_value()) << c.name;
    return;
  }
  ASSERT_TRUE(w.has_value()) << c.name;
  EXPECT_EQ(w->start, *c.start) << c.name;
  EXPECT_EQ(w->end - w->start, c.length) << c.name;
  EXPECT_EQ(w->calendar.zoneIdentifier(), c.windowZone) << c.name;
  EXPECT_EQ(w->crossesZoneChange, c.crosses) << c.name;
  EXPECT_EQ(w->zoneAssumed, c.assumed) << c.name;
}

const std::vector<CivilTimeEra> kBerlinToNewYork = {{"Europe/Berlin", 0, true},
                                                    {"America/New_York", 1709647200000, false}};
const std::vector<CivilTimeEra> kHonoluluToKiritimati = {{"Pacific/Honolulu", 0, false},
                                                         {"Pacific/Kiritimati", 1709676000000, false}};
const std::vector<CivilTimeEra> kKiritimatiToHonolulu = {{"Pacific/Kiritimati", 0, false},
                                                         {"Pacific/Honolulu", 1709589600000, false}};
const std::vector<CivilTimeEra> kBerlinLondonBerlin = {{"Europe/Berlin", 0, false},
                                                       {"Europe/London", 1709629200000, false},
                                                       {"Europe/Berlin", 1709668800000, false}};
const std::vector<CivilTimeEra> kParisToBerlin = {{"Europe/Paris", 0, false},
                                                  {"Europe/Berlin", 1709629200000, false}};
const std::vector<CivilTimeEra> kOneBerlinEra = {{"Europe/Berlin", 0, false}};

INSTANTIATE_TEST_SUITE_P(
    Eras, CivilDayWindowTest,
    ::testing::Values(
        WindowCase{"no eras", {}, "Europe/Berlin", "2024-03-05", 1709593200000, 24 * kHour, "Europe/Berlin"},
        WindowCase{"no eras, bad key", {}, "Europe/Berlin", "March 5", std::nullopt},
        WindowCase{"one era wins over the calendar", kOneBerlinEra, "Asia/Tokyo", "2024-03-31", 1711839600000,
                   23 * kHour, "Europe/Berlin"},
        WindowCase{"one era, 25 hours", kOneBerlinEra, "UTC", "2024-10-27", 1729980000000, 25 * kHour,
                   "Europe/Berlin"},
        WindowCase{"before the change", kBerlinToNewYork, "UTC", "2024-03-04", 1709593200000 - 24 * kHour,
                   24 * kHour, "Europe/Berlin", false, true},
        WindowCase{"day of the change", kBerlinToNewYork, "UTC", "2024-03-05", 1709593200000, 30 * kHour,
                   "Europe/Berlin", true, true},
        WindowCase{"after the change", kBerlinToNewYork, "UTC", "2024-03-06", 1709701200000, 24 * kHour,
                   "America/New_York", false, false},
        WindowCase{"jump forward: changed day", kHonoluluToKiritimati, "UTC", "2024-03-05", 1709632800000,
                   24 * kHour, "Pacific/Honolulu", true},
        WindowCase{"jump forward: skipped day", kHonoluluToKiritimati, "UTC", "2024-03-06", std::nullopt},
        WindowCase{"jump forward: next day", kHonoluluToKiritimati, "UTC", "2024-03-07", 1709719200000,
                   24 * kHour, "Pacific/Kiritimati"},
        WindowCase{"jump back: day lived twice", kKiritimatiToHonolulu, "UTC", "2024-03-05", 1709546400000,
                   48 * kHour, "Pacific/Kiritimati", true},
        WindowCase{"jump back: next day", kKiritimatiToHonolulu, "UTC", "2024-03-06", 1709719200000,
                   24 * kHour, "Pacific/Honolulu"},
        WindowCase{"two changes in one day", kBerlinLondonBerlin, "UTC", "2024-03-05", 1709593200000,
                   24 * kHour, "Europe/Berlin", true},
        WindowCase{"same offset", kParisToBerlin, "UTC", "2024-03-05", 1709593200000, 24 * kHour,
                   "Europe/Paris", false}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(CivilTimeErasTest, UnknownZoneKeepsTheCalendarsZone) {
  std::vector<CivilTimeEra> eras = {{"Mars/Olympus_Mons", 0, false}};
  auto w = CivilTimeEras::window("2024-03-05", eras, zone("Europe/Berlin"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->calendar.zoneIdentifier(), "Europe/Berlin");
  EXPECT_EQ(w->start, 1709593200000);
}

TEST(CivilTimeErasTest, WindowsNeverInvertForRandomEraLists) {
  const char* zones[] = {"Europe/Berlin",    "America/New_York", "Pacific/Kiritimati",
                         "Pacific/Honolulu", "Asia/Kolkata",     "America/Santiago"};
  std::uint64_t seed = 42;
  auto next = [&] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<CivilTimeEra> eras;
    std::int64_t t = 1709000000000;
    int count = 1 + static_cast<int>(next() % 4);
    for (int i = 0; i < count; ++i) {
      eras.push_back({zones[next() % 6], i == 0 ? 0 : t, next() % 2 == 0});
      t += static_cast<std::int64_t>(next() % (60 * kHour));
    }
    for (int d = 0; d < 12; ++d) {
      std::string key = dayKey(1709000000000 + d * 24 * kHour, Calendar::utc());
      if (auto w = CivilTimeEras::window(key, eras, Calendar::utc())) {
        EXPECT_LT(w->start, w->end) << key;
      }
    }
  }
}

TEST(CivilTimeErasTest, LatestChangeInstant) {
  EXPECT_EQ(CivilTimeEras::latestChangeInstant("Europe/Berlin", kOneBerlinEra), std::nullopt);
  EXPECT_EQ(CivilTimeEras::latestChangeInstant("America/New_York", kBerlinToNewYork), 1709647200000);
  EXPECT_EQ(CivilTimeEras::latestChangeInstant("Europe/Berlin", kBerlinToNewYork), std::nullopt);
  // Repeated eras of one zone form one run.
  std::vector<CivilTimeEra> eras = kBerlinToNewYork;
  eras.push_back({"America/New_York", 1709900000000, false});
  EXPECT_EQ(CivilTimeEras::latestChangeInstant("America/New_York", eras), 1709647200000);
}

class RecordCurrentZoneTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture.migrate(); }
  testing::MigrationFixture fixture;
};

TEST_F(RecordCurrentZoneTest, SeedsAnEmptyDatabaseWithOneObservedEra) {
  auto berlin = zone("Europe/Berlin");
  fixture.queue().write([&](Connection& c) {
    EXPECT_EQ(CivilTimeEras::recordCurrentZone(berlin, 1709647200000, c), false);
    EXPECT_EQ(CivilTimeEras::load(c), (std::vector<CivilTimeEra>{{"Europe/Berlin", 0, false}}));
    // The same zone again writes nothing.
    EXPECT_EQ(CivilTimeEras::recordCurrentZone(berlin, 1709900000000, c), std::nullopt);
    EXPECT_EQ(CivilTimeEras::load(c).size(), 1u);
    // A change; a clock earlier than the last era stores it one millisecond later.
    EXPECT_EQ(CivilTimeEras::recordCurrentZone(zone("Asia/Tokyo"), 1709900000000, c), true);
    EXPECT_EQ(CivilTimeEras::recordCurrentZone(berlin, 5, c), true);
    EXPECT_EQ(CivilTimeEras::load(c), (std::vector<CivilTimeEra>{{"Europe/Berlin", 0, false},
                                                                 {"Asia/Tokyo", 1709900000000, false},
                                                                 {"Europe/Berlin", 1709900000001, false}}));
  });
}

TEST_F(RecordCurrentZoneTest, SeedsHistoryAsAssumedAndRemarksDayFacts) {
  const std::int64_t now = 1709647200000;  // 2024-03-05T14:00Z
  auto berlin = zone("Europe/Berlin");
  fixture.queue().write([&](Connection& c) {
    c.run(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day)"
        " VALUES (?, ?, 'A', 'a', 'Other', 'app', '2024-03-04')",
        sqlArguments(now - 30 * kHour, now - 29 * kHour));
    for (const char* day : {"2024-03-04", "2024-03-05", "2024-03-06"}) {
      c.run(
          "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts,"
          " coverage_state, zone_assumed) VALUES (?, 1, 0, 'covered', ?)",
          sqlArguments(day, std::string(day) == "2024-03-04" ? 1 : 0));
    }
    EXPECT_EQ(CivilTimeEras::recordCurrentZone(berlin, now, c), false);
    EXPECT_EQ(CivilTimeEras::load(c),
              (std::vector<CivilTimeEra>{{"Europe/Berlin", 0, true}, {"Europe/Berlin", now, false}}));
    std::vector<std::pair<std::string, std::int64_t>> facts;
    c.forEach("SELECT day, zone_assumed FROM you_profile_day_facts ORDER BY day", {},
              [&](const Row& row) { facts.emplace_back(row.text("day"), row.int64("zone_assumed")); });
    EXPECT_EQ(facts, (std::vector<std::pair<std::string, std::int64_t>>{
                         {"2024-03-04", 1}, {"2024-03-05", 1}, {"2024-03-06", 0}}));
  });
}

}  // namespace
}  // namespace orlune
