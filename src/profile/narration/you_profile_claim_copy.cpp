#include "profile/narration/you_profile_claim_copy.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orlune {
namespace {

// Sentences whose English text is their own key.
constexpr LocalizedString claimCopyText(std::string_view english, std::string_view comment) {
  return LocalizedString{english, english, comment};
}

constexpr LocalizedString kRecurringTimeInFocus =
    claimCopyText("You tend to spend about %@ a day in long stretches of focus.",
                  "YOU recurring time-in-focus claim: placeholder is a daily duration.");
constexpr LocalizedString kRecentTimeInFocus =
    claimCopyText("In the last two weeks, you spent about %@ a day in long stretches of focus.",
                  "YOU recent time-in-focus claim: placeholder is a daily duration.");

constexpr const char* kFocusKindClauseComment =
    "YOU focus-kind clause inside a sentence: placeholder is a kind of work.";
// Indexed by YouProfileShareBand.
constexpr std::array<LocalizedString, 7> kFocusKindClauses = {{
    claimCopyText("nearly all of your focused time went to %@", kFocusKindClauseComment),
    claimCopyText("most of your focused time went to %@", kFocusKindClauseComment),
    claimCopyText("about half of your focused time went to %@", kFocusKindClauseComment),
    claimCopyText("about a third of your focused time went to %@", kFocusKindClauseComment),
    claimCopyText("more of your focused time went to %@ than to anything else", kFocusKindClauseComment),
    claimCopyText("more of your focused time went to %@ than to anything else", kFocusKindClauseComment),
    claimCopyText("more of your focused time went to %@ than to anything else", kFocusKindClauseComment),
}};

constexpr const char* kRecurringFocusKindComment =
    "YOU recurring focus-kind claim: placeholder is a kind of work.";
constexpr std::array<LocalizedString, 7> kRecurringFocusKinds = {{
    claimCopyText("Nearly all of your focused time tends to go to %@.", kRecurringFocusKindComment),
    claimCopyText("Most of your focused time tends to go to %@.", kRecurringFocusKindComment),
    claimCopyText("About half of your focused time tends to go to %@.", kRecurringFocusKindComment),
    claimCopyText("About a third of your focused time tends to go to %@.", kRecurringFocusKindComment),
    claimCopyText("More of your focused time tends to go to %@ than to anything else.",
                  kRecurringFocusKindComment),
    claimCopyText("More of your focused time tends to go to %@ than to anything else.",
                  kRecurringFocusKindComment),
    claimCopyText("More of your focused time tends to go to %@ than to anything else.",
                  kRecurringFocusKindComment),
}};

// One key for the recent focus-kind and meeting-kind claims; the focus
// comment is the one the catalogue keeps.
constexpr LocalizedString kRecentFocusKind = claimCopyText(
    "In the last two weeks, %@.",
    "YOU recent focus-kind claim: placeholder is a clause such as \u201cmost of your focused time went to "
    "coding\u201d.");
constexpr LocalizedString kRecentMeetingKind = claimCopyText(
    "In the last two weeks, %@.",
    "YOU recent meeting-kind claim: placeholder is a clause such as \u201cmost of the meeting time on your "
    "calendar was one-on-ones\u201d.");

constexpr LocalizedString kRecurringMeetingTime =
    claimCopyText("You tend to spend about %@ a week in meetings.",
                  "YOU recurring meeting-time claim: placeholder is a weekly duration.");
constexpr LocalizedString kRecentMeetingTime =
    claimCopyText("In the last two weeks, you were in about %@ of meetings a week.",
                  "YOU recent meeting-time claim: placeholder is a weekly duration.");

constexpr std::array<LocalizedString, 3> kMeetingSizePhrases = {{
    {"you.meetingSize.oneOnOne", "one-on-ones",
     "YOU meeting size inside a sentence: meetings of two people."},
    {"you.meetingSize.small", "small group meetings",
     "YOU meeting size inside a sentence: meetings of three to five people."},
    {"you.meetingSize.large", "large group meetings",
     "YOU meeting size inside a sentence: meetings of six or more people."},
}};

constexpr const char* kMeetingKindClauseComment =
    "YOU meeting-kind clause inside a sentence: placeholder is a meeting size.";
constexpr std::array<LocalizedString, 7> kMeetingKindClauses = {{
    claimCopyText("nearly all of the meeting time on your calendar was %@", kMeetingKindClauseComment),
    claimCopyText("most of the meeting time on your calendar was %@", kMeetingKindClauseComment),
    claimCopyText("about half of the meeting time on your calendar was %@", kMeetingKindClauseComment),
    claimCopyText("more of the meeting time on your calendar was %@ than anything else",
                  kMeetingKindClauseComment),
    claimCopyText("more of the meeting time on your calendar was %@ than anything else",
                  kMeetingKindClauseComment),
    claimCopyText("more of the meeting time on your calendar was %@ than anything else",
                  kMeetingKindClauseComment),
    claimCopyText("more of the meeting time on your calendar was %@ than anything else",
                  kMeetingKindClauseComment),
}};

constexpr const char* kRecurringMeetingKindComment =
    "YOU recurring meeting-kind claim: placeholder is a meeting size.";
constexpr std::array<LocalizedString, 7> kRecurringMeetingKinds = {{
    claimCopyText("Nearly all of the meeting time on your calendar tends to be %@.",
                  kRecurringMeetingKindComment),
    claimCopyText("Most of the meeting time on your calendar tends to be %@.", kRecurringMeetingKindComment),
    claimCopyText("About half of the meeting time on your calendar tends to be %@.",
                  kRecurringMeetingKindComment),
    claimCopyText("More of the meeting time on your calendar tends to be %@ than anything else.",
                  kRecurringMeetingKindComment),
    claimCopyText("More of the meeting time on your calendar tends to be %@ than anything else.",
                  kRecurringMeetingKindComment),
    claimCopyText("More of the meeting time on your calendar tends to be %@ than anything else.",
                  kRecurringMeetingKindComment),
    claimCopyText("More of the meeting time on your calendar tends to be %@ than anything else.",
                  kRecurringMeetingKindComment),
}};

constexpr LocalizedString kBusiestDayClaim =
    claimCopyText("%@ tend to carry the most meetings.",
                  "YOU recurring busiest-meeting-day claim: placeholder is a plural weekday name.");
constexpr LocalizedString kBusiestDayBulletWithOther = claimCopyText(
    "You tend to have about %@ of meetings on %@ and about %@ on other workdays.",
    "YOU recurring busiest-meeting-day bullet: placeholders are a duration, a plural weekday name, and a "
    "duration.");
constexpr LocalizedString kBusiestDayBulletHardlyAny = claimCopyText(
    "You tend to have about %@ of meetings on %@ and hardly any on other workdays.",
    "YOU recurring busiest-meeting-day bullet: placeholders are a duration and a plural weekday name.");
constexpr std::int64_t kBusiestDayOtherFloorMs = 60'000;

constexpr LocalizedString kBusyAndClearBullet = claimCopyText(
    "About %@ of focus on a busy meeting day, and about %@ on a clear one.",
    "YOU busy-and-clear-days bullet: placeholders are the focus time on a busy meeting day and on a clear "
    "day.");
constexpr LocalizedString kBusyAndClearRecurringLess = claimCopyText(
    "On days with 2 hours of meetings or more, you tend to have less time in long stretches of focus than on "
    "days with under 30 minutes.",
    "YOU recurring busy-and-clear-days claim: less focus on busy days.");
constexpr LocalizedString kBusyAndClearRecurringMore = claimCopyText(
    "On days with 2 hours of meetings or more, you tend to have more time in long stretches of focus than on "
    "days with under 30 minutes.",
    "YOU recurring busy-and-clear-days claim: more focus on busy days.");
constexpr LocalizedString kBusyAndClearRecentLess = claimCopyText(
    "In the last two weeks, days with 2 hours of meetings or more had less time in long stretches of focus "
    "than days with under 30 minutes.",
    "YOU recent busy-and-clear-days claim: less focus on busy days.");
constexpr LocalizedString kBusyAndClearRecentMore = claimCopyText(
    "In the last two weeks, days with 2 hours of meetings or more had more time in long stretches of focus "
    "than days with under 30 minutes.",
    "YOU recent busy-and-clear-days claim: more focus on busy days.");

constexpr LocalizedString kTimeInFocusVariant = claimCopyText(
    "In the last two weeks, that was less true: you spent about %@ a day in long stretches of focus.",
    "YOU time-in-focus fortnight variant: placeholder is a daily duration.");
// One key for the focus-kind and meeting-kind variants.
constexpr LocalizedString kFocusKindVariant = claimCopyText(
    "In the last two weeks, that was less true: %@.",
    "YOU focus-kind fortnight variant: placeholder is a clause such as \u201cmost of your focused time went "
    "to coding\u201d.");
constexpr LocalizedString kMeetingKindVariant = claimCopyText(
    "In the last two weeks, that was less true: %@.",
    "YOU meeting-kind fortnight variant: placeholder is a clause such as \u201cmost of the meeting time on "
    "your calendar was one-on-ones\u201d.");
constexpr LocalizedString kMeetingTimeVariant =
    claimCopyText("In the last two weeks, that was less true: you were in about %@ of meetings a week.",
                  "YOU meeting-time fortnight variant: placeholder is a weekly duration.");
constexpr LocalizedString kBusiestDayVariant = claimCopyText(
    "In the last two weeks, that was less true: you had about %@ of meetings on %@ and about %@ on other "
    "workdays.",
    "YOU busiest-meeting-day fortnight variant: placeholders are a duration, a plural weekday name, and a "
    "duration.");
constexpr LocalizedString kBusyAndClearVariant = claimCopyText(
    "In the last two weeks, that was less true: %@",
    "YOU busy-and-clear-days fortnight variant: placeholder is the sentence with both focus amounts.");

std::size_t claimCopyBandIndex(double part) {
  return static_cast<std::size_t>(YouProfileClaimCopy::partBand(part));
}

}  // namespace

YouProfileShareBand YouProfileClaimCopy::partBand(double part) {
  const double thousandths = std::isfinite(part) ? std::round(part * 1000.0) : 0.0;
  // Far beyond the whole either way is as good as the edge.
  const double bounded = std::clamp(thousandths, -1.0e6, 1.0e6);
  return youProfileShareBandOf(static_cast<std::int64_t>(bounded), 1000);
}

YouProfileClaimSentences YouProfileClaimCopy::timeInFocus(std::int64_t dailyMs, bool recent) const {
  std::string sentence =
      shared_.format(recent ? kRecentTimeInFocus : kRecurringTimeInFocus, {shared_.spokenDuration(dailyMs)});
  return {sentence, sentence};
}

std::string YouProfileClaimCopy::focusKindClause(const std::string& kindPhrase, double part) const {
  return shared_.format(kFocusKindClauses[claimCopyBandIndex(part)], {kindPhrase});
}

std::optional<std::string> YouProfileClaimCopy::focusKind(WorkType kind, bool recent, double part) const {
  const std::optional<std::string> phrase = shared_.workKindPhrase(kind);
  if (!phrase) return std::nullopt;
  if (recent) return shared_.format(kRecentFocusKind, {focusKindClause(*phrase, part)});
  return shared_.format(kRecurringFocusKinds[claimCopyBandIndex(part)], {*phrase});
}

std::optional<std::string> YouProfileClaimCopy::focusVariant(
    const YouProfileObservationFinding& finding, const YouProfileWindowMeasurement& measurement) const {
  if (finding.as<YouProfileTimeInFocus>()) {
    const auto* measured = std::get_if<YouProfileWindowMeasurement::TimeInFocus>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kTimeInFocusVariant, {shared_.spokenDuration(measured->dailyMs)});
  }
  if (finding.as<YouProfileFocusKind>()) {
    const auto* measured = std::get_if<YouProfileWindowMeasurement::FocusKind>(&measurement.values);
    if (!measured) return std::nullopt;
    const std::optional<std::string> phrase = shared_.workKindPhrase(measured->kind);
    if (!phrase) return std::nullopt;
    return shared_.format(kFocusKindVariant, {focusKindClause(*phrase, measured->part)});
  }
  return std::nullopt;
}

std::string YouProfileClaimCopy::meetingTime(std::int64_t weeklyMs, bool recent) const {
  return shared_.format(recent ? kRecentMeetingTime : kRecurringMeetingTime,
                        {shared_.spokenDuration(weeklyMs)});
}

std::string YouProfileClaimCopy::meetingSizePhrase(YouProfileMeetingSize size) const {
  return shared_.text(kMeetingSizePhrases[static_cast<std::size_t>(size)]);
}

std::string YouProfileClaimCopy::meetingKindClause(const std::string& sizePhrase, double part) const {
  return shared_.format(kMeetingKindClauses[claimCopyBandIndex(part)], {sizePhrase});
}

std::string YouProfileClaimCopy::meetingKind(YouProfileMeetingSize size, bool recent, double part) const {
  const std::string phrase = meetingSizePhrase(size);
  if (recent) return shared_.format(kRecentMeetingKind, {meetingKindClause(phrase, part)});
  return shared_.format(kRecurringMeetingKinds[claimCopyBandIndex(part)], {phrase});
}

YouProfileClaimSentences YouProfileClaimCopy::busiestMeetingDay(ISOWeekday weekday, std::int64_t weekdayMs,
                                                                std::int64_t otherMs) const {
  const std::string days = shared_.pluralWeekdayName(weekday);
  YouProfileClaimSentences sentences;
  sentences.claim = shared_.format(kBusiestDayClaim, {days});
  if (otherMs >= kBusiestDayOtherFloorMs) {
    sentences.companion = shared_.format(kBusiestDayBulletWithOther, {shared_.spokenDuration(weekdayMs), days,
                                                                      shared_.spokenDuration(otherMs)});
  } else {
    sentences.companion =
        shared_.format(kBusiestDayBulletHardlyAny, {shared_.spokenDuration(weekdayMs), days});
  }
  return sentences;
}

std::string YouProfileClaimCopy::busyAndClearBullet(std::int64_t busyMs, std::int64_t clearMs) const {
  return shared_.format(kBusyAndClearBullet,
                        {shared_.spokenDuration(busyMs), shared_.spokenDuration(clearMs)});
}

YouProfileClaimSentences YouProfileClaimCopy::busyAndClearDays(std::int64_t busyMs, std::int64_t clearMs,
                                                               bool recent) const {
  const bool less = busyMs < clearMs;
  const LocalizedString& claim = recent ? (less ? kBusyAndClearRecentLess : kBusyAndClearRecentMore)
                                        : (less ? kBusyAndClearRecurringLess : kBusyAndClearRecurringMore);
  return {shared_.text(claim), busyAndClearBullet(busyMs, clearMs)};
}

std::optional<std::string> YouProfileClaimCopy::meetingsVariant(
    const YouProfileObservationFinding& finding, const YouProfileWindowMeasurement& measurement) const {
  using M = YouProfileWindowMeasurement;
  if (finding.as<YouProfileMeetingTime>()) {
    const auto* measured = std::get_if<M::MeetingTime>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kMeetingTimeVariant, {shared_.spokenDuration(measured->weeklyMs)});
  }
  if (finding.as<YouProfileMeetingKind>()) {
    const auto* measured = std::get_if<M::MeetingKind>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kMeetingKindVariant,
                          {meetingKindClause(meetingSizePhrase(measured->size), measured->part)});
  }
  if (const auto* busiest = finding.as<YouProfileBusiestMeetingDay>()) {
    const auto* measured = std::get_if<M::BusiestMeetingDay>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kBusiestDayVariant, {shared_.spokenDuration(measured->weekdayMs),
                                               shared_.pluralWeekdayName(busiest->weekday),
                                               shared_.spokenDuration(measured->otherMs)});
  }
  if (finding.as<YouProfileMeetingDayFocus>()) {
    const auto* measured = std::get_if<M::MeetingDayFocus>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kBusyAndClearVariant, {busyAndClearBullet(measured->busyMs, measured->clearMs)});
  }
  return std::nullopt;
}

}  // namespace orlune
