#include "profile/source/you_profile_named_evidence_loader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "profile/source/you_profile_meeting_people.h"
#include "profile/source/you_profile_named_evidence_projection.h"
#include "profile/source/you_profile_named_evidence_test_support.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using namespace named_evidence_testing;

constexpr std::int64_t kNamedLoaderHour = 3'600'000;
constexpr std::int64_t kNamedLoaderDay = 86'400'000;
constexpr std::int64_t kNamedLoaderMonday = 1'709'510'400'000;  // 2024-03-04T00:00Z

std::int64_t namedLoaderAt(int day, int hour, int minute = 0) {
  return kNamedLoaderMonday + day * kNamedLoaderDay + hour * kNamedLoaderHour + minute * 60'000;
}

void addNamedCoveredDay(Connection& c, const std::string& day, std::int64_t revision = 0,
                        std::int64_t coveredMs = 28'800'000, const std::string& coverage = "covered") {
  c.runWith(
      "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, schedule_revision, "
      "coverage_state, expected_ms, covered_ms) VALUES (?, 7, 0, ?, ?, 28800000, ?)",
      day, revision, coverage, coveredMs);
}

class NamedEvidencePrepareTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  YouProfileNamedEvidenceCalendar utc{Calendar::utc(), {2, 4}};

  YouProfileNamedEvidenceProjection prepare(bool calendarOn = true, int days = 3) {
    return db.queue().write([&](Connection& c) {
      return YouProfileNamedEvidenceProjection::prepare(
          c, "2024-03-04", days == 3 ? "2024-03-06" : "2024-03-04", kNamedLoaderMonday,
          kNamedLoaderMonday + days * kNamedLoaderDay, calendarOn, true, utc);
    });
  }
};

TEST_F(NamedEvidencePrepareTest, CoveredDaysGiveWorkingIntervalsAndMidnightsAreBoundaries) {
  db.queue().write([&](Connection& c) {
    addNamedSpan(c, namedLoaderAt(0, 10), namedLoaderAt(0, 11));
    addNamedCoveredDay(c, "2024-03-04");
    addNamedCoveredDay(c, "2024-03-05", 0, 28'000'000);  // not the whole scheduled day
    addNamedCoveredDay(c, "2024-03-06", 3);              // another schedule revision
    addNamedCoveredDay(c, "2024-03-07");                 // after the period
  });
  auto projection = prepare();
  const auto schedule = nlohmann::json::parse(projection.scheduleJSON);
  ASSERT_EQ(schedule.size(), 1u);
  EXPECT_EQ(schedule[0]["dayStart"], kNamedLoaderMonday);
  EXPECT_EQ(schedule[0]["dayEnd"], kNamedLoaderMonday + kNamedLoaderDay);
  EXPECT_EQ(schedule[0]["start"], namedLoaderAt(0, 9));
  EXPECT_EQ(schedule[0]["end"], namedLoaderAt(0, 17));
  EXPECT_EQ(nlohmann::json::parse(projection.dayBoundariesJSON),
            nlohmann::json({kNamedLoaderMonday + kNamedLoaderDay, kNamedLoaderMonday + 2 * kNamedLoaderDay}));
  EXPECT_EQ(prepare(true, 1).dayBoundariesJSON, "[]");
}

TEST_F(NamedEvidencePrepareTest, NothingIsPreparedWithoutCalendarMeetingsOrAScheduleRevision) {
  db.queue().write([&](Connection& c) { addNamedCoveredDay(c, "2024-03-04"); });
  auto projection = prepare();
  EXPECT_EQ(projection.scheduleJSON, "[]");  // no meeting span
  EXPECT_EQ(projection.dayBoundariesJSON, "[]");
  db.queue().write([&](Connection& c) { addNamedSpan(c, namedLoaderAt(0, 10), namedLoaderAt(0, 11)); });
  projection = prepare(false);
  EXPECT_EQ(projection.scheduleJSON, "[]");
  EXPECT_EQ(projection.dayBoundariesJSON, "[]");
  EXPECT_NE(prepare().scheduleJSON, "[]");
  db.queue().write([&](Connection& c) { setNamedMeta(c, "workingSchedule", "{not a schedule"); });
  projection = prepare();
  EXPECT_EQ(projection.scheduleJSON, "[]");
  EXPECT_EQ(projection.dayBoundariesJSON, "[]");
}

TEST(NamedEvidenceDayBoundaries, FollowTheZoneOfEachDay) {
  const auto berlin = *Calendar::inZone("Europe/Berlin");
  // Three whole days from Saturday 30 March 2024 00:00 Berlin (UTC+1) over the
  // spring change to UTC+2.
  const std::int64_t start = 1'711'753'200'000;
  auto boundaries = YouProfileNamedEvidenceProjection::dayBoundaries(
      start, start + 3 * kNamedLoaderDay - kNamedLoaderHour, {}, berlin);
  ASSERT_EQ(boundaries.size(), 2u);
  EXPECT_EQ(boundaries[0], start + kNamedLoaderDay);
  EXPECT_EQ(boundaries[1], start + 2 * kNamedLoaderDay - kNamedLoaderHour);  // the 23-hour Sunday
  EXPECT_TRUE(YouProfileNamedEvidenceProjection::dayBoundaries(start, start, {}, berlin).empty());

  // A move from UTC to Tokyo on 5 March: the next boundary is Tokyo's midnight.
  const std::vector<CivilTimeEra> eras = {{"UTC", 0, false}, {"Asia/Tokyo", namedLoaderAt(1, 3), false}};
  boundaries = YouProfileNamedEvidenceProjection::dayBoundaries(
      kNamedLoaderMonday, kNamedLoaderMonday + 3 * kNamedLoaderDay, eras, Calendar::utc());
  ASSERT_GE(boundaries.size(), 2u);
  EXPECT_EQ(boundaries[0], kNamedLoaderMonday + kNamedLoaderDay);
  EXPECT_EQ(boundaries[1], namedLoaderAt(1, 15));  // 6 March 00:00 in Tokyo
  for (std::size_t i = 1; i < boundaries.size(); ++i) EXPECT_LT(boundaries[i - 1], boundaries[i]);
}

class NamedEvidenceLoaderTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  YouProfileNamedEvidenceCalendar utc{Calendar::utc(), {2, 4}};

  YouProfileNamedEvidence load(const std::string& first = "2024-03-04",
                               const std::string& last = "2024-03-08") {
    return db.queue().read([&](Connection& c) { return loadYouProfileNamedEvidence(first, last, utc, c); });
  }
  void addGeneration(const std::string& state) {
    db.execute(
        "INSERT INTO calendar_snapshot_generations (state, observed_at, capability_matrix_version) VALUES "
        "('" +
        state + "', 0, 1)");
  }
};

TEST_F(NamedEvidenceLoaderTest, CalendarOffSkipsTheRevokedCheckAndTheNamedParts) {
  addGeneration("revoked");
  db.queue().write([&](Connection& c) {
    setNamedMeta(c, "peopleEnabled", "1");
    const auto id =
        addNamedEvent(c, {"Standup", namedLoaderAt(0, 10), namedLoaderAt(0, 11), std::string("s")});
    addNamedSpan(c, namedLoaderAt(0, 10), namedLoaderAt(0, 11), "zoom", id);
  });
  const auto evidence = load();
  EXPECT_FALSE(evidence.calendarAccessRevoked);
  EXPECT_FALSE(evidence.calendarAvailable);
  EXPECT_FALSE(evidence.peopleAvailable);
  EXPECT_TRUE(evidence.meetings.empty());
  EXPECT_EQ(evidence.genericDetectedMeetingCount, 1);
  EXPECT_TRUE(evidence.zoomParallelActivity);
}

TEST_F(NamedEvidenceLoaderTest, RevokedComesFromTheNewestGenerationOnly) {
  db.queue().write([&](Connection& c) { setNamedMeta(c, "calendarEnabled", "1"); });
  EXPECT_FALSE(load().calendarAccessRevoked);
  addGeneration("revoked");
  EXPECT_TRUE(load().calendarAccessRevoked);
  EXPECT_TRUE(load("2024-03-08", "2024-03-04").calendarAccessRevoked);  // empty evidence keeps it
  addGeneration("ready");
  EXPECT_FALSE(load().calendarAccessRevoked);
}

TEST_F(NamedEvidenceLoaderTest, UnplaceableOrReversedDaysGiveTheEmptyEvidenceWithTheSettings) {
  db.queue().write([&](Connection& c) {
    setNamedMeta(c, "calendarEnabled", "1");
    setNamedMeta(c, "peopleEnabled", "1");
    addNamedSpan(c, namedLoaderAt(0, 10), namedLoaderAt(0, 11));
  });
  for (auto [first, last] : {std::pair<std::string, std::string>{"2024-03-08", "2024-03-04"},
                             {"not a day", "2024-03-04"},
                             {"2024-03-04", "garbage"}}) {
    const auto evidence = load(first, last);
    EXPECT_EQ(evidence.genericDetectedMeetingCount, 0) << first << " " << last;
    EXPECT_TRUE(evidence.calendarAvailable);
    EXPECT_TRUE(evidence.peopleAvailable);
  }
  EXPECT_EQ(load().genericDetectedMeetingCount, 1);
}

TEST_F(NamedEvidenceLoaderTest, PeopleOnWithCalendarOffIsNotAvailable) {
  db.queue().write([&](Connection& c) { setNamedMeta(c, "peopleEnabled", "1"); });
  EXPECT_FALSE(load().peopleAvailable);
  db.queue().write([&](Connection& c) { setNamedMeta(c, "calendarEnabled", "true"); });
  EXPECT_FALSE(load().calendarAvailable);
}

TEST_F(NamedEvidenceLoaderTest, PeriodStartsAtTheFirstDaysCivilWindow) {
  // The zone changed to Tokyo on the first day: the day began in UTC.
  db.execute("INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('UTC', 0, 0)");
  db.execute(
      "INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('Asia/Tokyo', 1709524800000, 0)");
  db.queue().write([&](Connection& c) {
    addNamedSpan(c, kNamedLoaderMonday - 1, kNamedLoaderMonday + 1, "zoom");   // clipped to the period start
    addNamedSpan(c, kNamedLoaderMonday - 10, kNamedLoaderMonday - 1, "zoom");  // before the period
  });
  const auto evidence = load("2024-03-04", "2024-03-04");
  EXPECT_EQ(evidence.genericDetectedMeetingCount, 1);
  ASSERT_TRUE(evidence.zoomParallelActivity);
  EXPECT_EQ(evidence.zoomParallelActivity->eligibleMeetingMs, 1);
}

class YouProfileMeetingPeopleLoaderTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;

  void enable(bool calendar, bool people) {
    db.queue().write([&](Connection& c) {
      setNamedMeta(c, "calendarEnabled", calendar ? "1" : "0");
      setNamedMeta(c, "peopleEnabled", people ? "1" : "0");
    });
  }
  YouProfileMeetingPeople load(const std::set<std::string>& days) {
    return db.queue().read(
        [&](Connection& c) { return loadYouProfileMeetingPeople(days, Calendar::utc(), c); });
  }
  static NamedEventRow meeting(int day, int hour, int minutes, const std::string& identities) {
    NamedEventRow event;
    event.start = namedLoaderAt(day, hour);
    event.end = namedLoaderAt(day, hour, minutes);
    event.identities = identities;
    return event;
  }
};

TEST_F(YouProfileMeetingPeopleLoaderTest, MatchesAttendeesByTheKeyOfTheirFirstName) {
  enable(true, true);
  db.queue().write([&](Connection& c) {
    addNamedPerson(c, "jane", "Jane Doe");
    addNamedPerson(c, "omar", "Omar Haddad");
    addNamedEvent(c, meeting(0, 10, 30, R"(["jane.doe@example.com", "Jane Doe"])"));  // Jane once
    addNamedEvent(c, meeting(0, 14, 15, R"(["Jane", "Omar Haddad"])"));
    addNamedEvent(c, meeting(1, 10, 30, "not json"));         // skipped
    addNamedEvent(c, meeting(2, 10, 30, R"(["Jane Doe"])"));  // day not asked for
    auto early = meeting(0, 0, 30, R"(["Omar"])");
    early.start = kNamedLoaderMonday - 30 * 60'000;  // only its part in the period counts
    addNamedEvent(c, early);
    auto allDay = meeting(0, 9, 60, R"(["Jane"])");
    allDay.allDay = true;
    addNamedEvent(c, allDay);
    auto alone = meeting(0, 9, 60, R"(["Jane"])");
    alone.otherAttendees = 0;
    addNamedEvent(c, alone);
    auto oldSignal = meeting(0, 9, 60, R"(["Jane"])");
    oldSignal.signalVersion = 0;
    addNamedEvent(c, oldSignal);
  });
  auto result = load({"2024-03-04", "2024-03-05"});
  EXPECT_EQ(result.state, YouProfileMeetingPeopleState::matched);
  std::sort(result.people.begin(), result.people.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  EXPECT_EQ(result.people, (std::vector<YouProfileMeetingPersonTime>{{"Jane Doe", 45 * 60'000, 1},
                                                                     {"Omar Haddad", 45 * 60'000, 1}}));
}

TEST_F(YouProfileMeetingPeopleLoaderTest, FeaturesOffOrTooManyPeopleGiveNothingAndSaySo) {
  db.queue().write([&](Connection& c) {
    addNamedPerson(c, "jane", "Jane Doe");
    addNamedEvent(c, meeting(0, 10, 30, R"(["Jane"])"));
  });
  enable(true, false);
  EXPECT_EQ(load({"2024-03-04"}).state, YouProfileMeetingPeopleState::featuresOff);
  enable(false, true);
  EXPECT_EQ(load({"2024-03-04"}).state, YouProfileMeetingPeopleState::featuresOff);
  enable(true, true);
  EXPECT_TRUE(load({}).people.empty());
  db.queue().write([&](Connection& c) {
    for (int i = 1; i < 128; ++i) addNamedPerson(c, "p" + std::to_string(i), "P " + std::to_string(i));
  });
  EXPECT_EQ(load({"2024-03-04"}).people.size(), 1u);
  db.queue().write([&](Connection& c) { addNamedPerson(c, "p128", "P 128"); });
  const auto over = load({"2024-03-04"});
  EXPECT_TRUE(over.people.empty());
  EXPECT_EQ(over.state, YouProfileMeetingPeopleState::overPeopleLimit);
}

TEST_F(YouProfileMeetingPeopleLoaderTest, TwoMeetingsOnOneDayAddUp) {
  enable(true, true);
  db.queue().write([&](Connection& c) {
    addNamedPerson(c, "jane", "Jane Doe");
    addNamedEvent(c, meeting(0, 10, 30, R"(["Jane"])"));
    addNamedEvent(c, meeting(0, 11, 20, R"(["jane@example.com"])"));
  });
  EXPECT_EQ(load({"2024-03-04"}).people,
            (std::vector<YouProfileMeetingPersonTime>{{"Jane Doe", 50 * 60'000, 1}}));
}

}  // namespace
}  // namespace orlune
