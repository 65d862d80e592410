#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../claims/claims_fixture.h"
#include "base/calendar.h"
#include "profile/narration/you_profile_earlier_claim_text.h"
#include "profile/narration/you_profile_meetings_narrator.h"
#include "profile/narration/you_profile_named_evidence_narrator.h"
#include "profile/narration/you_profile_record_lines.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using claims_fixture::kClaimsHour;
using claims_fixture::kClaimsMinute;
using ChapterCalendarMeeting = YouProfileClaimChapterFacts::CalendarMeetingKind;
using ChapterOrganizer = YouProfileClaimChapterFacts::Organizer;

std::string chapterGoldenPath() {
  return (std::filesystem::path(ORLUNE_YOU_PROFILE_COPY_GOLDEN).parent_path() /
          "you_profile_chapter_narration.txt")
      .string();
}

// Three working weeks from Monday 2024-03-04: long stretches every day,
// meetings heavy on Tuesdays and Thursdays, the calendar read from the
// second week on, three people met, two tool changes and named evidence of
// a collaborator, a recurring meeting and Zoom.
YouProfileSourceSnapshot chapterGoldenProfile() {
  YouProfileSourceSnapshot snapshot;
  snapshot.retention = RetentionPolicy::ninetyDays;
  snapshot.semanticState.schedule = WorkingScheduleState::defaultState();
  const std::vector<std::string> keys = claims_fixture::weekdaysFrom("2024-03-04", 15);
  for (std::size_t index = 0; index < keys.size(); ++index) {
    YouProfileRecordHistory::Day day;
    day.day = keys[index];
    day.facts.activeMs = 6 * kClaimsHour;
    day.facts.longStretchesMs = {static_cast<std::int64_t>(20 + 5 * (index % 5)) * kClaimsMinute,
                                 45 * kClaimsMinute};
    day.facts.kinds["Coding"] = {60 * kClaimsMinute, 2 * kClaimsHour};
    day.facts.kinds["Writing"] = {static_cast<std::int64_t>(10 + index) * kClaimsMinute, 0};
    day.facts.kinds["Meeting"] = {0, kClaimsHour};
    day.facts.recordedMeetings.millisecondsByHalfHour.assign(48, 0);
    const bool busy = index % 5 == 1 || index % 5 == 3;  // Tuesdays and Thursdays
    if (busy) {
      for (std::size_t slot = 20; slot < 26; ++slot)
        day.facts.recordedMeetings.millisecondsByHalfHour[slot] = 1'800'000;
      day.facts.recordedMeetings.durationMs = 3 * kClaimsHour;
      day.facts.recordedMeetings.count = 3;
    } else {
      day.facts.recordedMeetings.millisecondsByHalfHour[28] = 15 * kClaimsMinute;
      day.facts.recordedMeetings.durationMs = 15 * kClaimsMinute;
      day.facts.recordedMeetings.count = 1;
    }
    if (index >= 5) {
      std::vector<ChapterCalendarMeeting> calendar = {
          {YouProfileMeetingSize::oneOnOne, true, ChapterOrganizer::you, true, 1, 30 * kClaimsMinute}};
      if (busy)
        calendar.push_back(
            {YouProfileMeetingSize::largeGroup, false, ChapterOrganizer::others, false, 1, kClaimsHour});
      day.facts.calendarMeetings = calendar;
    }
    snapshot.record.days.push_back(day);
  }
  snapshot.meetingPeople = {{"Ana", 6 * kClaimsHour, 5}, {"Bo", 3 * kClaimsHour, 4}, {"Cy", kClaimsHour, 2}};

  YouProfileToolChange arrived;
  arrived.key = "app:com.figma.Desktop";
  arrived.name = "Figma";
  arrived.since = "2024-03-11";
  arrived.weeklyMs = 150 * kClaimsMinute;
  arrived.days = keys;
  arrived.weekCount = 3;
  YouProfileToolChange faded;
  faded.key = "stream:7";
  faded.name = "Onboarding %@";
  faded.kind = YouProfileToolChange::Kind::stream;
  faded.direction = YouProfileToolChange::Direction::faded;
  faded.since = "2024-03-18";
  faded.weeklyMs = 4 * kClaimsHour;
  faded.days = {keys.begin(), keys.begin() + 10};
  faded.weekCount = 2;
  snapshot.toolChanges = {arrived, faded};

  snapshot.namedEvidencePeriod = {"2024-03-04", "2024-03-22"};
  YouProfileNamedEvidence& named = snapshot.namedEvidence;
  named.calendarAvailable = true;
  named.peopleAvailable = true;
  YouProfileCollaboratorEvidence ana;
  ana.displayName = "Ana";
  ana.detectedMeetingCount = 7;
  ana.detectedWeekCount = 3;
  ana.followingFreeCount = 6;
  ana.followingFreeWeekCount = 3;
  ana.meanFollowingFreeMs = 35 * kClaimsMinute;
  ana.effectDays = {{"2024-03-05", 0, 2, 80 * kClaimsMinute, 0, 0},
                    {"2024-03-12", 0, 4, 130 * kClaimsMinute, 0, 0}};
  named.collaborators = {ana};
  YouProfileNamedMeetingEvidence standup;
  standup.title = "weekly planning";
  standup.detectedMeetingCount = 3;
  standup.detectedWeekCount = 3;
  standup.splitCount = 3;
  standup.splitWeekCount = 3;
  standup.effectDays = {
      {"2024-03-05", 1, 0, 0, 0, 0}, {"2024-03-12", 1, 0, 0, 0, 0}, {"2024-03-19", 1, 0, 0, 0, 0}};
  named.meetings = {standup};
  YouProfileZoomParallelActivityEvidence zoom;
  zoom.totalEligibleMeetingCount = 6;
  zoom.meetingsWithOtherAppActivityCount = 1;
  zoom.otherAppActiveMs = 4 * kClaimsMinute;
  zoom.days = {{"2024-03-07", 1, 4 * kClaimsMinute}};
  named.zoomParallelActivity = zoom;
  return snapshot;
}

YouProfileClaimHistoryRow chapterGoldenRow(std::string id, std::string since, std::string through,
                                           std::string key, std::map<std::string, std::string> values) {
  YouProfileClaimHistoryRow row;
  row.claimID = std::move(id);
  row.heldSince = std::move(since);
  row.heldThrough = std::move(through);
  row.claimTemplate = {std::move(key), std::move(values)};
  return row;
}

void chapterGoldenLines(std::ostream& out, const std::string& title,
                        const std::vector<YouProfileRecordLine>& lines) {
  out << "## " << title << "\n";
  for (const YouProfileRecordLine& line : lines) {
    out << line.id << " = " << line.text << "\n";
    if (!line.evidence) continue;
    out << "  evidence: " << line.evidence->periodLabel() << " | " << line.evidence->record().tierRationale
        << " | " << line.evidence->summary() << "\n";
  }
}

std::string chapterGoldenNarration() {
  const YouProfileSharedCopy shared;
  const Calendar calendar = Calendar::utc();
  const YouProfileSourceSnapshot profile = chapterGoldenProfile();
  std::ostringstream out;
  chapterGoldenLines(out, "focus", YouProfileRecordLines(shared).focus(profile));
  chapterGoldenLines(out, "what is changing", YouProfileRecordLines(shared).whatIsChanging(profile));
  const YouProfileMeetingsNarrator meetings(shared);
  chapterGoldenLines(out, "collaboration and meetings", meetings.chapterRecordLines(profile, calendar));
  out << "## week strip\n";
  if (const std::optional<YouProfileWeekStripCopy> strip = meetings.weekStripCopy(profile, calendar)) {
    out << strip->startLabel << " to " << strip->endLabel << "\n" << strip->accessibilityLabel << "\n";
    for (const YouProfileWeekStripCopy::Column& column : strip->columns) {
      out << column.label << ":";
      for (std::int64_t ms : column.values) out << " " << ms / kClaimsMinute;
      out << "\n";
    }
  }
  out << "## named evidence\n";
  const YouProfileNamedEvidenceNarrator::Composition composition =
      YouProfileNamedEvidenceNarrator(shared).compose(profile, std::nullopt);
  if (composition.primary) {
    out << "primary " << composition.primary->id << " = " << composition.primary->body << "\n"
        << "  synthesis: " << composition.primary->synthesisSentence << "\n"
        << "  evidence: " << composition.primary->evidence.record().tierRationale << " | "
        << composition.primary->evidence.summary() << "\n";
  }
  for (const YouProfileArticleBullet& bullet : composition.bullets) {
    out << "bullet " << bullet.id << " = " << bullet.text << "\n";
    out << "  evidence: " << bullet.evidence->record().tierRationale << " | " << bullet.evidence->summary()
        << "\n";
  }
  out << "## earlier claims\n";
  const YouProfileEarlierClaimText earlier(shared);
  const std::optional<std::string> earliest = profile.record.days.front().day;
  for (const YouProfileClaimHistoryRow& row : {
           chapterGoldenRow("focus.timeInFocus", "2024-03-04", "2024-03-17", "timeInFocus",
                            {{"dailyMs", "5400000"}}),
           chapterGoldenRow("focus.kind.Coding", "2024-03-11", "2024-03-17", "focusKind",
                            {{"kind", "Coding"}}),
           chapterGoldenRow("meetings.busiestWeekday.2", "2024-03-11", "2024-03-22", "busiestMeetingDay",
                            {{"weekday", "2"}}),
           chapterGoldenRow("meetings.kind.one_on_one", "2024-03-04", "2024-03-22", "meetingKind",
                            {{"size", "one_on_one"}}),
           chapterGoldenRow("engine.weeklyChange.focusTime", "2024-03-18", "2024-03-22",
                            "weeklyChange.focusTime",
                            {{"earlierMs", "3600000"}, {"laterMs", "5400000"}, {"laterStart", "2024-03-18"}}),
           chapterGoldenRow("workingTime.dayStart", "2024-03-11", "2024-03-22", "dayStart",
                            {{"startMinute", "540"}}),
       }) {
    const std::optional<YouProfileEarlierClaimCopy> line = earlier.make(row, earliest);
    out << row.claimID << " = " << (line ? line->text : "(none)") << "\n";
  }
  return out.str();
}

std::vector<std::string> chapterGoldenSplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.front() != '#') lines.push_back(line);
    if (line.starts_with("## ")) lines.push_back(line);
  }
  return lines;
}

TEST(YouProfileChapterNarrationGoldenTest, AFixtureProfileReadsAsTheGoldenText) {
  std::ifstream file(chapterGoldenPath());
  std::stringstream stored;
  stored << file.rdbuf();
  const std::vector<std::string> expected = chapterGoldenSplitLines(stored.str());
  const std::string narration = chapterGoldenNarration();
  const std::vector<std::string> actual = chapterGoldenSplitLines(narration);
  ASSERT_GT(expected.size(), 20u) << "golden file not found or truncated: " << chapterGoldenPath() << "\n"
                                  << narration;
  for (std::size_t index = 0; index < std::max(expected.size(), actual.size()); ++index) {
    EXPECT_EQ(index < actual.size() ? actual[index] : "(missing)",
              index < expected.size() ? expected[index] : "(missing)")
        << "line " << index + 1;
  }
}

}  // namespace
}  // namespace orlune
