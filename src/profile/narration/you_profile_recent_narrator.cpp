#include "profile/narration/you_profile_recent_narrator.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "database/days/day_labels.h"

namespace orlune {
namespace {

constexpr const char* kRecentNarratorComment = "YOU synthesis sentence.";

constexpr LocalizedString kRecentOffScheduleOneDay{
    "In the last two weeks, none of your recorded work fell inside your normal hours. About %@ of it fell "
    "outside them, on %lld workday.",
    "In the last two weeks, none of your recorded work fell inside your normal hours. About %@ of it fell "
    "outside them, on %lld workday.",
    kRecentNarratorComment};
constexpr LocalizedString kRecentOffScheduleDays{
    "In the last two weeks, none of your recorded work fell inside your normal hours. About %@ of it fell "
    "outside them, over %lld workdays.",
    "In the last two weeks, none of your recorded work fell inside your normal hours. About %@ of it fell "
    "outside them, over %lld workdays.",
    kRecentNarratorComment};
constexpr LocalizedString kRecentMeetingFree{"In the last two weeks, you had about %@ without meetings.",
                                             "In the last two weeks, you had about %@ without meetings.",
                                             kRecentNarratorComment};
constexpr LocalizedString kRecentMeetingFreeOneDay{
    "In the last two weeks, you had about %@ without meetings on the 1 workday that was recorded.",
    "In the last two weeks, you had about %@ without meetings on the 1 workday that was recorded.",
    kRecentNarratorComment};
constexpr LocalizedString kRecentMeetingFreeDays{
    "In the last two weeks, you had about %@ without meetings over %lld recorded workdays.",
    "In the last two weeks, you had about %@ without meetings over %lld recorded workdays.",
    kRecentNarratorComment};
constexpr LocalizedString kRecentActive{"You were active for about %@ of it.",
                                        "You were active for about %@ of it.", kRecentNarratorComment};
constexpr LocalizedString kRecentNoActivity{"No activity was recorded in that time.",
                                            "No activity was recorded in that time.", kRecentNarratorComment};
constexpr LocalizedString kRecentModeOnly{"%@ took the most of your active free time, about %@.",
                                          "%@ took the most of your active free time, about %@.",
                                          kRecentNarratorComment};
constexpr LocalizedString kRecentModeSame{
    "%@ took the most of your active free time: about %@ a day lately, and about %@ a day in a typical week.",
    "%@ took the most of your active free time: about %@ a day lately, and about %@ a day in a typical week.",
    kRecentNarratorComment};
constexpr LocalizedString kRecentModeDiffers{
    "Lately, %@ took the most of your active free time; in a typical week, %@ does.",
    "Lately, %@ took the most of your active free time; in a typical week, %@ does.", kRecentNarratorComment};

constexpr const char* kRecentRationaleComment = "YOU evidence tier rationale.";
constexpr LocalizedString kRecentComparedOneWeek{
    "The last two weeks, per configured workday of observed time, against a typical workweek drawn from %lld "
    "week of earlier ones",
    "The last two weeks, per configured workday of observed time, against a typical workweek drawn from %lld "
    "week of earlier ones",
    kRecentRationaleComment};
constexpr LocalizedString kRecentComparedWeeks{
    "The last two weeks, per configured workday of observed time, against a typical workweek drawn from %lld "
    "weeks of earlier ones",
    "The last two weeks, per configured workday of observed time, against a typical workweek drawn from %lld "
    "weeks of earlier ones",
    kRecentRationaleComment};
constexpr LocalizedString kRecentOnlyRationale{"The last two weeks only, not compared with earlier weeks",
                                               "The last two weeks only, not compared with earlier weeks",
                                               kRecentRationaleComment};

constexpr const char* kRecentSummaryComment = "YOU evidence summary of the synthesis.";
constexpr LocalizedString kRecentMeasuredOnly{"Measured over the last two weeks only.",
                                              "Measured over the last two weeks only.",
                                              kRecentSummaryComment};
constexpr LocalizedString kRecentMeasuredOneWeek{
    "Measured over the last two weeks and compared with 1 earlier week.",
    "Measured over the last two weeks and compared with 1 earlier week.", kRecentSummaryComment};
constexpr LocalizedString kRecentMeasuredWeeks{
    "Measured over the last two weeks and compared with %lld earlier weeks.",
    "Measured over the last two weeks and compared with %lld earlier weeks.", kRecentSummaryComment};
constexpr LocalizedString kRecentCoverageUnmeasured{
    "Your schedule couldn't measure how much of it was recorded.",
    "Your schedule couldn't measure how much of it was recorded.", kRecentSummaryComment};

constexpr LocalizedString kEarlyOneDay{"On your last recorded day, you were active for about %@.",
                                       "On your last recorded day, you were active for about %@.",
                                       kRecentNarratorComment};
constexpr LocalizedString kEarlyDays{"Over your last %lld recorded days, you were active for about %@.",
                                     "Over your last %lld recorded days, you were active for about %@.",
                                     kRecentNarratorComment};
constexpr LocalizedString kEarlyMode{"%@ took the most of that time, about %@.",
                                     "%@ took the most of that time, about %@.", kRecentNarratorComment};
constexpr LocalizedString kEarlyDeepWorkOne{
    "That included about %@ of deep work, in %lld long stretch of focus.",
    "That included about %@ of deep work, in %lld long stretch of focus.", kRecentNarratorComment};
constexpr LocalizedString kEarlyDeepWorkMany{
    "That included about %@ of deep work, in %lld long stretches of focus.",
    "That included about %@ of deep work, in %lld long stretches of focus.", kRecentNarratorComment};
constexpr LocalizedString kEarlyRationaleOne{"These %lld finalized day only, not compared with earlier weeks",
                                             "These %lld finalized day only, not compared with earlier weeks",
                                             kRecentRationaleComment};
constexpr LocalizedString kEarlyRationaleMany{
    "These %lld finalized days only, not compared with earlier weeks",
    "These %lld finalized days only, not compared with earlier weeks", kRecentRationaleComment};
constexpr LocalizedString kEarlySummaryOne{
    "Measured on your last recorded day. It isn't compared with your "
    "schedule yet.",
    "Measured on your last recorded day. It isn't compared with your "
    "schedule yet.",
    kRecentSummaryComment};
constexpr LocalizedString kEarlySummaryMany{
    "Measured over your last %lld recorded days. They aren't compared with your schedule yet.",
    "Measured over your last %lld recorded days. They aren't compared with your schedule yet.",
    kRecentSummaryComment};

constexpr const char* kModeNameComment = "YOU a work mode name used inside a complete sentence.";
constexpr LocalizedString kModeNames[] = {
    {"creating", "creating", kModeNameComment},
    {"reading and research", "reading and research", kModeNameComment},
    {"messaging", "messaging", kModeNameComment},
    {"meetings", "meetings", kModeNameComment},
};

// Expected and recorded time, and work modes: the facts the synthesis counts.
bool recentNarratorCounts(const YouProfileFact& fact) {
  return fact.expectedMs.value_or(0) > 0 && fact.recordedMs.value_or(0) > 0 && fact.workModes.has_value();
}

YouProfileContributionDay recentNarratorDay(const YouProfileFact& fact) {
  using Kind = YouProfileContributionMetricKind;
  YouProfileContributionDay day;
  day.day = fact.day;
  day.cases = 1;
  if (fact.meetingFreeMs)
    day.metrics.push_back(YouProfileContributionMetric::integer(Kind::meetingFreeMs, *fact.meetingFreeMs));
  if (fact.activeMeetingFreeMs) {
    day.metrics.push_back(
        YouProfileContributionMetric::integer(Kind::activeMeetingFreeMs, *fact.activeMeetingFreeMs));
  }
  if (fact.recordedMs)
    day.metrics.push_back(YouProfileContributionMetric::integer(Kind::recordedMs, *fact.recordedMs));
  const YouProfileAnalytics::ModeSummary& modes = *fact.workModes;
  day.metrics.push_back(YouProfileContributionMetric::integer(Kind::meetingsMs, modes.meetingsMs));
  day.metrics.push_back(YouProfileContributionMetric::integer(Kind::messagingMs, modes.messagingMs));
  day.metrics.push_back(YouProfileContributionMetric::integer(Kind::outputMs, modes.outputMs));
  day.metrics.push_back(YouProfileContributionMetric::integer(Kind::intakeMs, modes.intakeMs));
  return day;
}

YouProfileContributionArm recentNarratorArm(YouProfileContributionRole role, const PeriodRange& period,
                                            std::int64_t meetingFreeMs, std::int64_t activeMeetingFreeMs,
                                            const std::vector<YouProfileFact>& facts) {
  using Kind = YouProfileContributionMetricKind;
  YouProfileContributionArm arm;
  arm.role = role;
  arm.period = period;
  arm.values = {YouProfileContributionMetric::integer(Kind::meetingFreeMs, meetingFreeMs),
                YouProfileContributionMetric::integer(Kind::activeMeetingFreeMs, activeMeetingFreeMs)};
  for (const YouProfileFact& fact : facts) {
    if (recentNarratorCounts(fact)) arm.days.push_back(recentNarratorDay(fact));
  }
  arm.caseCount = static_cast<int>(arm.days.size());
  return arm;
}

}  // namespace

std::string_view YouProfileRecentNarrator::rawValue(Mode mode) {
  return kModeNames[static_cast<std::size_t>(mode)].englishDefault;
}

std::string YouProfileRecentNarrator::sentenceName(Mode mode) const {
  return shared_.text(kModeNames[static_cast<std::size_t>(mode)]);
}

std::optional<YouProfileRecentNarrator::LeadingMode> YouProfileRecentNarrator::leadingOf(
    const std::vector<std::pair<Mode, std::int64_t>>& candidates) const {
  std::vector<std::pair<Mode, std::int64_t>> present;
  for (const auto& candidate : candidates) {
    if (candidate.second > 0) present.push_back(candidate);
  }
  if (present.empty()) return std::nullopt;
  std::stable_sort(present.begin(), present.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return rawValue(a.first) < rawValue(b.first);
  });
  return LeadingMode{present.front().first, sentenceName(present.front().first), present.front().second};
}

std::optional<YouProfileRecentNarrator::LeadingMode> YouProfileRecentNarrator::leadingFreeTimeMode(
    std::int64_t messagingMs, std::int64_t outputMs, std::int64_t intakeMs) const {
  return leadingOf(
      {{Mode::creating, outputMs}, {Mode::readingAndResearch, intakeMs}, {Mode::messaging, messagingMs}});
}

std::optional<YouProfileRecentNarrator::LeadingMode> YouProfileRecentNarrator::leadingMode(
    std::int64_t meetingsMs, std::int64_t messagingMs, std::int64_t outputMs, std::int64_t intakeMs) const {
  return leadingOf({{Mode::meetings, meetingsMs},
                    {Mode::creating, outputMs},
                    {Mode::readingAndResearch, intakeMs},
                    {Mode::messaging, messagingMs}});
}

std::string YouProfileRecentNarrator::periodLabel(const PeriodRange& range) const {
  return YouProfileSharedCopy::youDayLabel(range.start) + " \u2013 " +
         YouProfileSharedCopy::youDayLabel(range.end);
}

std::string YouProfileRecentNarrator::evidenceSummary(std::optional<std::int64_t> earlierWeeks,
                                                      const YouProfileRecentSummary& recent) const {
  std::string first = !earlierWeeks        ? shared_.text(kRecentMeasuredOnly)
                      : *earlierWeeks == 1 ? shared_.text(kRecentMeasuredOneWeek)
                                           : shared_.format(kRecentMeasuredWeeks, {*earlierWeeks});
  const std::string coverage = recent.expectedMs && recent.coveredMs
                                   ? shared_.coverageLine(*recent.coveredMs, *recent.expectedMs)
                                   : shared_.text(kRecentCoverageUnmeasured);
  return first + " " + coverage;
}

std::vector<YouProfileClaimContributors> YouProfileRecentNarrator::recentContributors(
    const YouProfileAnalysis& analysis) {
  const YouProfileRecentSummary& recent = analysis.recent;
  if (!recent.range) return {};
  YouProfileClaimContributors contributors;
  contributors.family = YouProfileContributionFamily::recentSummary;
  contributors.arms.push_back(
      recentNarratorArm(YouProfileContributionRole::recent, *recent.range, recent.meetingFreeMs.value_or(0),
                        recent.activeMeetingFreeMs.value_or(0), analysis.recentSummaryFacts));
  if (analysis.typical) {
    contributors.arms.push_back(
        recentNarratorArm(YouProfileContributionRole::earlier, analysis.typical->range,
                          analysis.typical->perWorkday.meetingFreeMs,
                          analysis.typical->perWorkday.activeMeetingFreeMs, analysis.typicalSummaryFacts));
  }
  return {contributors};
}

std::optional<YouProfileRecentNarration> YouProfileRecentNarrator::narrate(const YouProfileAnalysis& analysis,
                                                                           RetentionPolicy retention) const {
  const YouProfileRecentSummary& recent = analysis.recent;
  if (!recent.range) return std::nullopt;

  const auto offScheduleSentence = [&] {
    if (recent.observedWorkdays == 1) {
      return shared_.format(kRecentOffScheduleOneDay,
                            {shared_.spokenDuration(recent.offScheduleMs), std::int64_t{1}});
    }
    return shared_.format(kRecentOffScheduleDays, {shared_.spokenDuration(recent.offScheduleMs),
                                                   static_cast<std::int64_t>(recent.observedWorkdays)});
  };
  std::vector<YouProfileTieredSentence> sentences;
  if (!recent.meetingFreeMs) {
    if (recent.offScheduleMs < 1) return std::nullopt;
    sentences.push_back({offScheduleSentence(), YouProfileClaimTier::recent});
  } else if (*recent.meetingFreeMs == 0 && recent.offScheduleMs >= 1) {
    sentences.push_back({offScheduleSentence(), YouProfileClaimTier::recent});
  } else {
    const std::string freeTime = shared_.spokenDuration(*recent.meetingFreeMs);
    std::string text;
    if (recent.observedWorkdays >= recent.scheduledWorkdays) {
      text = shared_.format(kRecentMeetingFree, {freeTime});
    } else if (recent.observedWorkdays == 1) {
      text = shared_.format(kRecentMeetingFreeOneDay, {freeTime});
    } else {
      text = shared_.format(kRecentMeetingFreeDays,
                            {freeTime, static_cast<std::int64_t>(recent.observedWorkdays)});
    }
    const std::int64_t active = recent.activeMeetingFreeMs.value_or(0);
    text += " ";
    text += active >= 30'000 ? shared_.format(kRecentActive, {shared_.spokenDuration(active)})
                             : shared_.text(kRecentNoActivity);
    sentences.push_back({std::move(text), YouProfileClaimTier::recent});
  }

  const std::int64_t activeAmount = recent.activeRecordedMs.value_or(recent.activeMeetingFreeMs.value_or(0));
  if (recent.workModes && activeAmount >= 1) {
    const auto& modes = *recent.workModes;
    if (const auto lead = leadingFreeTimeMode(modes.messagingMs, modes.outputMs, modes.intakeMs)) {
      std::optional<LeadingMode> typicalLead;
      if (analysis.typical) {
        const auto& perDay = analysis.typical->perWorkday.workModes;
        typicalLead = leadingFreeTimeMode(perDay.messagingMs, perDay.outputMs, perDay.intakeMs);
      }
      if (!typicalLead) {
        sentences.push_back({shared_.format(kRecentModeOnly, {capitalizedFirstCharacter(lead->sentenceName),
                                                              shared_.spokenDuration(lead->amountMs)}),
                             YouProfileClaimTier::recent});
      } else if (typicalLead->mode == lead->mode) {
        std::int64_t daily = lead->amountMs / std::max(recent.observedWorkdays, 1);
        if (const auto perWorkday = YouProfileRecentSummary::workModesPerWorkday(recent)) {
          if (const auto perDayLead =
                  leadingFreeTimeMode(perWorkday->messagingMs, perWorkday->outputMs, perWorkday->intakeMs)) {
            daily = perDayLead->amountMs;
          }
        }
        sentences.push_back({shared_.format(kRecentModeSame, {capitalizedFirstCharacter(lead->sentenceName),
                                                              shared_.spokenDuration(daily),
                                                              shared_.spokenDuration(typicalLead->amountMs)}),
                             YouProfileClaimTier::recurring});
      } else {
        sentences.push_back(
            {shared_.format(kRecentModeDiffers, {lead->sentenceName, typicalLead->sentenceName}),
             YouProfileClaimTier::recurring});
      }
    }
  }

  const bool comparing = analysis.typical && std::any_of(sentences.begin(), sentences.end(),
                                                         [](const YouProfileTieredSentence& s) {
                                                           return s.tier == YouProfileClaimTier::recurring;
                                                         });
  std::optional<std::int64_t> earlierWeeks;
  YouProfileSourceRecord record;
  record.source = YouProfileEvidenceSource::observedMeetingsAndActivity;
  record.window = *recent.range;
  record.observationCount = static_cast<int>(daysBetweenDayKeys(recent.range->start, recent.range->end) + 1);
  record.contentClass = YouProfileContentClass::metadata;
  record.consent = {YouProfileConsent::recording};
  record.retention = YouProfileRetentionState{retention, true};
  if (comparing) {
    const YouProfileTypicalSummary& typical = *analysis.typical;
    earlierWeeks = typical.eligibleWeeks;
    record.tier = YouProfileClaimTier::recurring;
    record.tenure = YouProfileClaimTenure{typical.range.start, typical.range.end, typical.eligibleWeeks};
    record.tierRationale =
        shared_.format(typical.eligibleWeeks == 1 ? kRecentComparedOneWeek : kRecentComparedWeeks,
                       {static_cast<std::int64_t>(typical.eligibleWeeks)});
  } else {
    record.tier = YouProfileClaimTier::recent;
    record.tierRationale = shared_.text(kRecentOnlyRationale);
  }
  std::vector<YouProfileSourcedContributors> contributors;
  for (YouProfileClaimContributors& each : recentContributors(analysis)) {
    contributors.push_back(YouProfileSourcedContributors{std::move(each), std::nullopt});
  }
  YouProfileEvidenceCopy evidence = YouProfileEvidenceCopy::make(
      record, std::move(contributors), periodLabel(*recent.range), evidenceSummary(earlierWeeks, recent));
  return YouProfileRecentNarration{std::move(sentences), std::move(evidence)};
}

std::optional<YouProfileRecentNarration> YouProfileRecentNarrator::narrateEarly(
    const std::optional<YouProfileEarlyActivitySummary>& early, RetentionPolicy retention) const {
  if (!early) return std::nullopt;
  const YouProfileEarlyActivitySummary& summary = *early;
  const bool oneDay = summary.activeDayCount == 1;
  std::vector<YouProfileTieredSentence> sentences;
  sentences.push_back({oneDay ? shared_.format(kEarlyOneDay, {shared_.spokenDuration(summary.totalActiveMs)})
                              : shared_.format(kEarlyDays, {static_cast<std::int64_t>(summary.activeDayCount),
                                                            shared_.spokenDuration(summary.totalActiveMs)}),
                       YouProfileClaimTier::recent});
  const auto& modes = summary.workModes;
  if (const auto lead = leadingMode(modes.meetingsMs, modes.messagingMs, modes.outputMs, modes.intakeMs)) {
    sentences.push_back({shared_.format(kEarlyMode, {capitalizedFirstCharacter(lead->sentenceName),
                                                     shared_.spokenDuration(lead->amountMs)}),
                         YouProfileClaimTier::recent});
  }
  if (summary.deepWorkMs > 0 && summary.focusRunCount > 0) {
    sentences.push_back({shared_.format(summary.focusRunCount == 1 ? kEarlyDeepWorkOne : kEarlyDeepWorkMany,
                                        {shared_.spokenDuration(summary.deepWorkMs),
                                         static_cast<std::int64_t>(summary.focusRunCount)}),
                         YouProfileClaimTier::recent});
  }

  YouProfileSourceRecord record;
  record.source = YouProfileEvidenceSource::recordedActivity;
  record.window = summary.range;
  record.observationCount = summary.activeDayCount;
  record.contentClass = YouProfileContentClass::metadata;
  record.consent = {YouProfileConsent::recording};
  record.retention = YouProfileRetentionState{retention, true};
  record.tier = YouProfileClaimTier::recent;
  record.tierRationale = shared_.format(oneDay ? kEarlyRationaleOne : kEarlyRationaleMany,
                                        {static_cast<std::int64_t>(summary.activeDayCount)});

  using Kind = YouProfileContributionMetricKind;
  YouProfileClaimContributors contributors;
  contributors.family = YouProfileContributionFamily::earlyActivity;
  YouProfileContributionArm arm;
  arm.role = YouProfileContributionRole::recent;
  arm.period = summary.range;
  arm.caseCount = summary.activeDayCount;
  arm.values = {YouProfileContributionMetric::integer(Kind::activeRecordedMs, summary.totalActiveMs),
                YouProfileContributionMetric::integer(Kind::deepWorkMs, summary.deepWorkMs),
                YouProfileContributionMetric::integer(Kind::focusRuns, summary.focusRunCount)};
  arm.days = summary.days;
  contributors.arms.push_back(std::move(arm));

  std::string summaryText =
      oneDay ? shared_.text(kEarlySummaryOne)
             : shared_.format(kEarlySummaryMany, {static_cast<std::int64_t>(summary.activeDayCount)});
  YouProfileEvidenceCopy evidence =
      YouProfileEvidenceCopy::make(record, {YouProfileSourcedContributors{std::move(contributors), record}},
                                   periodLabel(summary.range), std::move(summaryText));
  return YouProfileRecentNarration{std::move(sentences), std::move(evidence)};
}

std::string YouProfileRecentNarrator::synthesisText(
    const std::optional<YouProfileRecentNarration>& narration,
    const std::map<YouProfileSectionID, YouProfileRenderedObservation>& primaries) const {
  std::vector<std::string> texts;
  if (narration) {
    for (const YouProfileTieredSentence& sentence : narration->sentences) texts.push_back(sentence.text);
  }
  const std::size_t items = texts.size();
  std::size_t extra = items >= 3 ? 0 : items == 2 ? 1 : 2;
  for (YouProfileSectionID section : kYouProfileSynthesisSectionOrder) {
    if (extra == 0) break;
    const auto rendered = primaries.find(section);
    if (rendered == primaries.end()) continue;
    texts.push_back(rendered->second.synthesisSentence);
    --extra;
  }
  std::string paragraph;
  for (const std::string& text : texts) {
    if (!paragraph.empty()) paragraph += " ";
    paragraph += text;
  }
  return paragraph;
}

}  // namespace orlune
