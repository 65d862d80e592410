#include "profile/narration/you_profile_claim_evidence_copy.h"

#include <array>

namespace orlune {
namespace {

// Sentences whose English text is their own key.
constexpr LocalizedString claimEvidenceText(std::string_view english, std::string_view comment) {
  return LocalizedString{english, english, comment};
}

constexpr std::array<LocalizedString, 4> kRecurringRepetitions = {{
    // discovery weeks not 1, confirmation weeks not 1
    claimEvidenceText(
        "Seen in %lld days across %lld weeks, then again in %lld days across %lld weeks",
        "YOU recurring evidence repetition: placeholders are discovery day count, discovery week count, "
        "confirmation day count, and confirmation week count."),
    // not 1, 1
    claimEvidenceText(
        "Seen in %lld days across %lld weeks, then again in %lld days across %lld week",
        "YOU recurring evidence repetition: placeholders are discovery day count, discovery week count, "
        "confirmation day count, and confirmation week count of one."),
    // 1, 1
    claimEvidenceText(
        "Seen in %lld days across %lld week, then again in %lld days across %lld week",
        "YOU recurring evidence repetition: placeholders are discovery day count, discovery week count "
        "of one, confirmation day count, and confirmation week count of one."),
    // 1, not 1
    claimEvidenceText(
        "Seen in %lld days across %lld week, then again in %lld days across %lld weeks",
        "YOU recurring evidence repetition: placeholders are discovery day count, discovery week count "
        "of one, confirmation day count, and confirmation week count."),
}};

constexpr LocalizedString kRecentRepetitionWeeks = claimEvidenceText(
    "Seen in %lld days across %lld weeks so far, not yet confirmed in an independent stretch",
    "YOU recent evidence repetition: first placeholder is day count; second is week count.");
constexpr LocalizedString kRecentRepetitionWeek = claimEvidenceText(
    "Seen in %lld days across %lld week so far, not yet confirmed in an independent stretch",
    "YOU recent evidence repetition: first placeholder is day count; second is week count of one.");

constexpr LocalizedString kSummaryNoVariant = claimEvidenceText(
    "Measured on %lld workdays over %lld weeks.",
    "YOU evidence summary for a long-term claim: placeholders are workday count and week count.");
constexpr LocalizedString kSummaryHeld = claimEvidenceText(
    "Measured on %lld workdays over %lld weeks, and it still held in the last two weeks.",
    "YOU evidence summary, the last two weeks agreed: placeholders are workday count and week count.");
constexpr LocalizedString kSummaryDiffered = claimEvidenceText(
    "Measured on %lld workdays over %lld weeks, but it was less true in the last two weeks.",
    "YOU evidence summary, the last two weeks differed: placeholders are workday count and week count.");
constexpr LocalizedString kSummaryGap = claimEvidenceText(
    "Measured on %lld workdays over %lld weeks. The last two weeks couldn't be checked: %@.",
    "YOU evidence summary, the last two weeks had too little to check because of a recording gap: "
    "placeholders are "
    "workday count, week count, and the gap note, e.g. \u201cOrlune was not recording Aug 31\u2013Sep "
    "4\u201d.");
constexpr LocalizedString kSummaryTooFew = claimEvidenceText(
    "Measured on %lld workdays over %lld weeks. The last two weeks had too few recorded days to check it.",
    "YOU evidence summary, the last two weeks had too little to check: placeholders are workday count and "
    "week "
    "count.");
constexpr LocalizedString kRecentSummaryOne =
    claimEvidenceText("Measured on the 1 workday recorded in the last two weeks.",
                      "YOU evidence summary for a recent claim resting on one workday.");
constexpr LocalizedString kRecentSummary =
    claimEvidenceText("Measured on %lld workdays in the last two weeks.",
                      "YOU evidence summary for a recent claim: placeholder is workday count.");

constexpr LocalizedString kGapNote =
    claimEvidenceText("Orlune was not recording %@",
                      "YOU evidence recording-gap note: placeholder is the unrecorded date range.");
constexpr LocalizedString kGapNoteWithCalendar =
    claimEvidenceText("Orlune was not recording %@ \u00b7 Calendar: %@",
                      "YOU evidence recording-gap note: first placeholder is the unrecorded date range; "
                      "second is one or two Calendar "
                      "event titles covering it.");

// Indexed by YouProfileFindingKind; whatYouWorkOn is worded by its own case.
constexpr std::array<LocalizedString, 23> kMethodSentences = {{
    claimEvidenceText(
        "A long stretch of focus is at least 15 minutes of work with no break over 3 minutes and no meeting.",
        "YOU evidence summary: what the focus shape claim measured."),
    claimEvidenceText(
        "This time of day held more long stretches of focus than any other time of the same length.",
        "YOU evidence summary: what the focus time claim compared."),
    claimEvidenceText(
        "Each meeting was timed from its end to your next long stretch of focus, and compared with the "
        "same after ordinary breaks.",
        "YOU evidence summary: what the meeting recovery claim compared."),
    claimEvidenceText("This counts the workdays when a meeting overlapped your focus time.",
                      "YOU evidence summary: what the meeting placement claim counted."),
    claimEvidenceText(
        "This compares how often you changed sites, and how long you stayed on each, between meetings "
        "and at other free times.",
        "YOU evidence summary: what the browser claim compared."),
    claimEvidenceText(
        "This counts the times you went from reading in a browser to making something within a working "
        "session, and the other way round.",
        "YOU evidence summary: what the reading-then-making claim counted."),
    claimEvidenceText("This compares when each recorded day started and ended with your normal schedule.",
                      "YOU evidence summary: what the schedule claim compared."),
    claimEvidenceText("The change showed up in two separate stretches of weeks, not just one.",
                      "YOU evidence summary: how the weekly change was checked."),
    claimEvidenceText(
        "This takes the first recorded activity of each workday, and checks that the older and newer "
        "weeks agree within half an hour.",
        "YOU evidence summary: what the start-time claim measured."),
    claimEvidenceText(
        "This compares the active time on one weekday with the other workdays, in the older weeks and "
        "again in the newer ones.",
        "YOU evidence summary: what the longest-weekday claim compared."),
    claimEvidenceText(
        "A long stretch of focus is at least 15 minutes of work with no break over 3 minutes and no "
        "meeting. The older and newer weeks agree on the time a day.",
        "YOU evidence summary: what the time-in-focus claim measured."),
    claimEvidenceText(
        "This sorts the time in long stretches of focus by the kind of work, and checks that the same "
        "kind led in the older and newer weeks.",
        "YOU evidence summary: what the focus-kind claim measured."),
    claimEvidenceText(
        "Each working session was reduced to the tools you spent at least a minute in, in order. A loop "
        "counts for a session when it came around at least 3 times.",
        "YOU evidence summary: how Your loop was counted."),
    claimEvidenceText(
        "Personal time is what your marks, each site's or app's category, and words like Taxes or Jobs "
        "in a title or folder call personal. The older and newer weeks agree on the time a day.",
        "YOU evidence summary: what the personal-time claim measured."),
    claimEvidenceText(
        "This finds the hour of the day that held the most personal time, and checks that the older and "
        "newer weeks agree within half an hour.",
        "YOU evidence summary: what the when-personal-time-happens claim measured."),
    LocalizedString{},  // whatYouWorkOn
    claimEvidenceText(
        "This adds up the meetings Orlune detected each week, and checks that the older and newer weeks "
        "agree.",
        "YOU evidence summary: what the meeting-time claim measured."),
    claimEvidenceText(
        "This sorts the meeting time on your calendar by the number of people invited, and checks that "
        "the same size led in the older and newer weeks. An invite doesn't show you attended.",
        "YOU evidence summary: what the meeting-kind claim measured."),
    claimEvidenceText(
        "This compares the recorded meeting time on one weekday with the other workdays, in the older "
        "weeks and again in the newer ones.",
        "YOU evidence summary: what the busiest-meeting-day claim compared."),
    claimEvidenceText(
        "This compares the time in long stretches of focus on workdays with 2 hours of meetings or more "
        "against workdays with under 30 minutes. It shows how the two kinds of day differed, not what "
        "caused it.",
        "YOU evidence summary: what the busy-and-clear-days claim compared."),
    claimEvidenceText(
        "This compares the time you planned in focus blocks with the time in them that went to the "
        "planned work, in the older weeks and again in the newer ones.",
        "YOU evidence summary: what the planned-part claim measured."),
    claimEvidenceText(
        "A block counts as kept when at least half of it went to the planned work. Morning blocks start "
        "before noon. This compares how often each was kept, in the older weeks and again in the newer "
        "ones.",
        "YOU evidence summary: what the morning-and-afternoon claim compared."),
    claimEvidenceText(
        "A block slipped when less than half of it went to the planned work. Each is counted under what "
        "was recorded most during the rest of it, in the older weeks and again in the newer ones.",
        "YOU evidence summary: what the what-took-their-place claim counted."),
}};

constexpr LocalizedString kWhatYouWorkOnKindMethod =
    claimEvidenceText("This adds up the hours you spent on this kind of work in each recorded week.",
                      "YOU evidence summary: what the kind-of-work claim measured.");
constexpr LocalizedString kWhatYouWorkOnStreamsMethod =
    claimEvidenceText("This counts the different streams you worked on in each recorded week.",
                      "YOU evidence summary: what the streams-a-week claim counted.");

constexpr LocalizedString kVariantRationaleOne = claimEvidenceText(
    "The last two weeks only \u2014 %lld observed workday \u2014 against the longer-term finding above",
    "YOU fortnight-variant evidence repetition: placeholder is observed workday count of one.");
constexpr LocalizedString kVariantRationale = claimEvidenceText(
    "The last two weeks only \u2014 %lld observed workdays \u2014 against the longer-term finding above",
    "YOU fortnight-variant evidence repetition: placeholder is observed workday count.");
constexpr LocalizedString kVariantSummaryOne = claimEvidenceText(
    "Measured on the 1 workday recorded in the last two weeks, against the longer-term finding above.",
    "YOU fortnight-variant evidence summary resting on one workday.");
constexpr LocalizedString kVariantSummary = claimEvidenceText(
    "Measured on %lld workdays in the last two weeks, against the longer-term finding above.",
    "YOU fortnight-variant evidence summary: placeholder is workday count.");

constexpr LocalizedString kNamedMeetingOneWeek =
    claimEvidenceText("Seen %lld times in 1 week.",
                      "YOU named-meeting evidence summary: placeholder is effect count, in one week.");
constexpr LocalizedString kNamedMeetingWeeks =
    claimEvidenceText("Seen %lld times over %lld weeks.",
                      "YOU named-meeting evidence summary: placeholders are effect count and week count.");
constexpr LocalizedString kNamedMeetingSource = claimEvidenceText(
    "The name comes from your calendar; the meeting itself was detected from your activity, since an "
    "invitation "
    "alone doesn't show you were there.",
    "YOU named-meeting evidence summary: where the name and the meeting come from.");

constexpr LocalizedString kZoomRationaleOne =
    claimEvidenceText("%lld observed Zoom meeting in this period, not compared with earlier weeks",
                      "YOU Zoom evidence repetition: placeholder is observed Zoom meeting count of one.");
constexpr LocalizedString kZoomRationale =
    claimEvidenceText("%lld observed Zoom meetings in this period, not compared with earlier weeks",
                      "YOU Zoom evidence repetition: placeholder is observed Zoom meeting count.");
constexpr LocalizedString kZoomSummaryOne =
    claimEvidenceText("Measured in 1 Zoom meeting, with about %@ spent in other apps.",
                      "YOU Zoom evidence summary: one meeting; placeholder is time in other apps.");
constexpr LocalizedString kZoomSummary =
    claimEvidenceText("Measured in %lld Zoom meetings, with about %@ spent in other apps.",
                      "YOU Zoom evidence summary: placeholders are meeting count and time in other apps.");
constexpr LocalizedString kZoomLimit =
    claimEvidenceText("Another app being open says nothing about where your attention was.",
                      "YOU Zoom evidence summary: the interpretation limit.");

std::int64_t claimEvidenceCount(int count) { return static_cast<std::int64_t>(count); }

}  // namespace

YouProfileEvidenceSource youProfileEvidenceSourceOf(const YouProfileObservationFinding& finding) {
  switch (finding.kind()) {
    case YouProfileFindingKind::scheduleDeviation:
    case YouProfileFindingKind::dayStart:
    case YouProfileFindingKind::longestWeekday:
      return YouProfileEvidenceSource::workingScheduleAndActivity;
    case YouProfileFindingKind::meetingRecovery:
    case YouProfileFindingKind::meetingPlacement:
    case YouProfileFindingKind::meetingTime:
    case YouProfileFindingKind::meetingKind:
    case YouProfileFindingKind::busiestMeetingDay:
    case YouProfileFindingKind::meetingDayFocus:
      return YouProfileEvidenceSource::observedMeetingsAndActivity;
    case YouProfileFindingKind::weeklyChange:
      if (finding.as<YouProfileWeeklyChange>()->metric == YouProfileChangeMetric::meetingTime) {
        return YouProfileEvidenceSource::observedMeetingsAndActivity;
      }
      return YouProfileEvidenceSource::recordedActivity;
    default:
      return YouProfileEvidenceSource::recordedActivity;
  }
}

std::string YouProfileClaimEvidenceCopy::periodLabel(const PeriodRange& window) {
  return YouProfileSharedCopy::youDayLabel(window.start) + " \u2013 " +
         YouProfileSharedCopy::youDayLabel(window.end);
}

std::string YouProfileClaimEvidenceCopy::recurringRepetition(const YouProfileEvidenceDisclosure& d) const {
  const bool discoveryOne = d.discoveryWeeks == 1;
  const bool confirmationOne = d.confirmationWeeks == 1;
  const std::size_t row = discoveryOne ? (confirmationOne ? 2 : 3) : (confirmationOne ? 1 : 0);
  return shared_.format(kRecurringRepetitions[row],
                        {claimEvidenceCount(d.discoveryDays), claimEvidenceCount(d.discoveryWeeks),
                         claimEvidenceCount(d.confirmationDays), claimEvidenceCount(d.confirmationWeeks)});
}

std::string YouProfileClaimEvidenceCopy::recentRepetition(const YouProfileEvidenceDisclosure& d) const {
  return shared_.format(d.eligibleWeeks == 1 ? kRecentRepetitionWeek : kRecentRepetitionWeeks,
                        {claimEvidenceCount(d.eligibleDays), claimEvidenceCount(d.eligibleWeeks)});
}

std::string YouProfileClaimEvidenceCopy::recurringSummary(
    int workdays, int weeks, const std::optional<YouProfileWindowVariant>& variant,
    const std::optional<std::string>& gapNote) const {
  const std::int64_t days = workdays;
  const std::int64_t weekCount = weeks;
  if (!variant) return shared_.format(kSummaryNoVariant, {days, weekCount});
  switch (variant->agreement) {
    case YouProfileWindowAgreement::held:
      return shared_.format(kSummaryHeld, {days, weekCount});
    case YouProfileWindowAgreement::differed:
      return shared_.format(kSummaryDiffered, {days, weekCount});
    case YouProfileWindowAgreement::insufficient:
      break;
  }
  if (gapNote) return shared_.format(kSummaryGap, {days, weekCount, *gapNote});
  return shared_.format(kSummaryTooFew, {days, weekCount});
}

std::string YouProfileClaimEvidenceCopy::recentSummary(int workdays) const {
  if (workdays == 1) return shared_.text(kRecentSummaryOne);
  return shared_.format(kRecentSummary, {claimEvidenceCount(workdays)});
}

std::string YouProfileClaimEvidenceCopy::methodSentence(const YouProfileObservationFinding& finding) const {
  if (const YouProfileWorkOnFinding* workOn = finding.as<YouProfileWorkOnFinding>()) {
    const bool streams = std::holds_alternative<YouProfileWorkOnFinding::Streams>(workOn->value);
    return shared_.text(streams ? kWhatYouWorkOnStreamsMethod : kWhatYouWorkOnKindMethod);
  }
  return shared_.text(kMethodSentences[static_cast<std::size_t>(finding.kind())]);
}

std::optional<std::string> YouProfileClaimEvidenceCopy::recordingGapNote(
    const std::optional<PeriodRange>& recentRange, const std::vector<PeriodRange>& gaps,
    const std::vector<YouProfileRecordingGapCalendar>& contexts) const {
  if (!recentRange) return std::nullopt;
  const PeriodRange* gap = nullptr;
  for (const PeriodRange& candidate : gaps) {
    if (candidate.start <= recentRange->end && candidate.end >= recentRange->start) {
      gap = &candidate;
      break;
    }
  }
  if (!gap) return std::nullopt;
  const std::string label = YouProfileSharedCopy::dayRangeLabel(gap->start, gap->end);
  const std::vector<std::string>* titles = nullptr;
  for (const YouProfileRecordingGapCalendar& context : contexts) {
    if (context.range == *gap) {
      titles = &context.calendarLabels;
      break;
    }
  }
  if (!titles || titles->empty()) return shared_.format(kGapNote, {label});
  return shared_.format(kGapNoteWithCalendar, {label, shared_.calendarTitlesText(*titles)});
}

std::vector<YouProfileSourcedContributors> YouProfileClaimEvidenceCopy::sourced(
    const std::optional<YouProfileClaimContributors>& contributors) const {
  if (!contributors) return {};
  return {YouProfileSourcedContributors{*contributors, std::nullopt}};
}

YouProfileEvidenceCopy YouProfileClaimEvidenceCopy::forObservation(
    const YouProfileObservation& observation, RetentionPolicy policy,
    const std::optional<std::string>& gapNote) const {
  const YouProfileEvidenceDisclosure& disclosure = observation.evidence;
  const bool recurring = observation.tier == YouProfileClaimTier::recurring;
  YouProfileSourceRecord record;
  record.source = youProfileEvidenceSourceOf(observation.finding);
  record.window = disclosure.period;
  record.observationCount = disclosure.eligibleDays;
  record.contentClass = YouProfileContentClass::metadata;
  record.consent = {YouProfileConsent::recording};
  record.retention = YouProfileRetentionState{policy, true};
  record.tier = recurring ? YouProfileClaimTier::recurring : YouProfileClaimTier::recent;
  record.tenure = observation.tenure;
  record.tierRationale = recurring ? recurringRepetition(disclosure) : recentRepetition(disclosure);
  const std::string first = recurring ? recurringSummary(disclosure.eligibleDays, disclosure.eligibleWeeks,
                                                         observation.variant, gapNote)
                                      : recentSummary(disclosure.eligibleDays);
  std::string label = periodLabel(record.window);
  return YouProfileEvidenceCopy::make(std::move(record), sourced(disclosure.contributors), std::move(label),
                                      first + " " + methodSentence(observation.finding));
}

YouProfileEvidenceCopy YouProfileClaimEvidenceCopy::forVariant(const YouProfileWindowVariant& variant,
                                                               const YouProfileObservation& observation,
                                                               RetentionPolicy policy) const {
  const std::int64_t days = variant.observedDays;
  YouProfileSourceRecord record;
  record.source = youProfileEvidenceSourceOf(observation.finding);
  record.window = variant.window;
  record.observationCount = variant.observedDays;
  record.contentClass = YouProfileContentClass::metadata;
  record.consent = {YouProfileConsent::recording};
  record.retention = YouProfileRetentionState{policy, true};
  record.tier = YouProfileClaimTier::recent;
  record.tenure = std::nullopt;
  record.tierRationale = shared_.format(days == 1 ? kVariantRationaleOne : kVariantRationale, {days});
  const std::string first =
      days == 1 ? shared_.text(kVariantSummaryOne) : shared_.format(kVariantSummary, {days});
  std::string label = periodLabel(record.window);
  return YouProfileEvidenceCopy::make(std::move(record), sourced(variant.contributors), std::move(label),
                                      first + " " + methodSentence(observation.finding));
}

YouProfileEvidenceCopy YouProfileClaimEvidenceCopy::namedMeeting(
    YouProfileSourceRecord record, int effectCount, int weekCount,
    std::optional<YouProfileClaimContributors> contributors) const {
  const std::string first =
      weekCount == 1 ? shared_.format(kNamedMeetingOneWeek, {claimEvidenceCount(effectCount)})
                     : shared_.format(kNamedMeetingWeeks,
                                      {claimEvidenceCount(effectCount), claimEvidenceCount(weekCount)});
  std::string label = periodLabel(record.window);
  return YouProfileEvidenceCopy::make(std::move(record), sourced(contributors), std::move(label),
                                      first + " " + shared_.text(kNamedMeetingSource));
}

YouProfileEvidenceCopy YouProfileClaimEvidenceCopy::videoMeeting(
    const std::string& start, const std::string& end, RetentionPolicy policy, int meetingCount,
    std::int64_t otherAppMs, const std::vector<YouProfileVideoMeetingDay>& days) const {
  const std::int64_t count = meetingCount;
  YouProfileSourceRecord record;
  record.source = YouProfileEvidenceSource::zoomAndActivity;
  record.window = PeriodRange{start, end};
  record.observationCount = meetingCount;
  record.contentClass = YouProfileContentClass::metadata;
  record.consent = {YouProfileConsent::recording};
  record.retention = YouProfileRetentionState{policy, false};
  record.tier = YouProfileClaimTier::recent;
  record.tenure = std::nullopt;
  record.tierRationale = shared_.format(count == 1 ? kZoomRationaleOne : kZoomRationale, {count});

  YouProfileContributionArm arm;
  arm.role = YouProfileContributionRole::recent;
  arm.period = record.window;
  arm.caseCount = meetingCount;
  arm.values = {
      YouProfileContributionMetric::integer(YouProfileContributionMetricKind::zoomOverlapMs, otherAppMs)};
  for (const YouProfileVideoMeetingDay& day : days) {
    arm.days.push_back(
        YouProfileContributionDay{day.day,
                                  day.cases,
                                  {YouProfileContributionMetric::integer(
                                      YouProfileContributionMetricKind::zoomOverlapMs, day.overlapMs)}});
  }
  YouProfileClaimContributors contributors;
  contributors.family = YouProfileContributionFamily::zoom;
  contributors.selection = YouProfileContributionSelection{YouProfileContributionSelection::None{}};
  contributors.arms = {std::move(arm)};

  const std::string other = shared_.spokenDuration(otherAppMs);
  const std::string first =
      count == 1 ? shared_.format(kZoomSummaryOne, {other}) : shared_.format(kZoomSummary, {count, other});
  std::string label = periodLabel(record.window);
  return YouProfileEvidenceCopy::make(std::move(record),
                                      {YouProfileSourcedContributors{std::move(contributors), {}}},
                                      std::move(label), first + " " + shared_.text(kZoomLimit));
}

}  // namespace orlune
