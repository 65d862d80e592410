// The whole You article of two fixture profiles, rendered to plain text and
// compared with checked-in golden files: a heavy profile of ten working
// weeks (every section, the limits on bullets, record lines and earlier
// claims, the synthesis, the sidebar and readiness) and a new user with
// nothing recorded. ORLUNE_UPDATE_GOLDEN=1 rewrites the files instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../claims/claims_fixture.h"
#include "base/calendar.h"
#include "profile/narration/you_profile_claims_measures.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_snapshot_assembly.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using claims_fixture::kClaimsHour;
using claims_fixture::kClaimsMinute;
using ArticleCalendarMeeting = YouProfileClaimChapterFacts::CalendarMeetingKind;
using ArticleOrganizer = YouProfileClaimChapterFacts::Organizer;

std::string articleGoldenPath(const std::string& name) {
  return (std::filesystem::path(ORLUNE_YOU_PROFILE_COPY_GOLDEN).parent_path() / name).string();
}

// A recorded workday of the heavy profile: eight scheduled hours, more time
// in making than anything else, focus mostly between 9:00 and 11:30.
YouProfileFact articleGoldenFact(const std::string& day, int index) {
  YouProfileFact fact = claims_fixture::scheduledFact(day);
  fact.scheduleRevision = 3;
  fact.meetingFreeMs = (5 * 60 + index % 4 * 10) * kClaimsMinute;
  fact.activeMeetingFreeMs = (4 * 60 + index % 3 * 10) * kClaimsMinute;
  fact.activeRecordedMs = 6 * kClaimsHour;
  fact.workModes = YouProfileAnalytics::ModeSummary{
      2 * kClaimsHour, 40 * kClaimsMinute, (150 + index % 5 * 5) * kClaimsMinute, 70 * kClaimsMinute};
  fact.streamSupport = YouProfileAnalytics::StreamSummary{4, 2, (50 + index % 4 * 5) * kClaimsMinute};
  YouProfileAnalytics::FocusSummary focus;
  for (std::size_t slot = 18; slot < 23; ++slot) focus.millisecondsByHalfHour[slot] = 25 * kClaimsMinute;
  focus.millisecondsByHalfHour[30] = 10 * kClaimsMinute;
  fact.focusSupport = focus;
  fact.meetingPlacement.count = 2;
  fact.meetingPlacement.durationMs = 2 * kClaimsHour;
  fact.meetingPlacement.millisecondsByHalfHour[26] = kClaimsHour;
  fact.meetingPlacement.millisecondsByHalfHour[27] = kClaimsHour;
  fact.meetingRecovery = {2, 2, 0, 50 * kClaimsMinute};
  fact.ordinaryRecovery = {3, 3, 0, 15 * kClaimsMinute};
  fact.researchCreation = {3, 1};
  return fact;
}

// The chapter facts of the same day: long stretches, coding and writing,
// meetings heavy on Tuesdays and Thursdays, the calendar read from the
// fifth week on.
YouProfileRecordHistory::Day articleGoldenRecordDay(const std::string& key, int index) {
  YouProfileRecordHistory::Day day;
  day.day = key;
  day.facts.activeMs = 6 * kClaimsHour;
  day.facts.firstActivityMinute = 540 + index % 3 * 5;
  day.facts.longStretchesMs = {static_cast<std::int64_t>(20 + 5 * (index % 5)) * kClaimsMinute,
                               45 * kClaimsMinute, 30 * kClaimsMinute};
  day.facts.kinds["Coding"] = {70 * kClaimsMinute, 2 * kClaimsHour};
  day.facts.kinds["Writing"] = {static_cast<std::int64_t>(10 + index % 7) * kClaimsMinute, 0};
  day.facts.kinds["Meeting"] = {0, kClaimsHour};
  day.facts.recordedMeetings.millisecondsByHalfHour.assign(48, 0);
  const bool busy = index % 5 == 1 || index % 5 == 3;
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
  if (index >= 20) {
    std::vector<ArticleCalendarMeeting> calendar = {
        {YouProfileMeetingSize::oneOnOne, true, ArticleOrganizer::you, true, 1, 30 * kClaimsMinute}};
    if (busy)
      calendar.push_back(
          {YouProfileMeetingSize::largeGroup, false, ArticleOrganizer::others, false, 1, kClaimsHour});
    day.facts.calendarMeetings = calendar;
  }
  return day;
}

// A stored claim that held for `weeks` weeks up to `through` and no longer does.
YouProfileClaimHistoryRow articleGoldenRow(std::string id, YouProfileSectionID section, std::string since,
                                           std::string through, std::int64_t weeks, std::string key,
                                           std::map<std::string, std::string> values) {
  YouProfileClaimHistoryRow row;
  row.claimID = std::move(id);
  row.family = key;
  row.section = section;
  row.state = YouProfileClaimHistoryRow::State::earlier;
  row.heldSince = since;
  row.heldThrough = through;
  row.firstWeek = std::move(since);
  row.lastWeek = claims_fixture::dayAfter(through, -4);
  row.weeksHeld = weeks;
  row.claimTemplate = {std::move(key), std::move(values)};
  return row;
}

YouProfileCollaboratorEvidence articleGoldenCollaborator(std::string name, int meetings, int weeks) {
  YouProfileCollaboratorEvidence collaborator;
  collaborator.displayName = std::move(name);
  collaborator.detectedMeetingCount = meetings;
  collaborator.detectedWeekCount = weeks;
  collaborator.followingFreeCount = meetings - 1;
  collaborator.followingFreeWeekCount = weeks;
  collaborator.meanFollowingFreeMs = 35 * kClaimsMinute;
  collaborator.effectDays = {{"2024-03-05", 0, 2, 80 * kClaimsMinute, 0, 0},
                             {"2024-03-12", 0, 4, 130 * kClaimsMinute, 0, 0}};
  return collaborator;
}

// Ten working weeks from Monday 2024-01-15 up to Friday 2024-03-22, today
// Saturday 2024-03-23. The week of 2024-02-12 is scheduled but unrecorded
// (under a calendar holiday). Four collaborators qualify, two recurring
// meetings and Zoom give named evidence, two tools changed, five earlier
// focus claims and two stored meetings lines push past the limits.
YouProfileSourceSnapshot articleGoldenProfile() {
  YouProfileSourceSnapshot source;
  source.today = "2024-03-23";
  source.retention = RetentionPolicy::ninetyDays;
  source.semanticState.schedule = WorkingScheduleState::defaultState();
  source.semanticState.schedule.evidenceCompatibleRevision = 3;
  const std::vector<std::string> keys = claims_fixture::weekdaysFrom("2024-01-15", 50);
  for (std::size_t index = 0; index < keys.size(); ++index) {
    const int i = static_cast<int>(index);
    if (keys[index] >= "2024-02-12" && keys[index] <= "2024-02-16") {
      YouProfileFact gap = claims_fixture::scheduledFact(keys[index]);
      gap.scheduleRevision = 3;
      gap.coverageState = YouProfileAnalytics::CoverageState::noCoverage;
      gap.coveredMs = 0;
      gap.recordedMs = 0;
      source.facts.facts.push_back(gap);
      continue;
    }
    source.facts.facts.push_back(articleGoldenFact(keys[index], i));
    source.record.days.push_back(articleGoldenRecordDay(keys[index], i));
  }
  source.facts.state = YouProfileFactQueryState::complete;
  source.recordingGapContext = {{{"2024-02-12", "2024-02-16"}, {"Winter break"}}};
  source.meetingPeople = {{"Ana", 6 * kClaimsHour, 5}, {"Bo", 3 * kClaimsHour, 4}, {"Cy", kClaimsHour, 2}};
  source.currentIntents = {{"goal:deep-work", "t1", YouIntentKind::goal, "Deep work mornings",
                            1'700'000'000'000, std::nullopt, false},
                           {"goal:meeting-cap", "t2", YouIntentKind::hold, "Meeting cap", std::nullopt,
                            PeriodRange{"2024-03-11", "2024-03-15"}, true}};
  source.evidenceStartMs = 1'705'276'800'000;  // 2024-01-15T00:00Z

  YouProfileToolChange arrived;
  arrived.key = "app:com.figma.Desktop";
  arrived.name = "Figma";
  arrived.since = "2024-03-04";
  arrived.weeklyMs = 150 * kClaimsMinute;
  arrived.days = {keys.begin() + 35, keys.end()};
  arrived.weekCount = 3;
  source.toolChanges = {arrived};

  source.namedEvidencePeriod = {"2024-01-15", "2024-03-22"};
  YouProfileNamedEvidence& named = source.namedEvidence;
  named.calendarAvailable = true;
  named.peopleAvailable = true;
  named.collaborators = {articleGoldenCollaborator("Ana", 12, 6), articleGoldenCollaborator("Bo", 8, 5),
                         articleGoldenCollaborator("Cy", 5, 1), articleGoldenCollaborator("Dee", 6, 4),
                         articleGoldenCollaborator("Eli", 4, 3)};
  for (const std::string title : {"weekly planning", "design review"}) {
    YouProfileNamedMeetingEvidence meeting;
    meeting.title = title;
    meeting.detectedMeetingCount = 6;
    meeting.detectedWeekCount = 6;
    meeting.splitCount = 5;
    meeting.splitWeekCount = 5;
    meeting.effectDays = {{"2024-03-05", 1, 0, 0, 0, 0}, {"2024-03-12", 1, 0, 0, 0, 0}};
    named.meetings.push_back(meeting);
  }
  YouProfileZoomParallelActivityEvidence zoom;
  zoom.totalEligibleMeetingCount = 6;
  zoom.meetingsWithOtherAppActivityCount = 2;
  zoom.otherAppActiveMs = 9 * kClaimsMinute;
  zoom.days = {{"2024-03-07", 1, 4 * kClaimsMinute}, {"2024-03-14", 1, 5 * kClaimsMinute}};
  named.zoomParallelActivity = zoom;

  // Focus: two rows of claims that hold again now, four earlier ones of
  // which the newest three show; one earlier meetings claim held one week
  // only and does not show.
  using Section = YouProfileSectionID;
  source.claimHistory = {
      articleGoldenRow("focus.timeInFocus", Section::focus, "2024-01-15", "2024-02-09", 4, "timeInFocus",
                       {{"dailyMs", "5400000"}}),
      articleGoldenRow("focus.kind.Writing", Section::focus, "2024-01-22", "2024-02-09", 3, "focusKind",
                       {{"kind", "Writing"}}),
      articleGoldenRow("focus.kind.Reading", Section::focus, "2024-01-15", "2024-01-26", 2, "focusKind",
                       {{"kind", "Reading"}}),
      articleGoldenRow("engine.weeklyChange.focusTime", Section::focus, "2024-02-19", "2024-03-01", 2,
                       "weeklyChange.focusTime",
                       {{"earlierMs", "3600000"}, {"laterMs", "5400000"}, {"laterStart", "2024-02-19"}}),
      articleGoldenRow("focus.kind.Design", Section::focus, "2024-01-15", "2024-01-19", 2, "focusKind",
                       {{"kind", "Design"}}),
      articleGoldenRow("workingTime.dayStart", Section::workingTime, "2024-01-15", "2024-02-23", 6,
                       "dayStart", {{"startMinute", "600"}}),
      articleGoldenRow("workingTime.longestWeekday.5", Section::workingTime, "2024-01-15", "2024-02-02", 3,
                       "longestWeekday", {{"weekday", "5"}}),
      articleGoldenRow("meetings.busiestWeekday.1", Section::collaborationAndMeetings, "2024-01-15",
                       "2024-01-19", 1, "busiestMeetingDay", {{"weekday", "1"}}),
  };
  source.chapters.record[YouProfileSectionID::collaborationAndMeetings] = {
      {"record.meetings.stored.1", "A stored line about meetings.", std::nullopt, {}},
      {"record.meetings.stored.2", "Another stored line about meetings.", std::nullopt, {}},
      {"record.meetings.stored.3", "A third stored line about meetings.", std::nullopt, {}}};
  source.rowCounts = {static_cast<int>(source.facts.facts.size()), 2, 5};
  return source;
}

void articleGoldenEvidence(std::ostream& out, const std::optional<YouProfileEvidenceCopy>& evidence) {
  if (!evidence) return;
  out << "  evidence: " << evidence->periodLabel() << " | " << evidence->record().tierRationale << " | "
      << evidence->summary() << "\n";
}

void articleGoldenMarks(std::ostream& out, const std::vector<YouProfileToolMark>& marks) {
  if (marks.empty()) return;
  out << "  marks:";
  for (const YouProfileToolMark& mark : marks) out << " " << mark.name;
  out << "\n";
}

void articleGoldenFact(std::ostream& out, const YouProfileSidebarFact& fact) {
  out << youProfileSidebarFactIDText(fact.id) << " [" << youProfileEvidenceStateText(fact.state) << "] "
      << fact.title << " = " << fact.value;
  if (fact.detail) out << " | " << *fact.detail;
  out << "\n";
}

// The page as plain text: every part the snapshot shows, in page order.
std::string articleGoldenText(const YouProfileSnapshot& page) {
  std::ostringstream out;
  out << "evidence through " << page.evidenceThroughDay << "\n";
  out << "## synthesis\n" << (page.synthesis.empty() ? "(empty)" : page.synthesis) << "\n";
  articleGoldenEvidence(out, page.synthesisEvidence);
  articleGoldenMarks(out, page.synthesisMarks);
  for (const YouProfileArticleSection& section : page.sections) {
    out << "## " << youProfileSectionIDText(section.id) << " [" << youProfileEvidenceStateText(section.state)
        << "] " << section.title << "\n";
    if (section.primaryObservationID) out << "primary " << *section.primaryObservationID << "\n";
    out << "body = " << section.body << "\n";
    articleGoldenEvidence(out, section.evidence);
    articleGoldenMarks(out, section.bodyMarks);
    if (section.variant) {
      out << "variant " << section.variant->windowLabel << " = " << section.variant->text << "\n";
      articleGoldenEvidence(out, section.variant->evidence);
    }
    if (section.trend) out << "trend = " << section.trend->accessibilityLabel << "\n";
    for (const YouProfileArticleBullet& bullet : section.bullets) {
      out << "bullet " << bullet.id << " = " << bullet.text << "\n";
      articleGoldenEvidence(out, bullet.evidence);
      articleGoldenMarks(out, bullet.marks);
    }
    if (section.recommendation) {
      out << "recommendation " << section.recommendation->intentSourceID << " ("
          << section.recommendation->intentLabel << ") = " << section.recommendation->text << "\n";
    }
    if (section.weekStrip) {
      out << "week strip " << section.weekStrip->startLabel << " to " << section.weekStrip->endLabel << " = "
          << section.weekStrip->accessibilityLabel << "\n";
    }
    if (section.planVsRecord) {
      out << "plan chart " << section.planVsRecord->label << " = " << section.planVsRecord->accessibilityLabel
          << "\n";
    }
    if (section.recordHeading) out << "record heading = " << *section.recordHeading << "\n";
    for (const YouProfileRecordLine& line : section.record) {
      out << "record " << line.id << " = " << line.text << "\n";
      articleGoldenEvidence(out, line.evidence);
      articleGoldenMarks(out, line.marks);
    }
    for (const YouProfileEarlierClaimCopy& earlier : section.earlier) {
      out << "earlier " << earlier.id << " = " << earlier.text << "\n";
    }
  }
  out << "## sidebar\n";
  for (const YouProfileSidebarFact& fact :
       {page.sidebar.evidencePeriod, page.sidebar.observedCoverage, page.sidebar.workingSchedule,
        page.sidebar.meetingFreeTime, page.sidebar.reliableFocus, page.sidebar.frequentCollaborators}) {
    articleGoldenFact(out, fact);
  }
  out << "## readiness\n"
      << page.readiness.observedDays << "/" << page.readiness.targetDays << " days, "
      << page.readiness.observedWeeks << "/" << page.readiness.targetWeeks << " weeks\n"
      << page.readiness.title << " = " << page.readiness.value << " | " << page.readiness.detail << "\n";
  return out.str();
}

std::vector<std::string> articleGoldenLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("# ")) lines.push_back(line);
  }
  return lines;
}

// Compares the rendered page with its golden file line by line, or rewrites
// the file (keeping its comment header) when asked to.
void expectArticleGolden(const std::string& name, const std::string& rendered) {
  const std::string path = articleGoldenPath(name);
  std::ifstream file(path);
  std::stringstream stored;
  stored << file.rdbuf();
  const char* update = std::getenv("ORLUNE_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::string header;
    std::istringstream in(stored.str());
    for (std::string line; std::getline(in, line) && line.starts_with("# ");) header += line + "\n";
    std::ofstream(path) << header << rendered;
    GTEST_SKIP() << "rewrote " << path;
  }
  const std::vector<std::string> expected = articleGoldenLines(stored.str());
  const std::vector<std::string> actual = articleGoldenLines(rendered);
  ASSERT_GT(expected.size(), 10u) << "golden file not found or truncated: " << path << "\n" << rendered;
  for (std::size_t index = 0; index < std::max(expected.size(), actual.size()); ++index) {
    EXPECT_EQ(index < actual.size() ? actual[index] : "(missing)",
              index < expected.size() ? expected[index] : "(missing)")
        << name << " line " << index + 1;
  }
}

class YouProfileArticleGoldenTest : public ::testing::Test {
 protected:
  YouProfileSharedCopy shared_;
  YouProfileClaimsPlansMeasures plans_;
  YouProfileClaimsToolLoopMeasures toolLoop_;
  YouProfileClaimsWorkOnMeasures workOn_;
  YouProfileSnapshotAssembler assembler_{shared_, plans_, toolLoop_, workOn_};
  Calendar calendar_ = Calendar::utc();
};

TEST_F(YouProfileArticleGoldenTest, AHeavyProfileReadsAsTheGoldenArticle) {
  expectArticleGolden("you_profile_article.txt",
                      articleGoldenText(assembler_.make(articleGoldenProfile(), calendar_)));
}

TEST_F(YouProfileArticleGoldenTest, ANewUserReadsAsTheGoldenEmptyArticle) {
  YouProfileSourceSnapshot source;
  source.today = "2025-01-01";
  source.semanticState.schedule = WorkingScheduleState::defaultState();
  expectArticleGolden("you_profile_article_new_user.txt",
                      articleGoldenText(assembler_.make(source, calendar_)));
}

}  // namespace
}  // namespace orlune
