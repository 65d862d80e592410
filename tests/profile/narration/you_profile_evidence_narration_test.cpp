#include <gtest/gtest.h>

#include "profile/narration/you_profile_claim_evidence_copy.h"
#include "profile/narration/you_profile_weekly_change_copy.h"

namespace orlune {
namespace {

YouProfileWeeklyChange narrationChange(YouProfileChangeMetric metric, std::int64_t earlier,
                                       std::int64_t later) {
  YouProfileWeeklyChange change;
  change.metric = metric;
  change.earlierMs = earlier;
  change.laterMs = later;
  change.direction = later >= earlier ? InsightDirection::higher : InsightDirection::lower;
  change.earlierPeriod = {"2024-01-01", "2024-02-11"};
  change.laterPeriod = {"2024-03-11", "2024-04-21"};
  return change;
}

TEST(YouProfileWeeklyChangeCopyTest, SentencesOfEveryMetric) {
  const YouProfileSharedCopy shared;
  const YouProfileWeeklyChangeCopy copy(shared);
  struct Case {
    YouProfileChangeMetric metric;
    std::int64_t earlier;
    std::int64_t later;
    std::string sentence;
    std::string label;
  };
  const std::vector<Case> cases = {
      {YouProfileChangeMetric::activeTime, 21600000, 25200000,
       "You are now active about 7 hours a day; before mid-March, about 6 hours.", "active time a day"},
      {YouProfileChangeMetric::startTime, 32400000, 34200000,
       "Your days now start around 9:30 AM; before mid-March, around 9:00 AM.", "start of the day"},
      {YouProfileChangeMetric::focusTime, 3600000, 5400000,
       "You now spend about an hour and a half a day in long stretches of focus; before mid-March, about 1 "
       "hour.",
       "time in focus a day"},
      {YouProfileChangeMetric::meetingTime, 7200000, 3600000,
       "You now spend about 1 hour a day in meetings; before mid-March, about 2 hours.",
       "meeting time a day"},
      {YouProfileChangeMetric::personalTime, 600000, 1800000,
       "About 30 minutes a day is now personal time; before mid-March, about 10 minutes.",
       "personal time a day"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copy.sentence(narrationChange(c.metric, c.earlier, c.later)), c.sentence);
    EXPECT_EQ(copy.metricLabel(c.metric), c.label);
  }
  YouProfileWeeklyChange early = narrationChange(YouProfileChangeMetric::activeTime, 21600000, 25200000);
  early.laterPeriod.start = "2024-03-04";
  EXPECT_EQ(copy.sentence(early), "You are now active about 7 hours a day; before March, about 6 hours.");
  EXPECT_EQ(YouProfileWeeklyChangeCopy::dayOfMonth("2024-03-xx"), 1);
  EXPECT_EQ(YouProfileWeeklyChangeCopy::dayOfMonth("--"), 1);
  EXPECT_TRUE(copy.monthThird("2024-03-xx").starts_with("early "));
}

TEST(YouProfileWeeklyChangeCopyTest, TrendCopySpeaksEveryWeek) {
  const YouProfileSharedCopy shared;
  const YouProfileWeeklyChangeCopy copy(shared);
  YouProfileWeeklyChange change = narrationChange(YouProfileChangeMetric::startTime, 34200000, 32400000);
  change.points = {{{"2024-03-04", "2024-03-10"}, 34200000},
                   {{"2024-03-11", "2024-03-17"}, std::nullopt},
                   {{"2024-03-25", "2024-03-31"}, 32400000},
                   {{"2024-12-30", "2025-01-05"}, 32700000}};
  const YouProfileTrendCopy trend = copy.trendCopy(change, copy.metricLabel(change.metric));
  EXPECT_EQ(trend.metricLabel, "start of the day");
  EXPECT_EQ(trend.direction, InsightDirection::lower);
  EXPECT_EQ(trend.magnitudeMs, 1800000);
  EXPECT_EQ(trend.magnitudeLabel, "30 minutes");
  EXPECT_EQ(trend.earlierPeriodLabel, "Jan 1\u2013Feb 11");
  EXPECT_EQ(trend.laterPeriodLabel, "Mar 11\u2013Apr 21");
  ASSERT_EQ(trend.points.size(), 4u);
  EXPECT_EQ(trend.points[1].valueLabel, std::nullopt);
  EXPECT_EQ(trend.points[0].valueLabel, "9:30 AM");
  EXPECT_EQ(trend.accessibilityLabel,
            "Your days now start around 9:00 AM; before mid-March, around 9:30 AM. Each week: "
            "Mar 4\u201310: around 9:30 AM; Mar 11\u201317: not comparable; Mar 25\u201331: around 9:00 AM; "
            "Dec 30, 2024\u2013Jan 5, 2025: around 9:05 AM.");

  YouProfileWeeklyChange empty = narrationChange(YouProfileChangeMetric::meetingTime, 0, 3600000);
  EXPECT_EQ(copy.trendCopy(empty, "x").accessibilityLabel,
            "You now spend about 1 hour a day in meetings; before mid-March, about less than a minute. Each "
            "week: .");
  YouProfileTrendPointCopy point{{"2024-03-04", "2024-03-10"}, "Mar 4\u201310", 60000, "1 minute"};
  EXPECT_EQ(copy.pointText(point, YouProfileChangeMetric::focusTime), "Mar 4\u201310: about 1 minute");
}

YouProfileObservation narrationObservation(YouProfileObservationFinding finding, YouProfileClaimTier tier) {
  YouProfileObservation observation;
  observation.id = "focus.placement";
  observation.finding = std::move(finding);
  observation.tier = tier;
  observation.tenure = {"2024-01-08", "2024-03-31", 12};
  observation.evidence.period = {"2024-01-08", "2024-03-31"};
  observation.evidence.eligibleDays = 40;
  observation.evidence.eligibleWeeks = 12;
  observation.evidence.discoveryDays = 20;
  observation.evidence.discoveryWeeks = 6;
  observation.evidence.confirmationDays = 20;
  observation.evidence.confirmationWeeks = 1;
  return observation;
}

TEST(YouProfileClaimEvidenceCopyTest, ObservationEvidenceByTier) {
  const YouProfileSharedCopy shared;
  const YouProfileClaimEvidenceCopy copy(shared);
  YouProfileObservation recurring =
      narrationObservation({YouProfileMeetingPlacement{}}, YouProfileClaimTier::recurring);
  recurring.variant =
      YouProfileWindowVariant{{"2024-03-18", "2024-03-31"}, 8, YouProfileWindowAgreement::insufficient};
  YouProfileClaimContributors contributors;
  contributors.family = YouProfileContributionFamily::meetingPlacement;
  recurring.evidence.contributors = contributors;

  const YouProfileEvidenceCopy withGap =
      copy.forObservation(recurring, RetentionPolicy::oneYear, "Orlune was not recording Mar 20\u201322");
  EXPECT_EQ(withGap.summary(),
            "Measured on 40 workdays over 12 weeks. The last two weeks couldn't be checked: Orlune was not "
            "recording "
            "Mar 20\u201322. This counts the workdays when a meeting overlapped your focus time.");
  const YouProfileSourceRecord& record = withGap.record();
  EXPECT_EQ(record.source, YouProfileEvidenceSource::observedMeetingsAndActivity);
  EXPECT_EQ(record.window, recurring.evidence.period);
  EXPECT_EQ(record.observationCount, 40);
  EXPECT_EQ(record.tier, YouProfileClaimTier::recurring);
  EXPECT_EQ(record.tenure, recurring.tenure);
  EXPECT_EQ(record.retention, (YouProfileRetentionState{RetentionPolicy::oneYear, true}));
  EXPECT_EQ(record.tierRationale, "Seen in 20 days across 6 weeks, then again in 20 days across 1 week");
  EXPECT_EQ(withGap.periodLabel(), "Jan 8, 2024 \u2013 Mar 31, 2024");
  ASSERT_EQ(withGap.contributorSources().size(), 1u);
  EXPECT_EQ(withGap.contributorSources()[0].source, record);

  EXPECT_EQ(
      copy.forObservation(recurring, RetentionPolicy::oneYear, std::nullopt).summary(),
      "Measured on 40 workdays over 12 weeks. The last two weeks had too few recorded days to check it. This "
      "counts the workdays when a meeting overlapped your focus time.");
  recurring.variant->agreement = YouProfileWindowAgreement::held;
  EXPECT_EQ(copy.recurringSummary(40, 12, recurring.variant, std::nullopt),
            "Measured on 40 workdays over 12 weeks, and it still held in the last two weeks.");
  recurring.variant->agreement = YouProfileWindowAgreement::differed;
  EXPECT_EQ(copy.recurringSummary(40, 12, recurring.variant, "ignored"),
            "Measured on 40 workdays over 12 weeks, but it was less true in the last two weeks.");
  EXPECT_EQ(copy.recurringSummary(40, 12, std::nullopt, std::nullopt),
            "Measured on 40 workdays over 12 weeks.");

  YouProfileObservation recent = narrationObservation(
      {YouProfileWorkOnFinding{YouProfileWorkOnFinding::Streams{2.5}}}, YouProfileClaimTier::recent);
  recent.evidence.eligibleDays = 1;
  recent.evidence.eligibleWeeks = 1;
  const YouProfileEvidenceCopy recentCopy = copy.forObservation(recent, RetentionPolicy::forever, "gap");
  EXPECT_EQ(recentCopy.summary(),
            "Measured on the 1 workday recorded in the last two weeks. This counts the different streams you "
            "worked "
            "on in each recorded week.");
  EXPECT_EQ(recentCopy.record().tier, YouProfileClaimTier::recent);
  EXPECT_EQ(recentCopy.record().source, YouProfileEvidenceSource::recordedActivity);
  EXPECT_EQ(recentCopy.record().tierRationale,
            "Seen in 1 days across 1 week so far, not yet confirmed in an independent stretch");
  EXPECT_TRUE(recentCopy.contributorSources().empty());
}

TEST(YouProfileClaimEvidenceCopyTest, EvidenceSourceOfEachFinding) {
  EXPECT_EQ(youProfileEvidenceSourceOf({YouProfileDayStart{}}),
            YouProfileEvidenceSource::workingScheduleAndActivity);
  EXPECT_EQ(youProfileEvidenceSourceOf({YouProfileScheduleDeviation{}}),
            YouProfileEvidenceSource::workingScheduleAndActivity);
  EXPECT_EQ(youProfileEvidenceSourceOf({YouProfileMeetingKind{}}),
            YouProfileEvidenceSource::observedMeetingsAndActivity);
  EXPECT_EQ(youProfileEvidenceSourceOf({narrationChange(YouProfileChangeMetric::meetingTime, 0, 1)}),
            YouProfileEvidenceSource::observedMeetingsAndActivity);
  EXPECT_EQ(youProfileEvidenceSourceOf({narrationChange(YouProfileChangeMetric::focusTime, 0, 1)}),
            YouProfileEvidenceSource::recordedActivity);
  EXPECT_EQ(youProfileEvidenceSourceOf({YouProfileToolLoopFinding{}}),
            YouProfileEvidenceSource::recordedActivity);
}

TEST(YouProfileClaimEvidenceCopyTest, MethodSentencesOfEveryFinding) {
  const YouProfileSharedCopy shared;
  const YouProfileClaimEvidenceCopy copy(shared);
  YouProfileObservationFinding::Payload payload;
  // Every kind has a sentence ending in a full stop.
  for (std::size_t index = 0; index < kYouProfileFindingKindCount; ++index) {
    const auto kind = static_cast<YouProfileFindingKind>(index);
    YouProfileObservationFinding finding;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((I == index ? (void)(finding.payload.emplace<I>()) : (void)0), ...);
    }
    (std::make_index_sequence<kYouProfileFindingKindCount>{});
    ASSERT_EQ(finding.kind(), kind);
    const std::string sentence = copy.methodSentence(finding);
    EXPECT_FALSE(sentence.empty()) << youProfileFindingKindText(kind);
    EXPECT_EQ(sentence.back(), '.') << youProfileFindingKindText(kind);
  }
  EXPECT_EQ(copy.methodSentence({YouProfileWorkOnFinding{YouProfileWorkOnFinding::Kind{}}}),
            "This adds up the hours you spent on this kind of work in each recorded week.");
  EXPECT_EQ(
      copy.methodSentence({YouProfileToolLoopFinding{}}),
      "Each working session was reduced to the tools you spent at least a minute in, in order. A loop counts "
      "for a session when it came around at least 3 times.");
}

TEST(YouProfileClaimEvidenceCopyTest, RecordingGapNote) {
  const YouProfileSharedCopy shared;
  const YouProfileClaimEvidenceCopy copy(shared);
  const PeriodRange recent{"2024-03-18", "2024-03-31"};
  struct Case {
    const char* label;
    std::optional<PeriodRange> recentRange;
    std::vector<PeriodRange> gaps;
    std::vector<YouProfileRecordingGapCalendar> contexts;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no recent range", std::nullopt, {{"2024-03-20", "2024-03-22"}}, {}, std::nullopt},
      {"ends on the first recent day",
       recent,
       {{"2024-03-10", "2024-03-18"}},
       {},
       "Orlune was not recording Mar 10\u201318"},
      {"ends the day before", recent, {{"2024-03-10", "2024-03-17"}}, {}, std::nullopt},
      {"first overlapping gap wins with its titles",
       recent,
       {{"2024-03-01", "2024-03-02"}, {"2024-03-30", "2024-04-02"}, {"2024-03-20", "2024-03-21"}},
       {{{"2024-03-30", "2024-04-02"}, {"Offsite %@", "Travel", "Flight"}}},
       "Orlune was not recording Mar 30\u2013Apr 2 \u00b7 Calendar: Offsite %@, Travel, Flight"},
      {"context off by one day gives no titles",
       recent,
       {{"2024-03-20", "2024-03-21"}},
       {{{"2024-03-20", "2024-03-22"}, {"Offsite"}}},
       "Orlune was not recording Mar 20\u201321"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copy.recordingGapNote(c.recentRange, c.gaps, c.contexts), c.expected) << c.label;
  }
}

TEST(YouProfileClaimEvidenceCopyTest, VariantNamedMeetingAndZoomEvidence) {
  const YouProfileSharedCopy shared;
  const YouProfileClaimEvidenceCopy copy(shared);
  const YouProfileObservation observation =
      narrationObservation({YouProfileMeetingPlacement{}}, YouProfileClaimTier::recurring);
  for (const auto& [days, rationale, summary] : std::vector<std::tuple<int, std::string, std::string>>{
           {1,
            "The last two weeks only \u2014 1 observed workday \u2014 against the longer-term finding above",
            "Measured on the 1 workday recorded in the last two weeks, against the longer-term finding "
            "above."},
           {6,
            "The last two weeks only \u2014 6 observed workdays \u2014 against the longer-term finding above",
            "Measured on 6 workdays in the last two weeks, against the longer-term finding above."}}) {
    const YouProfileWindowVariant variant{
        {"2024-03-18", "2024-03-31"}, days, YouProfileWindowAgreement::held};
    const YouProfileEvidenceCopy evidence = copy.forVariant(variant, observation, RetentionPolicy::forever);
    EXPECT_EQ(evidence.record().tierRationale, rationale);
    EXPECT_EQ(evidence.summary(),
              summary + " This counts the workdays when a meeting overlapped your focus time.");
    EXPECT_EQ(evidence.record().tier, YouProfileClaimTier::recent);
    EXPECT_EQ(evidence.record().tenure, std::nullopt);
    EXPECT_EQ(evidence.record().observationCount, days);
  }

  YouProfileSourceRecord named;
  named.window = {"2024-02-05", "2024-03-29"};
  EXPECT_EQ(
      copy.namedMeeting(named, 3, 1, std::nullopt).summary(),
      "Seen 3 times in 1 week. The name comes from your calendar; the meeting itself was detected from your "
      "activity, since an invitation alone doesn't show you were there.");
  const YouProfileEvidenceCopy namedCopy = copy.namedMeeting(named, 5, 4, YouProfileClaimContributors{});
  EXPECT_TRUE(namedCopy.summary().starts_with("Seen 5 times over 4 weeks. "));
  EXPECT_EQ(namedCopy.periodLabel(), "Feb 5, 2024 \u2013 Mar 29, 2024");
  EXPECT_EQ(namedCopy.contributorSources().at(0).source, named);

  const YouProfileEvidenceCopy one = copy.videoMeeting(
      "2024-03-18", "2024-03-31", RetentionPolicy::ninetyDays, 1, 300000, {{"2024-03-19", 1, 300000}});
  EXPECT_EQ(one.record().tierRationale,
            "1 observed Zoom meeting in this period, not compared with earlier weeks");
  EXPECT_EQ(one.summary(),
            "Measured in 1 Zoom meeting, with about 5 minutes spent in other apps. Another app being open "
            "says nothing "
            "about where your attention was.");
  EXPECT_EQ(one.record().retention, (YouProfileRetentionState{RetentionPolicy::ninetyDays, false}));
  EXPECT_EQ(one.record().source, YouProfileEvidenceSource::zoomAndActivity);
  ASSERT_EQ(one.contributorSources().size(), 1u);
  const YouProfileClaimContributors& zoom = one.contributorSources()[0].contributors;
  EXPECT_EQ(zoom.family, YouProfileContributionFamily::zoom);
  ASSERT_EQ(zoom.arms.size(), 1u);
  EXPECT_EQ(zoom.arms[0].role, YouProfileContributionRole::recent);
  EXPECT_EQ(zoom.arms[0].caseCount, 1);
  ASSERT_EQ(zoom.arms[0].days.size(), 1u);
  EXPECT_EQ(zoom.arms[0].days[0].day, "2024-03-19");
  EXPECT_EQ(one.contributorSources()[0].source, one.record());
  const YouProfileEvidenceCopy many =
      copy.videoMeeting("2024-03-18", "2024-03-31", RetentionPolicy::forever, 4, 3600000, {});
  EXPECT_EQ(many.record().tierRationale,
            "4 observed Zoom meetings in this period, not compared with earlier weeks");
  EXPECT_TRUE(
      many.summary().starts_with("Measured in 4 Zoom meetings, with about 1 hour spent in other apps. "));
}

}  // namespace
}  // namespace orlune
