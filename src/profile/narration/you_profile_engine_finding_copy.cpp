#include "profile/narration/you_profile_engine_finding_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orlune {
namespace {

// Sentences whose English text is their own key.
constexpr LocalizedString engineFindingText(std::string_view english) {
  return LocalizedString{english, english, "YOU engine finding sentence."};
}

constexpr LocalizedString kFocusShapeClaimRecurringOne = engineFindingText(
    "Your time without meetings usually goes to about %@ workstream a day, and your longest stretch of focus "
    "is "
    "usually around %@.");
constexpr LocalizedString kFocusShapeClaimRecurring = engineFindingText(
    "Your time without meetings usually goes to about %@ workstreams a day, and your longest stretch of "
    "focus "
    "is usually around %@.");
constexpr LocalizedString kFocusShapeClaimRecentOne = engineFindingText(
    "In the last two weeks, your time without meetings went to about %@ workstream a day, and your longest "
    "stretch of focus was around %@.");
constexpr LocalizedString kFocusShapeClaimRecent = engineFindingText(
    "In the last two weeks, your time without meetings went to about %@ workstreams a day, and your longest "
    "stretch of focus was around %@.");
constexpr LocalizedString kFocusShapeSynthesisRecurringOne = engineFindingText(
    "Your free time usually goes to about %@ workstream a day, with focus lasting up to around %@.");
constexpr LocalizedString kFocusShapeSynthesisRecurring = engineFindingText(
    "Your free time usually goes to about %@ workstreams a day, with focus lasting up to around %@.");
constexpr LocalizedString kFocusShapeSynthesisRecentOne = engineFindingText(
    "So far your free time has gone to about %@ workstream a day, with focus lasting up to around %@.");
constexpr LocalizedString kFocusShapeSynthesisRecent = engineFindingText(
    "So far your free time has gone to about %@ workstreams a day, with focus lasting up to around %@.");
constexpr LocalizedString kFocusShapeTimeRecurring =
    engineFindingText("A typical workday has about %@ without meetings.");
constexpr LocalizedString kFocusShapeTimeRecent =
    engineFindingText("In the last two weeks, a workday had about %@ without meetings.");

constexpr LocalizedString kReliableFocusClaimRecurring = engineFindingText(
    "Your most reliable time for focus is %@. You tend to have more long stretches of focus there than at "
    "other times of day.");
constexpr LocalizedString kReliableFocusSynthesisRecurring =
    engineFindingText("Your most reliable focus time is %@.");
constexpr LocalizedString kReliableFocusClaimRecent = engineFindingText(
    "So far, your focus has come most reliably between %@. In the last two weeks, you had more long "
    "stretches "
    "of focus there than at other times of day.");
constexpr LocalizedString kReliableFocusSynthesisRecent =
    engineFindingText("So far your most reliable focus time has been %@.");
constexpr LocalizedString kReliableFocusDaily = engineFindingText(
    "This time held about %@ of focus a day; other times of the same length held about %@.");

constexpr LocalizedString kRecoveryClaimRecurring = engineFindingText(
    "After a meeting, it usually takes you about %@ to get back into focus. After an ordinary break, it "
    "takes "
    "about %@.");
constexpr LocalizedString kRecoverySynthesisRecurring =
    engineFindingText("Meetings take longer to come back from than ordinary breaks.");
constexpr LocalizedString kRecoveryClaimRecent = engineFindingText(
    "So far, it has taken you about %@ to get back into focus after a meeting, and about %@ after an "
    "ordinary "
    "break.");
constexpr LocalizedString kRecoverySynthesisRecent =
    engineFindingText("So far, meetings have taken longer to come back from than ordinary breaks.");

constexpr LocalizedString kPlacementClaimRecurring =
    engineFindingText("Meetings often land in your %@ focus time.");
constexpr LocalizedString kPlacementSynthesisRecurring =
    engineFindingText("Meetings often overlap your %@ focus time.");
constexpr LocalizedString kPlacementDays =
    engineFindingText("Meetings overlapped that time on %lld workdays.");
constexpr LocalizedString kPlacementClaimRecent =
    engineFindingText("In the last two weeks, meetings landed in your %@ focus time on %lld workdays.");
constexpr LocalizedString kPlacementSynthesisRecent =
    engineFindingText("In the last two weeks, meetings have landed in your %@ focus time.");

constexpr LocalizedString kBrowserClaimRecurring = engineFindingText(
    "Your browser work is more broken up between meetings than at other free times. You change sites more "
    "often "
    "and stay on each one for less time.");
constexpr LocalizedString kBrowserSynthesisRecurring =
    engineFindingText("Browser work is more broken up between meetings.");
constexpr LocalizedString kBrowserClaimRecent = engineFindingText(
    "In the last two weeks, your browser work was more broken up between meetings than at other free times. "
    "You "
    "changed sites more often and stayed on each one for less time.");
constexpr LocalizedString kBrowserSynthesisRecent =
    engineFindingText("In the last two weeks, browser work has been more broken up between meetings.");
constexpr LocalizedString kBrowserSwitchesBoth = engineFindingText(
    "Between meetings, you changed sites about every %@; at other free times, about every %@.");
constexpr LocalizedString kBrowserSwitchesRarely = engineFindingText(
    "Between meetings, you changed sites about every %@; at other free times, you rarely changed sites.");
constexpr LocalizedString kBrowserDwell =
    engineFindingText("Between meetings, you stayed on a site for about %@; at other free times, about %@.");

constexpr LocalizedString kResearchClaimRecurring = engineFindingText(
    "You tend to go from reading in your browser to making something. The other way round happens less "
    "often.");
constexpr LocalizedString kResearchSynthesisRecurring =
    engineFindingText("Reading often leads into making something.");
constexpr LocalizedString kResearchClaimRecent = engineFindingText(
    "So far, reading in your browser has led into making something more often than the other way round.");
constexpr LocalizedString kResearchSynthesisRecent =
    engineFindingText("So far, reading has often led into making something.");
constexpr LocalizedString kResearchSequence =
    engineFindingText("Reading led into making something %lld times; making led into reading %lld times.");

constexpr LocalizedString kScheduleBeforeClaim =
    engineFindingText("You often start earlier than your normal schedule on %@.");
constexpr LocalizedString kScheduleBeforeSynthesis =
    engineFindingText("On %@ you often start earlier than your schedule.");
constexpr LocalizedString kScheduleBeforeOccurrences =
    engineFindingText("You started earlier on %lld %@ over %lld weeks.");
constexpr LocalizedString kScheduleAfterClaim =
    engineFindingText("You often work later than your normal schedule on %@.");
constexpr LocalizedString kScheduleAfterSynthesis =
    engineFindingText("On %@ you often work later than your schedule.");
constexpr LocalizedString kScheduleAfterOccurrences =
    engineFindingText("You worked later on %lld %@ over %lld weeks.");

constexpr LocalizedString kFortnightFocusShapeOne = engineFindingText(
    "In the last two weeks, that was less true: your free time went to about %@ workstream a day, and your "
    "longest stretch of focus was around %@.");
constexpr LocalizedString kFortnightFocusShape = engineFindingText(
    "In the last two weeks, that was less true: your free time went to about %@ workstreams a day, and your "
    "longest stretch of focus was around %@.");
constexpr LocalizedString kFortnightReliableFocus = engineFindingText(
    "In the last two weeks, that was less true: this time held about %@ of focus a day, and other times of "
    "the "
    "same length held about %@.");
constexpr LocalizedString kFortnightRecovery = engineFindingText(
    "In the last two weeks, that was less true: you got back into focus about %@ after a meeting, and about "
    "%@ "
    "after an ordinary break.");
constexpr LocalizedString kFortnightPlacement = engineFindingText(
    "In the last two weeks, that was less true: meetings overlapped that time on %lld of %lld workdays.");
constexpr LocalizedString kFortnightPlacementOne = engineFindingText(
    "In the last two weeks, that was less true: meetings overlapped that time on %lld of %lld workday.");
constexpr LocalizedString kFortnightBrowserBoth = engineFindingText(
    "In the last two weeks, that was less true: between meetings you changed sites about every %@, and at "
    "other free times about every %@.");
constexpr LocalizedString kFortnightBrowserRarely = engineFindingText(
    "In the last two weeks, that was less true: between meetings you changed sites about every %@, and at "
    "other free times you rarely changed sites.");
constexpr LocalizedString kFortnightResearch = engineFindingText(
    "In the last two weeks, that was less true: reading led into making something %lld times, and making led "
    "into reading %lld times.");
constexpr LocalizedString kFortnightScheduleBefore =
    engineFindingText("In the last two weeks, that was less true: you started earlier on %lld of %lld %@.");
constexpr LocalizedString kFortnightScheduleAfter =
    engineFindingText("In the last two weeks, that was less true: you worked later on %lld of %lld %@.");

constexpr double kSiteSwitchRateFloor = 0.1;
constexpr double kSiteSwitchHourMs = 3'600'000.0;
// Past any spoken length; keeps the quotient of a tiny rate in range.
constexpr double kSiteSwitchLongestMs = 1.0e15;

std::int64_t siteSwitchIntervalMs(double rate) {
  const double quotient = std::trunc(kSiteSwitchHourMs / rate);
  return static_cast<std::int64_t>(std::min(quotient, kSiteSwitchLongestMs));
}

}  // namespace

std::string YouProfileEngineFindingCopy::focusShapeClaim(bool recent, const std::string& count,
                                                         bool countIsOne, const std::string& longest) const {
  const LocalizedString& text = recent
                                    ? (countIsOne ? kFocusShapeClaimRecentOne : kFocusShapeClaimRecent)
                                    : (countIsOne ? kFocusShapeClaimRecurringOne : kFocusShapeClaimRecurring);
  return shared_.format(text, {count, longest});
}

std::string YouProfileEngineFindingCopy::focusShapeSynthesis(bool recent, const std::string& count,
                                                             bool countIsOne,
                                                             const std::string& longest) const {
  const LocalizedString& text =
      recent ? (countIsOne ? kFocusShapeSynthesisRecentOne : kFocusShapeSynthesisRecent)
             : (countIsOne ? kFocusShapeSynthesisRecurringOne : kFocusShapeSynthesisRecurring);
  return shared_.format(text, {count, longest});
}

YouProfileSiteSwitchIntervals YouProfileEngineFindingCopy::siteSwitchIntervals(double betweenMeetingsPerHour,
                                                                               double otherPerHour) const {
  // Not-a-number rates read as no switching at all.
  const double between =
      betweenMeetingsPerHour >= kSiteSwitchRateFloor ? betweenMeetingsPerHour : kSiteSwitchRateFloor;
  YouProfileSiteSwitchIntervals intervals;
  intervals.betweenMeetings = shared_.spokenDuration(siteSwitchIntervalMs(between));
  if (otherPerHour > 0) intervals.otherFreeTime = shared_.spokenDuration(siteSwitchIntervalMs(otherPerHour));
  return intervals;
}

std::string YouProfileEngineFindingCopy::siteSwitchBullet(double betweenMeetingsPerHour,
                                                          double otherPerHour) const {
  const YouProfileSiteSwitchIntervals intervals = siteSwitchIntervals(betweenMeetingsPerHour, otherPerHour);
  if (intervals.otherFreeTime) {
    return shared_.format(kBrowserSwitchesBoth, {intervals.betweenMeetings, *intervals.otherFreeTime});
  }
  return shared_.format(kBrowserSwitchesRarely, {intervals.betweenMeetings});
}

std::optional<YouProfileEngineFindingText> YouProfileEngineFindingCopy::text(
    const YouProfileObservationFinding& finding, bool recent) const {
  YouProfileEngineFindingText words;
  if (const auto* shape = finding.as<YouProfileFocusShape>()) {
    const YouProfileCountText count = YouProfileSharedCopy::roundedCountText(shape->typicalStreamCount);
    const std::string longest = shared_.spokenDuration(shape->typicalLongestSustainedMs);
    words.claim = focusShapeClaim(recent, count.text, count.isSingular, longest);
    words.synthesis = focusShapeSynthesis(recent, count.text, count.isSingular, longest);
    words.bullets.push_back(
        {".time", shared_.format(recent ? kFocusShapeTimeRecent : kFocusShapeTimeRecurring,
                                 {shared_.spokenDuration(shape->typicalMeetingFreeMs)})});
    return words;
  }
  if (const auto* reliable = finding.as<YouProfileReliableFocus>()) {
    const std::string window =
        shared_.scheduleTexts().timeRangeText(reliable->startMinute, reliable->endMinute);
    words.claim = shared_.format(recent ? kReliableFocusClaimRecent : kReliableFocusClaimRecurring, {window});
    words.synthesis =
        shared_.format(recent ? kReliableFocusSynthesisRecent : kReliableFocusSynthesisRecurring, {window});
    words.bullets.push_back(
        {".daily", shared_.format(kReliableFocusDaily,
                                  {shared_.spokenDuration(reliable->meanDailyFocusMs),
                                   shared_.spokenDuration(reliable->alternativeMeanDailyFocusMs)})});
    return words;
  }
  if (const auto* recovery = finding.as<YouProfileMeetingRecovery>()) {
    words.claim = shared_.format(
        recent ? kRecoveryClaimRecent : kRecoveryClaimRecurring,
        {shared_.spokenDuration(recovery->meetingMeanMs), shared_.spokenDuration(recovery->ordinaryMeanMs)});
    words.synthesis = shared_.text(recent ? kRecoverySynthesisRecent : kRecoverySynthesisRecurring);
    return words;
  }
  if (const auto* placement = finding.as<YouProfileMeetingPlacement>()) {
    const std::string window =
        shared_.scheduleTexts().timeRangeText(placement->focusStartMinute, placement->focusEndMinute);
    const std::int64_t days = placement->meetingDays;
    if (recent) {
      words.claim = shared_.format(kPlacementClaimRecent, {window, days});
      words.synthesis = shared_.format(kPlacementSynthesisRecent, {window});
      return words;
    }
    words.claim = shared_.format(kPlacementClaimRecurring, {window});
    words.synthesis = shared_.format(kPlacementSynthesisRecurring, {window});
    words.bullets.push_back({".days", shared_.format(kPlacementDays, {days})});
    return words;
  }
  if (const auto* browser = finding.as<YouProfileBrowserFragmentation>()) {
    words.claim = shared_.text(recent ? kBrowserClaimRecent : kBrowserClaimRecurring);
    words.synthesis = shared_.text(recent ? kBrowserSynthesisRecent : kBrowserSynthesisRecurring);
    words.bullets.push_back({".switches", siteSwitchBullet(browser->meetingBoundedSwitchesPerHour,
                                                           browser->otherSwitchesPerHour)});
    words.bullets.push_back(
        {".dwell",
         shared_.format(kBrowserDwell, {shared_.spokenDuration(browser->meetingBoundedMedianDwellMs),
                                        shared_.spokenDuration(browser->otherMedianDwellMs)})});
    return words;
  }
  if (const auto* research = finding.as<YouProfileResearchToCreation>()) {
    words.claim = shared_.text(recent ? kResearchClaimRecent : kResearchClaimRecurring);
    words.synthesis = shared_.text(recent ? kResearchSynthesisRecent : kResearchSynthesisRecurring);
    words.bullets.push_back(
        {".sequence",
         shared_.format(kResearchSequence, {static_cast<std::int64_t>(research->forwardCount),
                                            static_cast<std::int64_t>(research->reverseCount)})});
    return words;
  }
  if (const auto* deviation = finding.as<YouProfileScheduleDeviation>()) {
    const bool before = deviation->direction == YouProfileScheduleDirection::before;
    const std::string days = shared_.pluralWeekdayName(deviation->weekday);
    words.claim = shared_.format(before ? kScheduleBeforeClaim : kScheduleAfterClaim, {days});
    words.synthesis = shared_.format(before ? kScheduleBeforeSynthesis : kScheduleAfterSynthesis, {days});
    words.bullets.push_back(
        {".occurrences", shared_.format(before ? kScheduleBeforeOccurrences : kScheduleAfterOccurrences,
                                        {static_cast<std::int64_t>(deviation->occurrenceCount), days,
                                         static_cast<std::int64_t>(deviation->weekCount)})});
    return words;
  }
  return std::nullopt;
}

std::optional<std::string> YouProfileEngineFindingCopy::fortnight(
    const YouProfileObservationFinding& finding, const YouProfileWindowMeasurement& measurement,
    int observedDays) const {
  using M = YouProfileWindowMeasurement;
  if (finding.as<YouProfileFocusShape>()) {
    const auto* measured = std::get_if<M::FocusShape>(&measurement.values);
    if (!measured) return std::nullopt;
    const YouProfileCountText count = YouProfileSharedCopy::roundedCountText(measured->streamCount);
    return shared_.format(count.isSingular ? kFortnightFocusShapeOne : kFortnightFocusShape,
                          {count.text, shared_.spokenDuration(measured->longestSustainedMs)});
  }
  if (finding.as<YouProfileReliableFocus>()) {
    const auto* measured = std::get_if<M::ReliableFocus>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kFortnightReliableFocus,
                          {shared_.spokenDuration(measured->meanDailyFocusMs),
                           shared_.spokenDuration(measured->alternativeMeanDailyFocusMs)});
  }
  if (finding.as<YouProfileMeetingRecovery>()) {
    const auto* measured = std::get_if<M::MeetingRecovery>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kFortnightRecovery, {shared_.spokenDuration(measured->meetingMeanMs),
                                               shared_.spokenDuration(measured->ordinaryMeanMs)});
  }
  if (finding.as<YouProfileMeetingPlacement>()) {
    const auto* measured = std::get_if<M::MeetingPlacement>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(
        observedDays == 1 ? kFortnightPlacementOne : kFortnightPlacement,
        {static_cast<std::int64_t>(measured->meetingDays), static_cast<std::int64_t>(observedDays)});
  }
  if (finding.as<YouProfileBrowserFragmentation>()) {
    const auto* measured = std::get_if<M::BrowserFragmentation>(&measurement.values);
    if (!measured) return std::nullopt;
    const YouProfileSiteSwitchIntervals intervals =
        siteSwitchIntervals(measured->meetingBoundedSwitchesPerHour, measured->otherSwitchesPerHour);
    if (intervals.otherFreeTime) {
      return shared_.format(kFortnightBrowserBoth, {intervals.betweenMeetings, *intervals.otherFreeTime});
    }
    return shared_.format(kFortnightBrowserRarely, {intervals.betweenMeetings});
  }
  if (finding.as<YouProfileResearchToCreation>()) {
    const auto* measured = std::get_if<M::ResearchToCreation>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kFortnightResearch, {static_cast<std::int64_t>(measured->forwardCount),
                                               static_cast<std::int64_t>(measured->reverseCount)});
  }
  if (const auto* deviation = finding.as<YouProfileScheduleDeviation>()) {
    const auto* measured = std::get_if<M::ScheduleDeviation>(&measurement.values);
    if (!measured) return std::nullopt;
    const bool before = deviation->direction == YouProfileScheduleDirection::before;
    return shared_.format(before ? kFortnightScheduleBefore : kFortnightScheduleAfter,
                          {static_cast<std::int64_t>(measured->occurrenceCount),
                           static_cast<std::int64_t>(measured->weekdayInstances),
                           shared_.pluralWeekdayName(deviation->weekday)});
  }
  return std::nullopt;
}

}  // namespace orlune
