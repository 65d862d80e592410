#include "profile/narration/you_profile_named_evidence_narrator.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using NamedNarrator = YouProfileNamedEvidenceNarrator;
constexpr std::int64_t kNamedMinute = 60'000;

YouProfileCollaboratorEvidence namedCollaborator() {
  YouProfileCollaboratorEvidence c;
  c.displayName = "Ana %@ %lld";  // never read as placeholders
  c.detectedMeetingCount = 12;
  c.detectedWeekCount = 4;
  c.splitCount = 5;
  c.splitWeekCount = 3;
  c.followingFreeCount = 6;
  c.followingFreeWeekCount = 3;
  c.meanFollowingFreeMs = 40 * kNamedMinute;
  c.recoveredCount = 4;
  c.recoveryWeekCount = 2;
  c.meanRecoveryMs = 20 * kNamedMinute;
  c.effectDays = {{"2024-03-04", 2, 0, 0, 1, 10 * kNamedMinute},
                  {"2024-03-05", 0, 1, 30 * kNamedMinute, 0, 0},
                  {"2024-03-12", 3, 0, 0, 3, 50 * kNamedMinute}};
  return c;
}

YouProfileNamedMeetingEvidence namedMeeting() {
  YouProfileNamedMeetingEvidence m;
  m.title = "\u00e9quipe sync %@";
  m.detectedMeetingCount = 8;
  m.detectedWeekCount = 4;
  m.splitCount = 2;
  m.splitWeekCount = 2;
  m.recoveredCount = 4;
  m.recoveryWeekCount = 3;
  m.meanRecoveryMs = 25 * kNamedMinute;
  m.effectDays = {{"2024-03-06", 1, 0, 0, 2, 50 * kNamedMinute}, {"2024-03-13", 1, 0, 0, 0, 0}};
  return m;
}

YouProfileSourceSnapshot namedSnapshot() {
  YouProfileSourceSnapshot snapshot;
  snapshot.retention = RetentionPolicy::ninetyDays;
  snapshot.namedEvidencePeriod = {"2024-02-26", "2024-03-24"};
  YouProfileNamedEvidence& named = snapshot.namedEvidence;
  named.calendarAvailable = true;
  named.peopleAvailable = true;
  named.collaborators = {namedCollaborator()};
  named.meetings = {namedMeeting()};
  YouProfileZoomParallelActivityEvidence zoom;
  zoom.totalEligibleMeetingCount = 9;
  zoom.meetingsWithOtherAppActivityCount = 4;
  zoom.otherAppActiveMs = 30 * kNamedMinute;
  zoom.days = {{"2024-03-07", 2, 10 * kNamedMinute}};
  named.zoomParallelActivity = zoom;
  return snapshot;
}

std::vector<std::string> namedIDs(const std::vector<NamedNarrator::Candidate>& candidates) {
  std::vector<std::string> ids;
  for (const auto& candidate : candidates) ids.push_back(NamedNarrator::candidateID(candidate));
  return ids;
}

TEST(YouProfileNamedEvidenceNarratorTest, CandidatesFollowTheCalendarAndPeopleSwitches) {
  const YouProfileSharedCopy shared;
  const NamedNarrator narrator(shared);
  YouProfileSourceSnapshot snapshot = namedSnapshot();
  EXPECT_EQ(namedIDs(narrator.candidates(snapshot)),
            (std::vector<std::string>{"collaborator.Ana %@ %lld", "meeting.\u00e9quipe sync %@",
                                      "meeting.zoom.other-apps"}));

  snapshot.namedEvidence.calendarAccessRevoked = true;
  EXPECT_EQ(namedIDs(narrator.candidates(snapshot)), (std::vector<std::string>{"meeting.zoom.other-apps"}));

  snapshot = namedSnapshot();
  snapshot.namedEvidence.peopleAvailable = false;
  EXPECT_EQ(namedIDs(narrator.candidates(snapshot)),
            (std::vector<std::string>{"meeting.\u00e9quipe sync %@", "meeting.zoom.other-apps"}));

  snapshot = namedSnapshot();
  snapshot.namedEvidence.calendarAvailable = false;
  snapshot.namedEvidence.zoomParallelActivity->meetingsWithOtherAppActivityCount = 0;
  EXPECT_TRUE(narrator.candidates(snapshot).empty());

  // Only the first of each list is considered, and it needs a detected meeting.
  snapshot = namedSnapshot();
  snapshot.namedEvidence.collaborators.front().detectedMeetingCount = 0;
  snapshot.namedEvidence.collaborators.push_back(namedCollaborator());
  snapshot.namedEvidence.collaborators.back().displayName = "Bo";
  EXPECT_EQ(namedIDs(narrator.candidates(snapshot)).front(), "meeting.\u00e9quipe sync %@");
}

TEST(YouProfileNamedEvidenceNarratorTest, EffectsNeedThreeCasesInTwoWeeks) {
  YouProfileCollaboratorEvidence c = namedCollaborator();
  EXPECT_EQ(NamedNarrator::collaboratorEffect(c)->kind, NamedNarrator::NamedEffect::Kind::split);
  c.splitWeekCount = 1;  // 5 splits in one week are not enough
  EXPECT_EQ(
      NamedNarrator::collaboratorEffect(c),
      (NamedNarrator::NamedEffect{NamedNarrator::NamedEffect::Kind::followingFree, 40 * kNamedMinute, 6, 3}));
  c.meanFollowingFreeMs.reset();
  EXPECT_EQ(
      NamedNarrator::collaboratorEffect(c),
      (NamedNarrator::NamedEffect{NamedNarrator::NamedEffect::Kind::recovery, 20 * kNamedMinute, 4, 2}));
  c.recoveredCount = 2;
  EXPECT_FALSE(NamedNarrator::collaboratorEffect(c));

  YouProfileNamedMeetingEvidence m = namedMeeting();
  EXPECT_EQ(
      NamedNarrator::meetingEffect(m),
      (NamedNarrator::NamedEffect{NamedNarrator::NamedEffect::Kind::recovery, 25 * kNamedMinute, 4, 3}));
  m.splitCount = 3;
  EXPECT_EQ(NamedNarrator::meetingEffect(m)->kind, NamedNarrator::NamedEffect::Kind::split);
  m.splitCount = 0;
  m.meanRecoveryMs.reset();
  EXPECT_FALSE(NamedNarrator::meetingEffect(m));  // never by following free time
}

TEST(YouProfileNamedEvidenceNarratorTest, ComposeWithoutAPrimaryPromotesTheFirstCandidate) {
  const YouProfileSharedCopy shared;
  const NamedNarrator narrator(shared);
  const NamedNarrator::Composition composition = narrator.compose(namedSnapshot(), std::nullopt);
  ASSERT_TRUE(composition.primary);
  const YouProfileRenderedObservation& primary = *composition.primary;
  EXPECT_EQ(primary.id, "collaborator.Ana %@ %lld");
  EXPECT_EQ(primary.body,
            "Ana %@ %lld appears in your meetings most often. Across 12 recorded meetings in 4 weeks, those "
            "meetings "
            "broke up a stretch of focus 5 times.");
  EXPECT_EQ(primary.synthesisSentence,
            "Meetings with Ana %@ %lld invited tend to shape the free time around them.");
  EXPECT_TRUE(primary.bullets.empty());
  EXPECT_FALSE(primary.variant);

  const YouProfileSourceRecord& record = primary.evidence.record();
  EXPECT_EQ(record.source, YouProfileEvidenceSource::calendarPeopleAndObservedMeetings);
  EXPECT_EQ(record.window, (PeriodRange{"2024-02-26", "2024-03-24"}));
  EXPECT_EQ(record.observationCount, 12);
  EXPECT_EQ(record.contentClass, YouProfileContentClass::titleAttendee);
  EXPECT_EQ(record.consent, (std::vector{YouProfileConsent::recording, YouProfileConsent::calendar,
                                         YouProfileConsent::people}));
  EXPECT_EQ(record.retention, (YouProfileRetentionState{RetentionPolicy::ninetyDays, false}));
  EXPECT_EQ(record.tier, YouProfileClaimTier::recurring);
  EXPECT_EQ(record.tenure, (YouProfileClaimTenure{"2024-02-26", "2024-03-24", 3}));
  EXPECT_EQ(record.tierRationale, "5 observed effects across 3 weeks");
  ASSERT_EQ(primary.evidence.contributorSources().size(), 1u);
  const YouProfileClaimContributors& contributors = primary.evidence.contributorSources()[0].contributors;
  EXPECT_EQ(contributors.family, YouProfileContributionFamily::collaborator);
  ASSERT_EQ(contributors.arms.size(), 1u);
  EXPECT_EQ(contributors.arms[0].role, YouProfileContributionRole::recent);
  EXPECT_EQ(contributors.arms[0].caseCount, 5);
  ASSERT_EQ(contributors.arms[0].days.size(), 2u);  // the day without a split is left out
  EXPECT_EQ(contributors.arms[0].days[1].day, "2024-03-12");
  EXPECT_EQ(contributors.arms[0].days[1].cases, 3);
  EXPECT_TRUE(contributors.arms[0].days[1].metrics.empty());

  ASSERT_EQ(composition.bullets.size(), 2u);
  EXPECT_EQ(composition.bullets[0].id, "meeting.\u00e9quipe sync %@");
  EXPECT_EQ(
      composition.bullets[0].text,
      "\u00e9quipe sync %@: 8 recorded meetings over 4 weeks; so far you have got back into focus about 25 "
      "minutes after it.");
  const YouProfileSourceRecord& meeting = composition.bullets[0].evidence->record();
  EXPECT_EQ(meeting.source, YouProfileEvidenceSource::calendarAndObservedMeetings);
  EXPECT_EQ(meeting.consent, (std::vector{YouProfileConsent::recording, YouProfileConsent::calendar}));
  EXPECT_EQ(meeting.tier, YouProfileClaimTier::recent);
  EXPECT_EQ(meeting.tierRationale, "4 observed effects across 3 weeks so far, short of the recurring floor");
  const auto& meetingDays =
      composition.bullets[0].evidence->contributorSources()[0].contributors.arms[0].days;
  ASSERT_EQ(meetingDays.size(), 1u);
  EXPECT_EQ(meetingDays[0].cases, 2);
  EXPECT_EQ(meetingDays[0].metrics, (std::vector{YouProfileContributionMetric::integer(
                                        YouProfileContributionMetricKind::recoveryMs, 50 * kNamedMinute)}));
  EXPECT_EQ(composition.bullets[1].id, "meeting.zoom.other-apps");
  EXPECT_EQ(composition.bullets[1].text, "Other apps were active during 4 of 9 Zoom meetings.");
  EXPECT_EQ(composition.bullets[1].evidence->record().source, YouProfileEvidenceSource::zoomAndActivity);
}

TEST(YouProfileNamedEvidenceNarratorTest, AnEnginePrimaryKeepsEveryCandidateAsABullet) {
  const YouProfileSharedCopy shared;
  const NamedNarrator narrator(shared);
  YouProfileRenderedObservation engine{"meetings.time",
                                       "body",
                                       "synthesis",
                                       {},
                                       narrator.evidence(narrator.candidates(namedSnapshot()).back()),
                                       std::nullopt,
                                       std::nullopt,
                                       {}};
  const NamedNarrator::Composition composition = narrator.compose(namedSnapshot(), engine);
  EXPECT_EQ(composition.primary->id, "meetings.time");
  EXPECT_EQ(composition.bullets.size(), 3u);
  EXPECT_EQ(composition.bullets[0].text,
            "Ana %@ %lld appeared in 12 recorded meetings over 4 weeks; those meetings broke up a stretch of "
            "focus 5 "
            "times.");

  YouProfileSourceSnapshot nothing;
  const NamedNarrator::Composition empty = narrator.compose(nothing, std::nullopt);
  EXPECT_FALSE(empty.primary);
  EXPECT_TRUE(empty.bullets.empty());
}

TEST(YouProfileNamedEvidenceNarratorTest, SentencesByEffectAndTier) {
  const YouProfileSharedCopy shared;
  const NamedNarrator narrator(shared);
  const YouProfileSourceRecord record;
  using Kind = NamedNarrator::NamedEffect::Kind;
  const auto collaborator = [&](Kind kind, std::int64_t value, std::int64_t cases) {
    return NamedNarrator::Candidate{
        NamedNarrator::Collaborator{namedCollaborator(), {kind, value, cases, 2}, record}};
  };
  const auto meeting = [&](Kind kind, std::int64_t value, std::int64_t cases) {
    return NamedNarrator::Candidate{NamedNarrator::Meeting{namedMeeting(), {kind, value, cases, 2}, record}};
  };
  EXPECT_EQ(
      narrator.claim(collaborator(Kind::split, 4, 4)),
      "Ana %@ %lld appears in your meetings most often so far. Across 12 recorded meetings in 4 weeks, those "
      "meetings have broken up a stretch of focus 4 times.");
  EXPECT_EQ(
      narrator.claim(collaborator(Kind::followingFree, 40 * kNamedMinute, 4)),
      "Ana %@ %lld appears in your meetings most often so far. Across 12 recorded meetings in 4 weeks, those "
      "meetings have been followed by about 40 minutes of free time.");
  EXPECT_EQ(narrator.claim(collaborator(Kind::followingFree, 40 * kNamedMinute, 5)),
            "Ana %@ %lld appears in your meetings most often. Across 12 recorded meetings in 4 weeks, those "
            "meetings "
            "were followed by about 40 minutes of free time.");
  EXPECT_EQ(
      narrator.claim(collaborator(Kind::recovery, 20 * kNamedMinute, 5)),
      "Ana %@ %lld appears in your meetings most often. Across 12 recorded meetings in 4 weeks, you got back "
      "into focus about 20 minutes after those meetings.");
  EXPECT_EQ(narrator.synthesis(collaborator(Kind::recovery, 20 * kNamedMinute, 4)),
            "So far, meetings with Ana %@ %lld invited have shaped the free time around them.");
  EXPECT_EQ(
      narrator.bullet(collaborator(Kind::followingFree, 40 * kNamedMinute, 4)),
      "Ana %@ %lld appeared in 12 recorded meetings over 4 weeks; so far about 40 minutes of free time has "
      "followed them.");
  EXPECT_EQ(
      narrator.bullet(collaborator(Kind::recovery, 20 * kNamedMinute, 5)),
      "Ana %@ %lld appeared in 12 recorded meetings over 4 weeks; you got back into focus about 20 minutes "
      "after them.");
  EXPECT_EQ(narrator.claim(meeting(Kind::split, 3, 3)),
            "\u00e9quipe sync %@ has had the clearest effect on your focus so far. Its 8 meetings over 4 "
            "weeks have "
            "broken up a stretch of focus 3 times.");
  EXPECT_EQ(
      narrator.claim(meeting(Kind::recovery, 25 * kNamedMinute, 6)),
      "\u00e9quipe sync %@ has the clearest lasting effect on your focus. After its 8 meetings over 4 weeks, "
      "you got back into focus in about 25 minutes.");
  // The synthesis starts the sentence with the title, so its first letter is upper case.
  EXPECT_EQ(narrator.synthesis(meeting(Kind::split, 3, 3)),
            "\u00c9quipe sync %@ has shaped the focus around it so far.");
  EXPECT_EQ(narrator.synthesis(meeting(Kind::split, 3, 5)),
            "\u00c9quipe sync %@ tends to shape the focus around it.");
  EXPECT_EQ(narrator.bullet(meeting(Kind::split, 6, 6)),
            "\u00e9quipe sync %@: 8 recorded meetings over 4 weeks; it broke up a stretch of focus 6 times.");
  EXPECT_EQ(
      narrator.bullet(meeting(Kind::split, 3, 3)),
      "\u00e9quipe sync %@: 8 recorded meetings over 4 weeks; so far it has broken up a stretch of focus 3 "
      "times.");

  EXPECT_EQ(narrator.repetitionText(4, 1),
            "4 observed effects across 1 week so far, short of the recurring floor");
  EXPECT_EQ(narrator.repetitionText(5, 1), "5 observed effects across 1 week");
  EXPECT_EQ(narrator.repetitionText(7, 2), "7 observed effects across 2 weeks");
}

}  // namespace
}  // namespace orlune
