#include "profile/narration/you_profile_meetings_narrator.h"

#include <gtest/gtest.h>

#include "../claims/claims_fixture.h"
#include "base/calendar.h"
#include "profile/narration/you_profile_calendar_coverage.h"

namespace orlune {
namespace {

namespace MC = YouProfileMeetingsChapter;
using claims_fixture::kClaimsHour;
using claims_fixture::kClaimsMinute;
using MeetingsNarrator = YouProfileMeetingsNarrator;

const std::vector<std::string> kMeetingsNarratorDays = {"2024-03-04", "2024-03-06", "2024-03-12",
                                                        "2024-03-19", "2024-03-27"};

MeetingsNarrator::Measures meetingsNarratorMeasures() {
  MeetingsNarrator::Measures measures;
  measures.meetingTime = MC::MeetingTime{kMeetingsNarratorDays, 4, 5 * kClaimsHour, 6};
  MC::Breakdown breakdown;
  breakdown.days = {"2024-03-12", "2024-03-04", "2024-03-19"};
  breakdown.weeks = 3;
  breakdown.perWeekMs = 4 * kClaimsHour;
  breakdown.perWeekBySize = {{YouProfileMeetingSize::oneOnOne, 90 * kClaimsMinute},
                             {YouProfileMeetingSize::largeGroup, 150 * kClaimsMinute}};
  breakdown.totalMs = 100 * kClaimsHour;
  breakdown.recurringMs = 65 * kClaimsHour;
  breakdown.organizerKnownMs = 50 * kClaimsHour + 1;
  breakdown.setUpByYouMs = 5 * kClaimsHour;
  breakdown.videoMs = 30 * kClaimsHour;
  breakdown.recordedMeetingCount = 27;
  measures.breakdown = breakdown;
  measures.people =
      MC::People{{"2024-03-04", "2024-03-27"}, 4, {{"Ana %@", 2 * kClaimsHour}, {"Bo", kClaimsHour}}, 9};
  measures.timing = MC::Timing{kMeetingsNarratorDays,
                               {ISOWeekday::tuesday, ISOWeekday::thursday},
                               MC::PartOfDay::afternoon,
                               ISOWeekday::tuesday};
  measures.busyAndClear =
      MC::BusyAndClearDays{kMeetingsNarratorDays, 3, 45 * kClaimsMinute, 4, 3 * kClaimsHour};
  return measures;
}

TEST(YouProfileMeetingsNarratorTest, RecordLinesInOrderWithTheirEvidence) {
  const YouProfileSharedCopy shared;
  const MeetingsNarrator narrator(shared);
  const std::vector<YouProfileRecordLine> lines =
      narrator.recordLines(meetingsNarratorMeasures(), std::nullopt, RetentionPolicy::thirtyDays);
  std::vector<std::string> texts;
  for (const auto& line : lines) texts.push_back(line.id + " = " + line.text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                "record.meetings.time = You were in about 5 hours of meetings a week, about 6 meetings.",
                "record.meetings.breakdown = Your calendar held about 4 hours of meetings a week: about an "
                "hour and a half of one-on-ones and about 2 and a half hours of large groups.",
                "record.meetings.recurring = Most of your calendar meetings were recurring.",
                "record.meetings.setUp = Others set up nearly all of your calendar meetings.",
                "record.meetings.video = About a third of your calendar meetings had a video link.",
                "record.meetings.people = You had the most meeting time on your calendar with Ana %@ (about "
                "2 hours a week) and Bo.",
                "record.meetings.timing = Most of your recorded meeting time fell on Tuesdays and "
                "Thursdays, mostly in the afternoon.",
                "record.meetings.busyAndClear = You had about 45 minutes of focus on the 3 recorded workdays "
                "with 2 hours of meetings or more, and about 3 hours on the 4 with under 30 minutes.",
            }));

  const YouProfileSourceRecord& time = lines[0].evidence->record();
  EXPECT_EQ(time.source, YouProfileEvidenceSource::recordedActivity);
  EXPECT_EQ(time.observationCount, 5);
  EXPECT_EQ(time.retention, (YouProfileRetentionState{RetentionPolicy::thirtyDays, true}));
  EXPECT_EQ(lines[0].evidence->summary(),
            "Measured on 5 recorded days. These are the meetings Orlune detected, not the invites on your "
            "calendar.");

  for (std::size_t index = 1; index <= 4; ++index) {
    ASSERT_EQ(lines[index].evidence, lines[1].evidence) << "the breakdown lines share one evidence";
  }
  const YouProfileSourceRecord& breakdown = lines[1].evidence->record();
  EXPECT_EQ(breakdown.source, YouProfileEvidenceSource::calendarAndObservedMeetings);
  EXPECT_EQ(breakdown.window, (PeriodRange{"2024-03-04", "2024-03-19"}));
  EXPECT_EQ(breakdown.observationCount, 27);
  EXPECT_EQ(breakdown.contentClass, YouProfileContentClass::titleAttendee);
  EXPECT_EQ(breakdown.consent, (std::vector{YouProfileConsent::recording, YouProfileConsent::calendar}));
  EXPECT_EQ(breakdown.retention, (YouProfileRetentionState{RetentionPolicy::thirtyDays, false}));
  EXPECT_EQ(breakdown.tier, YouProfileClaimTier::record);
  EXPECT_FALSE(breakdown.tenure);
  EXPECT_EQ(breakdown.tierRationale, "What your calendar held on 3 recorded days, not a pattern");
  EXPECT_EQ(lines[1].evidence->periodLabel(), "Mar 4, 2024 \u2013 Mar 19, 2024");
  EXPECT_EQ(
      lines[1].evidence->summary(),
      "Measured from your calendar on 3 recorded days. One-on-ones have two people, small groups three to "
      "five, large groups six or more. An invite doesn't show you attended.");

  const YouProfileSourceRecord& people = lines[5].evidence->record();
  EXPECT_EQ(people.source, YouProfileEvidenceSource::calendarPeopleAndObservedMeetings);
  EXPECT_EQ(people.observationCount, 9);
  EXPECT_EQ(people.consent, (std::vector{YouProfileConsent::recording, YouProfileConsent::calendar,
                                         YouProfileConsent::people}));
  // Names are kept in the People list here, so the summary does not call
  // them never stored.
  EXPECT_EQ(
      lines[5].evidence->summary(),
      "Measured from your calendar on 2 recorded days. Names come from People, matched to the attendees of "
      "your calendar events.");
  EXPECT_EQ(
      lines[6].evidence->summary(),
      "Measured on 5 recorded days. Each meeting's time counts on the weekday and half hour it fell in.");
  EXPECT_EQ(
      lines[7].evidence->summary(),
      "Compared 5 recorded workdays. A long stretch of focus is at least 15 minutes of work with no break "
      "over 3 minutes and no meeting. This shows how the two kinds of day differed, not what caused it.");
}

TEST(YouProfileMeetingsNarratorTest, CalendarLinesOpenWithTheCoveragePhrase) {
  const YouProfileSharedCopy shared;
  const MeetingsNarrator narrator(shared);
  const std::vector<YouProfileRecordLine> lines =
      narrator.recordLines(meetingsNarratorMeasures(), std::string("In the 2 weeks your calendar was read"),
                           RetentionPolicy::forever);
  EXPECT_EQ(
      lines[1].text,
      "In the 2 weeks your calendar was read, your calendar held about 4 hours of meetings a week: about an "
      "hour and a half of one-on-ones and about 2 and a half hours of large groups.");
  EXPECT_EQ(
      lines[5].text,
      "In the 2 weeks your calendar was read, you had the most meeting time on your calendar with Ana %@ "
      "(about 2 hours a week) and Bo.");
  EXPECT_EQ(lines[0].text, "You were in about 5 hours of meetings a week, about 6 meetings.");
}

TEST(YouProfileMeetingsNarratorTest, ThresholdsOfTheCalendarLines) {
  const YouProfileSharedCopy shared;
  const MeetingsNarrator narrator(shared);
  EXPECT_EQ(narrator.timeLine(kClaimsHour, 1),
            "You were in about 1 hour of meetings a week, about 1 meeting.");
  EXPECT_EQ(narrator.timeLine(kClaimsHour, 0),
            "You were in about 1 hour of meetings a week, about 0 meetings.");
  EXPECT_EQ(narrator.timeLine(kClaimsHour, 2),
            "You were in about 1 hour of meetings a week, about 2 meetings.");

  MC::Breakdown breakdown = meetingsNarratorMeasures().breakdown.value();
  const auto ids = [&](const MC::Breakdown& b) {
    std::vector<std::string> found;
    for (const auto& [id, text] : narrator.breakdownLines(b, std::nullopt)) found.push_back(id);
    return found;
  };
  breakdown.organizerKnownMs = breakdown.totalMs / 2;  // exactly half: no set-up line
  EXPECT_EQ(ids(breakdown), (std::vector<std::string>{"record.meetings.breakdown",
                                                      "record.meetings.recurring", "record.meetings.video"}));
  breakdown.organizerKnownMs = breakdown.totalMs;
  breakdown.setUpByYouMs = breakdown.totalMs;
  EXPECT_EQ(narrator.breakdownLines(breakdown, std::nullopt)[2].second,
            "You set up nearly all of your calendar meetings.");

  MC::Breakdown empty{};
  empty.days = {"2024-03-04"};
  const auto emptyLines = narrator.breakdownLines(empty, std::nullopt);
  EXPECT_EQ(emptyLines[1].second, "Hardly any of your calendar meetings were recurring.");
  EXPECT_EQ(emptyLines.back().second, "Hardly any of your calendar meetings had a video link.");

  MeetingsNarrator::Measures noMeetings = meetingsNarratorMeasures();
  noMeetings.breakdown->recordedMeetingCount = 0;
  noMeetings.people->recordedMeetingCount = 0;
  for (const auto& line : narrator.recordLines(noMeetings, std::nullopt, RetentionPolicy::forever)) {
    EXPECT_TRUE(line.id == "record.meetings.time" || line.id == "record.meetings.timing" ||
                line.id == "record.meetings.busyAndClear")
        << line.id;
  }

  EXPECT_EQ(narrator.listText({}), "");
  EXPECT_EQ(narrator.listText({"a"}), "a");
  EXPECT_EQ(narrator.listText({"a", "b", "c", "d"}), "a, b, and c");
  EXPECT_EQ(narrator.sizeItem(YouProfileMeetingSize::smallGroup, kClaimsHour),
            "about 1 hour of small groups");
  EXPECT_EQ(narrator.timingSentence({ISOWeekday::monday}, std::nullopt),
            "Most of your recorded meeting time fell on Mondays.");
  EXPECT_EQ(narrator.timingSentence({ISOWeekday::friday}, MC::PartOfDay::evening),
            "Most of your recorded meeting time fell on Fridays, mostly after 17:00.");
  EXPECT_EQ(narrator.timingSentence({}, MC::PartOfDay::morning),
            "Most of your recorded meeting time fell in the morning.");
  EXPECT_EQ(narrator.timingSentence({}, std::nullopt), "");
}

TEST(YouProfileMeetingsNarratorTest, WeekStripColumnsAndClockLabels) {
  const YouProfileSharedCopy shared;
  const MeetingsNarrator narrator(shared);
  MC::WeekStrip strip;
  strip.period = {"2024-03-04", "2024-03-31"};
  strip.perWeekByWeekday[1][18] = 20 * kClaimsMinute;
  strip.perWeekByWeekday[1][19] = 30 * kClaimsMinute;
  strip.perWeekByWeekday[6][20] = 5 * kClaimsMinute;
  strip.firstHalfHour = 18;
  strip.lastHalfHour = 20;
  const YouProfileWeekStripCopy copy =
      narrator.makeWeekStripCopy(strip, {ISOWeekday::tuesday}, MC::PartOfDay::morning);
  ASSERT_EQ(copy.columns.size(), 7u);
  EXPECT_EQ(copy.columns[0].label, "Mon");
  EXPECT_EQ(copy.columns[6].label, "Sun");
  EXPECT_EQ(copy.columns[6].weekday, ISOWeekday::sunday);
  EXPECT_EQ(copy.columns[1].values, (std::vector<std::int64_t>{20 * kClaimsMinute, 30 * kClaimsMinute, 0}));
  EXPECT_EQ(copy.columns[6].values, (std::vector<std::int64_t>{0, 0, 5 * kClaimsMinute}));
  EXPECT_EQ(copy.startLabel, "9:00 AM");
  EXPECT_EQ(copy.endLabel, "10:30 AM");
  EXPECT_EQ(copy.accessibilityLabel,
            "Recorded meeting time by weekday and time of day, Mar 4, 2024 \u2013 Mar 31, 2024. Most of your "
            "recorded meeting time fell on Tuesdays, mostly in the morning.");

  strip.firstHalfHour = 0;
  strip.lastHalfHour = 47;
  const YouProfileWeekStripCopy wholeDay = narrator.makeWeekStripCopy(strip, {}, MC::PartOfDay::evening);
  EXPECT_EQ(wholeDay.startLabel, "12:00 AM");
  EXPECT_EQ(wholeDay.endLabel, "12:00 AM");
  EXPECT_EQ(wholeDay.columns[3].values.size(), 48u);

  // A strip beyond the day's half hours shows only the part inside it.
  strip.firstHalfHour = 46;
  strip.lastHalfHour = 60;
  EXPECT_EQ(narrator.makeWeekStripCopy(strip, {}, std::nullopt).columns[0].values.size(), 2u);
}

// Five active days over three weeks, calendar read on the given days.
YouProfileRecordHistory meetingsNarratorHistory(const std::vector<std::string>& keys,
                                                const std::set<std::string>& calendarKeys) {
  YouProfileRecordHistory history;
  for (const std::string& key : keys) {
    YouProfileRecordHistory::Day day;
    day.day = key;
    day.facts.activeMs = 5 * kClaimsHour;
    day.facts.recordedMeetings.millisecondsByHalfHour.assign(48, 0);
    if (calendarKeys.contains(key))
      day.facts.calendarMeetings = std::vector<YouProfileClaimChapterFacts::CalendarMeetingKind>{};
    history.days.push_back(day);
  }
  return history;
}

TEST(YouProfileMeetingsNarratorTest, CalendarCoverageOpeningAgainstTheRecordHeading) {
  const Localizer localizer;
  const Calendar calendar = Calendar::utc();
  const auto opening = [&](const std::vector<std::string>& keys, const std::set<std::string>& calendarKeys) {
    YouProfileRecordHistory record = meetingsNarratorHistory(keys, calendarKeys);
    YouProfileRecordHistory calendarDays;
    for (const auto& day : record.days) {
      if (day.facts.calendarMeetings) calendarDays.days.push_back(day);
    }
    return youProfileCalendarCoverageOpening(calendarDays, record, calendar, localizer);
  };
  const std::vector<std::string> threeWeeks = {"2024-03-04", "2024-03-05", "2024-03-12", "2024-03-19",
                                               "2024-03-20"};
  EXPECT_FALSE(opening(threeWeeks, {"2024-03-04", "2024-03-12", "2024-03-19"}));
  EXPECT_EQ(opening(threeWeeks, {"2024-03-12", "2024-03-19"}), "In the 2 weeks your calendar was read");
  EXPECT_EQ(opening(threeWeeks, {"2024-03-19", "2024-03-20"}), "Across the 2 days your calendar was read");
  EXPECT_EQ(opening(threeWeeks, {"2024-03-20"}), "On the one day your calendar was read");
  EXPECT_EQ(opening(threeWeeks, {}), "Across the 0 days your calendar was read");
  const std::vector<std::string> oneWeek = {"2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07",
                                            "2024-03-08"};
  EXPECT_FALSE(opening(oneWeek, {"2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07", "2024-03-08"}));
  EXPECT_EQ(opening(oneWeek, {"2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07"}),
            "Across the 4 days your calendar was read");

  // The chapter's lines from a snapshot take the opening.
  YouProfileSourceSnapshot snapshot;
  snapshot.record = meetingsNarratorHistory(threeWeeks, {"2024-03-19", "2024-03-20"});
  snapshot.semanticState.schedule = WorkingScheduleState::defaultState();
  for (auto& day : snapshot.record.days) {
    day.facts.recordedMeetings.count = 2;
    day.facts.recordedMeetings.durationMs = kClaimsHour;
    day.facts.recordedMeetings.millisecondsByHalfHour[20] = kClaimsHour;
    if (day.facts.calendarMeetings) {
      day.facts.calendarMeetings = std::vector<YouProfileClaimChapterFacts::CalendarMeetingKind>{
          {YouProfileMeetingSize::oneOnOne, true, YouProfileClaimChapterFacts::Organizer::you, true, 2,
           kClaimsHour}};
    }
  }
  const YouProfileSharedCopy shared;
  const MeetingsNarrator narrator(shared);
  bool sawBreakdown = false;
  for (const YouProfileRecordLine& line : narrator.chapterRecordLines(snapshot, calendar)) {
    if (line.id != "record.meetings.breakdown") continue;
    sawBreakdown = true;
    EXPECT_TRUE(line.text.starts_with("Across the 2 days your calendar was read, your calendar held about "))
        << line.text;
  }
  EXPECT_TRUE(sawBreakdown);
  EXPECT_TRUE(narrator.weekStripCopy(snapshot, calendar));
}

}  // namespace
}  // namespace orlune
