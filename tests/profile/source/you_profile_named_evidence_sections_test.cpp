#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "profile/source/you_profile_named_evidence_functions.h"
#include "profile/source/you_profile_named_evidence_projection.h"
#include "profile/source/you_profile_named_evidence_test_support.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using namespace named_evidence_testing;

constexpr std::int64_t kSectionsMinute = 60'000;
constexpr std::int64_t kSectionsHour = 3'600'000;
constexpr std::int64_t kSectionsDay = 86'400'000;
constexpr std::int64_t kSectionsMonday = 1'709'510'400'000;  // 2024-03-04T00:00Z, a Monday

std::int64_t sectionsAt(int day, int hour, int minute = 0) {
  return kSectionsMonday + day * kSectionsDay + hour * kSectionsHour + minute * kSectionsMinute;
}

class NamedEvidenceSectionsTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;

  // Three weeks, UTC, working hours 09:00–17:00 on every day but the last.
  YouProfileNamedEvidenceProjection projection(bool calendarOn = true, bool peopleOn = true) {
    YouProfileNamedEvidenceProjection p;
    p.periodStart = kSectionsMonday;
    p.periodEnd = kSectionsMonday + 21 * kSectionsDay;
    p.calendarOn = calendarOn;
    p.peopleOn = peopleOn;
    nlohmann::json schedule = nlohmann::json::array();
    std::vector<std::int64_t> boundaries;
    for (int day = 0; day < 21; ++day) {
      if (day > 0) boundaries.push_back(sectionsAt(day, 0));
      if (day == 20) continue;
      schedule.push_back({{"dayStart", sectionsAt(day, 0)},
                          {"dayEnd", sectionsAt(day + 1, 0)},
                          {"start", sectionsAt(day, 9)},
                          {"end", sectionsAt(day, 17)}});
    }
    p.scheduleJSON = schedule.dump();
    p.dayBoundariesJSON = nlohmann::json(boundaries).dump();
    return p;
  }

  YouProfileNamedEvidence run(const YouProfileNamedEvidenceProjection& p) {
    return db.queue().write([&](Connection& c) { return p.run(c); });
  }

  // A meeting of the series with 30 minutes of work before it and a 20-minute
  // stretch 5 minutes after it: a split, recovered after 5 minutes.
  void seriesMeeting(Connection& c, int day, int hour, const std::string& recurrence,
                     const std::string& title, const std::string& source = "calendar",
                     std::optional<std::string> identities = std::nullopt) {
    NamedEventRow event;
    event.title = title;
    event.start = sectionsAt(day, hour);
    event.end = sectionsAt(day, hour, 30);
    event.recurrenceID = recurrence;
    event.identities = identities;
    const auto id = addNamedEvent(c, event);
    addNamedSpan(c, event.start, event.end, source, id);
    addNamedBlock(c, event.start - 30 * kSectionsMinute, event.start);
    addNamedBlock(c, event.end + 5 * kSectionsMinute, event.end + 25 * kSectionsMinute);
  }
};

TEST_F(NamedEvidenceSectionsTest, ZoomToolsKeysNamesAndTotals) {
  db.queue().write([&](Connection& c) {
    addNamedSpan(c, sectionsAt(0, 10), sectionsAt(0, 10, 30), "zoom");
    addNamedSpan(c, sectionsAt(0, 10, 20), sectionsAt(0, 10, 40), "calendar");  // extends the case
    addNamedBlock(c, sectionsAt(0, 10), sectionsAt(0, 10, 30), "us.zoom.xos", "zoom.us");
    addNamedBlock(c, sectionsAt(0, 10, 5), sectionsAt(0, 10, 15), "com.google.Chrome", "Chrome",
                  " github.com ");
    addNamedBlock(c, sectionsAt(0, 10, 15), sectionsAt(0, 10, 20), "com.apple.Terminal", "Terminal",
                  std::nullopt, "claude_code");
    // Runs past the Zoom interval: only its part inside counts.
    addNamedBlock(c, sectionsAt(0, 10, 25), sectionsAt(0, 10, 45), "com.tinyspeck.slackmacgap", "Slack");
    // A second Zoom meeting without other activity, and a meeting of another source.
    addNamedSpan(c, sectionsAt(1, 14), sectionsAt(1, 14, 30), "zoom");
    addNamedSpan(c, sectionsAt(2, 14), sectionsAt(2, 14, 30), "teams");
  });
  const auto evidence = run(projection(false, false));
  EXPECT_EQ(evidence.genericDetectedMeetingCount, 3);
  EXPECT_FALSE(evidence.calendarAvailable);
  EXPECT_TRUE(evidence.meetings.empty());
  ASSERT_TRUE(evidence.zoomParallelActivity);
  const auto& zoom = *evidence.zoomParallelActivity;
  EXPECT_EQ(zoom.totalEligibleMeetingCount, 2);
  EXPECT_EQ(zoom.meetingsWithOtherAppActivityCount, 1);
  EXPECT_EQ(zoom.eligibleMeetingMs, 60 * kSectionsMinute);  // the Zoom intervals, not the whole cases
  EXPECT_EQ(zoom.otherAppActiveMs, 20 * kSectionsMinute);
  ASSERT_EQ(zoom.observedTools.size(), 3u);
  EXPECT_EQ(zoom.observedTools[0],
            (YouProfileZoomObservedToolEvidence{"github.com", "com.google.Chrome", "github.com", 1,
                                                10 * kSectionsMinute, "site:github.com"}));
  EXPECT_EQ(zoom.observedTools[1],
            (YouProfileZoomObservedToolEvidence{"Claude Code", "com.apple.Terminal", std::nullopt, 1,
                                                5 * kSectionsMinute, "agent:claude_code"}));
  EXPECT_EQ(zoom.observedTools[2].toolKey, "app:com.tinyspeck.slackmacgap");
  EXPECT_EQ(zoom.observedTools[2].name, "Slack");
  EXPECT_EQ(zoom.observedTools[2].activeMs, 5 * kSectionsMinute);
  EXPECT_EQ(zoom.days,
            (std::vector<YouProfileZoomDay>{{"2024-03-04", 1, 20 * kSectionsMinute}, {"2024-03-05", 1, 0}}));
}

// Two Zoom intervals joined into one case by a calendar span between them:
// the other applications of both count for that one case.
TEST_F(NamedEvidenceSectionsTest, ZoomIntervalsOfOneCaseCountForThatCase) {
  db.queue().write([&](Connection& c) {
    addNamedSpan(c, sectionsAt(0, 10), sectionsAt(0, 10, 10), "zoom");
    addNamedSpan(c, sectionsAt(0, 10, 5), sectionsAt(0, 10, 30), "calendar");
    addNamedSpan(c, sectionsAt(0, 10, 20), sectionsAt(0, 10, 30), "zoom");
    addNamedBlock(c, sectionsAt(0, 10), sectionsAt(0, 10, 4), "com.apple.Terminal", "Terminal");
    addNamedBlock(c, sectionsAt(0, 10, 12), sectionsAt(0, 10, 25), "com.apple.Terminal", "Terminal");
    // The next day's Zoom case has a block only next to it.
    addNamedSpan(c, sectionsAt(1, 9), sectionsAt(1, 9, 30), "zoom");
    addNamedBlock(c, sectionsAt(1, 9, 30), sectionsAt(1, 9, 40), "com.apple.Terminal", "Terminal");
  });
  const auto evidence = run(projection(false, false));
  ASSERT_TRUE(evidence.zoomParallelActivity);
  const auto& zoom = *evidence.zoomParallelActivity;
  EXPECT_EQ(zoom.totalEligibleMeetingCount, 2);
  EXPECT_EQ(zoom.meetingsWithOtherAppActivityCount, 1);
  EXPECT_EQ(zoom.otherAppActiveMs, 9 * kSectionsMinute);  // 4 in the first interval, 5 in the second
  ASSERT_EQ(zoom.observedTools.size(), 1u);
  EXPECT_EQ(zoom.observedTools[0].meetingCount, 1);
  EXPECT_EQ(zoom.days,
            (std::vector<YouProfileZoomDay>{{"2024-03-04", 1, 9 * kSectionsMinute}, {"2024-03-05", 1, 0}}));
}

TEST_F(NamedEvidenceSectionsTest, ToolTiesRankByNameWithoutCaseAndAFifthToolIsLeftOut) {
  db.queue().write([&](Connection& c) {
    addNamedSpan(c, sectionsAt(0, 10), sectionsAt(0, 11), "zoom");
    const char* names[] = {"delta", "Bravo", "echo", "alpha", "Charlie"};
    int minute = 0;
    for (const char* name : names) {
      addNamedBlock(c, sectionsAt(0, 10, minute), sectionsAt(0, 10, minute + 5), std::string("app.") + name,
                    name);
      minute += 10;
    }
  });
  const auto evidence = run(projection());
  ASSERT_TRUE(evidence.zoomParallelActivity);
  std::vector<std::string> ranked;
  for (const auto& tool : evidence.zoomParallelActivity->observedTools) ranked.push_back(tool.name);
  EXPECT_EQ(ranked, (std::vector<std::string>{"alpha", "Bravo", "Charlie", "delta"}));
  EXPECT_EQ(evidence.zoomParallelActivity->otherAppActiveMs, 25 * kSectionsMinute);
}

TEST_F(NamedEvidenceSectionsTest, NoZoomSpanMeansNoParallelActivity) {
  db.queue().write([&](Connection& c) {
    addNamedSpan(c, sectionsAt(0, 10), sectionsAt(0, 11), "teams");
    addNamedBlock(c, sectionsAt(0, 10), sectionsAt(0, 11));
  });
  const auto evidence = run(projection());
  EXPECT_EQ(evidence.genericDetectedMeetingCount, 1);
  EXPECT_FALSE(evidence.zoomParallelActivity);
}

TEST_F(NamedEvidenceSectionsTest, SeriesTakeTheNewestActiveTitleAndCountTheirCases) {
  db.queue().write([&](Connection& c) {
    seriesMeeting(c, 0, 10, "standup", "Standup");
    seriesMeeting(c, 1, 10, "standup", "Standup");
    seriesMeeting(c, 7, 10, "standup", "  Standup ");
    // Outside working hours: counted, never measured.
    seriesMeeting(c, 8, 18, "standup", "Standup");
    // Renamed in the future; a newer deleted occurrence does not count.
    addNamedEvent(c, {"Daily sync", sectionsAt(30, 10), sectionsAt(30, 10, 30), std::string("standup")});
    NamedEventRow deleted{"Old name", sectionsAt(40, 10), sectionsAt(40, 10, 30), std::string("standup")};
    deleted.deletionState = "deleted";
    addNamedEvent(c, deleted);
  });
  const auto evidence = run(projection());
  ASSERT_EQ(evidence.meetings.size(), 1u);
  const auto& meeting = evidence.meetings[0];
  EXPECT_EQ(meeting.title, "Daily sync");
  EXPECT_EQ(meeting.detectedMeetingCount, 4);
  EXPECT_EQ(meeting.detectedWeekCount, 2);
  EXPECT_EQ(meeting.detectedMeetingMs, 4 * 30 * kSectionsMinute);
  EXPECT_EQ(meeting.splitCount, 3);
  EXPECT_EQ(meeting.splitWeekCount, 2);
  EXPECT_EQ(meeting.edgeCount, 0);
  EXPECT_EQ(meeting.recoveredCount, 3);
  EXPECT_EQ(meeting.recoveryWeekCount, 2);
  EXPECT_EQ(meeting.censoredRecoveryCount, 0);
  EXPECT_EQ(meeting.meanRecoveryMs, 5 * kSectionsMinute);
  ASSERT_EQ(meeting.effectDays.size(), 4u);
  EXPECT_EQ(meeting.effectDays[0], (YouProfileNamedEffectDay{"2024-03-04", 1, 0, 0, 1, 5 * kSectionsMinute}));
  EXPECT_EQ(meeting.effectDays[3], (YouProfileNamedEffectDay{"2024-03-12", 0, 0, 0, 0, 0}));
}

// A Sunday and the Monday after it: one week where weeks begin on Sunday, two
// where they begin on Monday.
TEST_F(NamedEvidenceSectionsTest, WeeksAreTheLocalesWeeks) {
  db.queue().write([&](Connection& c) {
    seriesMeeting(c, 6, 10, "review", "Review");
    seriesMeeting(c, 7, 10, "review", "Review");
  });
  for (const auto& [locale, weeks] : {std::pair{"en_US", 1}, std::pair{"de_DE", 2}}) {
    auto p = projection();
    p.calendar = YouProfileNamedEvidenceCalendar{Calendar::utc(), youProfileLocaleWeekRules(locale)};
    const auto evidence = run(p);
    ASSERT_EQ(evidence.meetings.size(), 1u) << locale;
    EXPECT_EQ(evidence.meetings[0].detectedMeetingCount, 2) << locale;
    EXPECT_EQ(evidence.meetings[0].detectedWeekCount, weeks) << locale;
    EXPECT_EQ(evidence.meetings[0].splitWeekCount, weeks) << locale;
  }
}

TEST_F(NamedEvidenceSectionsTest, CasesOfTwoSeriesOrBlankTitlesBelongToNoSeries) {
  db.queue().write([&](Connection& c) {
    // One case, two spans linked to events of two series.
    const auto a =
        addNamedEvent(c, {"Planning", sectionsAt(0, 10), sectionsAt(0, 11), std::string("planning")});
    const auto b = addNamedEvent(c, {"Review", sectionsAt(0, 10), sectionsAt(0, 11), std::string("review")});
    addNamedSpan(c, sectionsAt(0, 10), sectionsAt(0, 11), "calendar", a);
    addNamedSpan(c, sectionsAt(0, 10, 30), sectionsAt(0, 11), "zoom", b);
    // A blank title.
    seriesMeeting(c, 1, 10, "blank", "   ");
    // A series whose newest active occurrence is blank has no row.
    seriesMeeting(c, 2, 10, "renamed-blank", "Retro");
    addNamedEvent(c, {" ", sectionsAt(30, 10), sectionsAt(30, 11), std::string("renamed-blank")});
  });
  const auto evidence = run(projection());
  EXPECT_EQ(evidence.genericDetectedMeetingCount, 3);
  EXPECT_TRUE(evidence.meetings.empty());
}

TEST_F(NamedEvidenceSectionsTest, OnlyTheSixBestRankedSeriesHaveRows) {
  db.queue().write([&](Connection& c) {
    // Series k has k+1 meetings on days 0…k; "G" (k = 0) ranks last.
    const char* titles[] = {"G", "F", "E", "D", "C", "B", "A"};
    for (int k = 0; k < 7; ++k) {
      for (int day = 0; day <= k; ++day)
        seriesMeeting(c, day, 9 + k, "series-" + std::to_string(k), titles[k]);
    }
  });
  const auto evidence = run(projection());
  std::vector<std::string> titles;
  for (const auto& meeting : evidence.meetings) titles.push_back(meeting.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(evidence.meetings[0].effectDays.size(), 7u);
}

TEST_F(NamedEvidenceSectionsTest, CollaboratorsCountEachCaseOnceAndCarryFreeTime) {
  db.queue().write([&](Connection& c) {
    addNamedPerson(c, "jane", "Jane Doe");
    addNamedPerson(c, "omar", "Omar Haddad");
    addNamedPerson(c, "design", "Design", "channel");
    seriesMeeting(c, 0, 10, "one", "One", "calendar",
                  std::string(R"(["jane.doe@example.com", "Jane Doe", "omar@example.com", "design"])"));
    // A second event on the same case naming Jane again.
    const auto extra = addNamedEvent(
        c, {"Side", sectionsAt(0, 10), sectionsAt(0, 10, 30), std::nullopt, std::string(R"(["Jane"])")});
    addNamedSpan(c, sectionsAt(0, 10), sectionsAt(0, 10, 30), "zoom", extra);
    seriesMeeting(c, 8, 10, "two", "Two", "calendar", std::string(R"(["Jane Doe"])"));
    // Unreadable attendees and another signal version never count.
    seriesMeeting(c, 9, 10, "three", "Three", "calendar", std::string("not json"));
  });
  const auto evidence = run(projection());
  EXPECT_TRUE(evidence.peopleAvailable);
  EXPECT_FALSE(evidence.collaboratorsOverPeopleLimit);
  ASSERT_EQ(evidence.collaborators.size(), 2u);
  const auto& jane = evidence.collaborators[0];
  EXPECT_EQ(jane.displayName, "Jane Doe");
  EXPECT_EQ(jane.detectedMeetingCount, 2);
  EXPECT_EQ(jane.detectedWeekCount, 2);
  EXPECT_EQ(jane.splitCount, 2);
  EXPECT_EQ(jane.followingFreeCount, 2);
  EXPECT_EQ(jane.meanFollowingFreeMs, sectionsAt(0, 17) - sectionsAt(0, 10, 30));
  EXPECT_EQ(jane.meanRecoveryMs, 5 * kSectionsMinute);
  ASSERT_EQ(jane.effectDays.size(), 2u);
  EXPECT_EQ(jane.effectDays[0],
            (YouProfileNamedEffectDay{"2024-03-04", 1, 1, sectionsAt(0, 17) - sectionsAt(0, 10, 30), 1,
                                      5 * kSectionsMinute}));
  EXPECT_EQ(evidence.collaborators[1].displayName, "Omar Haddad");
  EXPECT_EQ(evidence.collaborators[1].detectedMeetingCount, 1);
}

TEST_F(NamedEvidenceSectionsTest, PeopleLimitLeavesCollaboratorsEmptyAndSaysSo) {
  for (int stored : {128, 129}) {
    testing::MigratedTestDatabase fresh;
    fresh.queue().write([&](Connection& c) {
      addNamedPerson(c, "jane", "Jane Doe");
      for (int i = 1; i < stored; ++i)
        addNamedPerson(c, "person" + std::to_string(i), "Person " + std::to_string(i));
      seriesMeeting(c, 0, 10, "one", "One", "calendar", std::string(R"(["Jane Doe"])"));
    });
    const auto evidence = fresh.queue().write([&](Connection& c) { return projection().run(c); });
    EXPECT_EQ(evidence.collaborators.size(), stored == 128 ? 1u : 0u) << stored;
    EXPECT_EQ(evidence.collaboratorsOverPeopleLimit, stored == 129);
    EXPECT_EQ(evidence.meetings.size(), 1u);
  }
}

TEST_F(NamedEvidenceSectionsTest, CalendarOffLeavesOutSeriesAndPeopleButKeepsZoom) {
  db.queue().write([&](Connection& c) {
    addNamedPerson(c, "jane", "Jane Doe");
    seriesMeeting(c, 0, 10, "one", "One", "zoom", std::string(R"(["Jane Doe"])"));
  });
  auto evidence = run(projection(false, true));
  EXPECT_FALSE(evidence.peopleAvailable);
  EXPECT_TRUE(evidence.meetings.empty());
  EXPECT_TRUE(evidence.collaborators.empty());
  EXPECT_TRUE(evidence.zoomParallelActivity);
  evidence = run(projection(true, false));
  EXPECT_EQ(evidence.meetings.size(), 1u);
  EXPECT_TRUE(evidence.collaborators.empty());
}

TEST(NamedEvidenceDecoding, RowsDecodeOrFailWhole) {
  YouProfileNamedEvidenceProjection projection;
  projection.calendarOn = true;
  std::vector<YouProfileNamedEvidenceRow> rows = {
      {0, 0, std::string("summary"),
       std::string(R"({"genericDetectedMeetingCount":2,"zoomEligibleCount":0,"meetingsWithOtherApps":0,)"
                   R"("zoomEligibleMs":0,"otherAppMs":0})")},
      {1, 1, std::string("meeting"),
       std::string(
           R"({"title":"A","detectedMeetingCount":1,"detectedWeekCount":1,"detectedMeetingMs":5,)"
           R"("splitCount":0,"splitWeekCount":0,"edgeCount":0,"recoveredCount":0,"recoveryWeekCount":0,)"
           R"("censoredRecoveryCount":0,"meanRecoveryMs":null,"extra":true})")},
      {4, 1, std::string("meeting-day"),
       std::string(R"({"day":"2024-03-05","splitCount":0,"followingFreeCount":0,"followingFreeMs":0,)"
                   R"("recoveredCount":0,"recoveryMs":0})")},
      {4, 1, std::string("meeting-day"),
       std::string(R"({"day":"2024-03-04","splitCount":1,"followingFreeCount":0,"followingFreeMs":0,)"
                   R"("recoveredCount":0,"recoveryMs":0})")},
      {7, 0, std::string("unknown"), std::string("not json")},
      {8, 0, std::nullopt, std::nullopt},
  };
  auto evidence = projection.decodeRows(rows);
  EXPECT_EQ(evidence.genericDetectedMeetingCount, 2);
  ASSERT_EQ(evidence.meetings.size(), 1u);
  EXPECT_FALSE(evidence.meetings[0].meanRecoveryMs);
  ASSERT_EQ(evidence.meetings[0].effectDays.size(), 2u);
  EXPECT_EQ(evidence.meetings[0].effectDays[0].day, "2024-03-04");
  EXPECT_FALSE(evidence.zoomParallelActivity);

  EXPECT_EQ(projection.decodeRows({}).genericDetectedMeetingCount, 0);
  rows[1].payload = R"({"title":"A"})";
  EXPECT_THROW(projection.decodeRows(rows), DecodingError);
  rows[1].payload = std::nullopt;
  EXPECT_THROW(projection.decodeRows(rows), DecodingError);
}

TEST(NamedEvidenceModel, MeetingOrderMatters) {
  YouProfileNamedEvidence a, b;
  a.meetings = {{"A"}, {"B"}};
  b.meetings = {{"B"}, {"A"}};
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace orlune
