#include "profile/narration/you_profile_earlier_claim_text.h"

#include <array>
#include <limits>

#include "base/integer_text.h"
#include "database/days/duration_labels.h"
#include "profile/narration/you_profile_claim_copy.h"
#include "profile/narration/you_profile_earlier_claim_chapters.h"
#include "profile/narration/you_profile_marked_text.h"
#include "profile/narration/you_profile_weekly_change_copy.h"

namespace orlune {
namespace {

// Sentences whose English text is their own key.
constexpr LocalizedString earlierClaimText(std::string_view english, std::string_view comment) {
  return LocalizedString{english, english, comment};
}

constexpr LocalizedString kEarlierFromTo = earlierClaimText(
    "From %@ to %@: %@",
    "YOU earlier claim: placeholders are the first and last day it held, and the claim in past tense.");
constexpr LocalizedString kEarlierUntil = earlierClaimText(
    "Until %@: %@", "YOU earlier claim: placeholders are the last day it held, and the claim in past tense.");

constexpr LocalizedString kEarlierFocusShapeOne = earlierClaimText(
    "your workdays tended to stay on one piece of work, and your longest focused stretch ran about %@.",
    "YOU earlier focus-shape claim: placeholder is a duration.");
constexpr LocalizedString kEarlierFocusShapeMany = earlierClaimText(
    "your workdays tended to move across about %@ pieces of work, and your longest focused stretch ran about "
    "%@.",
    "YOU earlier focus-shape claim: placeholders are a number of pieces of work and a duration.");
constexpr LocalizedString kEarlierReliableFocus =
    earlierClaimText("your most dependable focus tended to come between %@.",
                     "YOU earlier focus-window claim: placeholder is a local time range.");
constexpr LocalizedString kEarlierMeetingRecovery = earlierClaimText(
    "after a meeting, you tended to take about %@ to get back into focused work, against about %@ after an "
    "ordinary break.",
    "YOU earlier meeting-recovery claim: placeholders are the time back after a meeting and after an "
    "ordinary "
    "break.");
constexpr LocalizedString kEarlierMeetingPlacement =
    earlierClaimText("meetings tended to land inside your %@ focus time.",
                     "YOU earlier meeting-placement claim: placeholder is a local time range.");
constexpr LocalizedString kEarlierBrowserFragmentation = earlierClaimText(
    "between meetings, you tended to switch sites more often and stay on each one for less time.",
    "YOU earlier browser-fragmentation claim.");
constexpr LocalizedString kEarlierResearchToCreation = earlierClaimText(
    "you tended to go from reading or research into making things, more often than the other way round.",
    "YOU earlier research-to-creation claim.");
constexpr LocalizedString kEarlierScheduleAfter =
    earlierClaimText("you tended to work later than your normal hours on %@.",
                     "YOU earlier schedule claim: placeholder is a plural weekday name.");
constexpr LocalizedString kEarlierScheduleBefore =
    earlierClaimText("you tended to start earlier than your normal hours on %@.",
                     "YOU earlier schedule claim: placeholder is a plural weekday name.");

constexpr const char* kEarlierChangeDurationComment =
    "YOU earlier weekly change: placeholders are the later daily duration, the earlier daily duration, and "
    "when the later period began.";
// Indexed by YouProfileChangeMetric.
constexpr std::array<LocalizedString, 5> kEarlierWeeklyChanges = {{
    earlierClaimText("you were active about %@ a day, against about %@ before %@.",
                     kEarlierChangeDurationComment),
    earlierClaimText(
        "your days started around %@, against around %@ before %@.",
        "YOU earlier weekly change: placeholders are the later start time, the earlier start time, "
        "and when the later period began."),
    earlierClaimText("you spent about %@ a day in long stretches of focus, against about %@ before %@.",
                     kEarlierChangeDurationComment),
    earlierClaimText("you spent about %@ a day in meetings, against about %@ before %@.",
                     kEarlierChangeDurationComment),
    earlierClaimText("about %@ a day was personal time, against about %@ before %@.",
                     kEarlierChangeDurationComment),
}};

constexpr const char* kEarlierMeetingFreeComment =
    "YOU earlier weekly-change claim: placeholders are the earlier weekly duration, earlier period, later "
    "weekly "
    "duration, and later period.";
constexpr LocalizedString kEarlierMeetingFreeTime =
    earlierClaimText("your time free of meetings went from about %@ a week during %@ to about %@ during %@.",
                     kEarlierMeetingFreeComment);
constexpr LocalizedString kEarlierActiveMeetingFreeTime = earlierClaimText(
    "the time you spent active outside meetings went from about %@ a week during %@ to about %@ during %@.",
    kEarlierMeetingFreeComment);

constexpr LocalizedString kEarlierTimeInFocus =
    earlierClaimText("you tended to spend about %@ a day in long stretches of focus.",
                     "YOU earlier time-in-focus claim: placeholder is a daily duration.");
constexpr LocalizedString kEarlierFocusKind =
    earlierClaimText("more of your focused time tended to go to %@ than to anything else.",
                     "YOU earlier focus-kind claim: placeholder is a kind of work.");

constexpr LocalizedString kEarlierMeetingTime =
    earlierClaimText("you tended to spend about %@ a week in meetings.",
                     "YOU earlier meeting-time claim: placeholder is a weekly duration.");
constexpr LocalizedString kEarlierMeetingKind =
    earlierClaimText("more of the meeting time on your calendar tended to be %@ than anything else.",
                     "YOU earlier meeting-kind claim: placeholder is a meeting size.");
constexpr LocalizedString kEarlierBusiestDay =
    earlierClaimText("%@ tended to carry the most meetings.",
                     "YOU earlier busiest-meeting-day claim: placeholder is a plural weekday name.");
constexpr LocalizedString kEarlierDayFocusMore = earlierClaimText(
    "days with 2 hours of meetings or more tended to have more focus than days with under 30 minutes.",
    "YOU earlier busy-and-clear-days claim: more focus on busy days.");
constexpr LocalizedString kEarlierDayFocusLess = earlierClaimText(
    "days with 2 hours of meetings or more tended to have less focus than days with under 30 minutes.",
    "YOU earlier busy-and-clear-days claim: less focus on busy days.");

constexpr std::string_view kEarlierWeeklyChangePrefix = "weeklyChange.";

std::optional<std::string> earlierClaimTextValue(const YouProfileEarlierClaimText::Values& values,
                                                 const std::string& name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

// A stored minute of the day: an integer that fits an int.
std::optional<int> earlierClaimMinute(const YouProfileEarlierClaimText::Values& values,
                                      const std::string& name) {
  const std::optional<std::int64_t> value = YouProfileEarlierClaimText::integerValue(values, name);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::optional<ISOWeekday> earlierClaimWeekday(const YouProfileEarlierClaimText::Values& values) {
  const std::optional<std::int64_t> number = YouProfileEarlierClaimText::integerValue(values, "weekday");
  if (!number) return std::nullopt;
  return isoWeekdayFromNumber(*number);
}

}  // namespace

std::optional<std::int64_t> YouProfileEarlierClaimText::integerValue(const Values& values,
                                                                     const std::string& name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return parsePlatformInteger(found->second);
}

std::optional<YouProfileEarlierClaimCopy> YouProfileEarlierClaimText::make(
    const YouProfileClaimHistoryRow& row, const std::optional<std::string>& earliestEvidenceDay) const {
  std::optional<std::string> past = sentence(row.claimTemplate.key, row.claimTemplate.values);
  if (!past) return std::nullopt;
  const std::string until = YouProfileSharedCopy::youDayLabel(row.heldThrough);
  YouProfileEarlierClaimCopy copy;
  if (earliestEvidenceDay && *earliestEvidenceDay < row.heldSince) {
    copy.text =
        shared_.format(kEarlierFromTo, {YouProfileSharedCopy::youDayLabel(row.heldSince), until, *past});
  } else {
    copy.text = shared_.format(kEarlierUntil, {until, *past});
  }
  copy.id = row.claimID + ".v" + std::to_string(row.familyVersion);
  copy.marks = youProfileEarlierChapterMarks(row.claimTemplate.key, row.claimTemplate.values, shared_);
  return copy;
}

std::optional<std::string> YouProfileEarlierClaimText::sentence(std::string_view key,
                                                                const Values& values) const {
  if (std::optional<std::optional<std::string>> engine = engineSentence(key, values)) return *engine;
  if (key.starts_with(kEarlierWeeklyChangePrefix)) return weeklyChangeSentence(key, values);
  return youProfileEarlierChapterSentence(key, values, shared_);
}

std::optional<std::optional<std::string>> YouProfileEarlierClaimText::engineSentence(
    std::string_view key, const Values& values) const {
  using Sentence = std::optional<std::string>;
  if (key == "focusShape") {
    const std::optional<std::int64_t> tenths = integerValue(values, "streamTenths");
    const std::optional<std::int64_t> longest = integerValue(values, "longestMs");
    if (!tenths || !longest) return Sentence{};
    const YouProfileCountText count =
        YouProfileSharedCopy::roundedCountText(static_cast<double>(*tenths) / 10.0);
    const std::string longestText = compactDuration(*longest, shared_.localizer());
    if (count.isSingular) return Sentence{shared_.format(kEarlierFocusShapeOne, {longestText})};
    return Sentence{shared_.format(kEarlierFocusShapeMany, {count.text, longestText})};
  }
  if (key == "reliableFocus" || key == "meetingPlacement") {
    const std::optional<int> start = earlierClaimMinute(values, "startMinute");
    const std::optional<int> end = earlierClaimMinute(values, "endMinute");
    if (!start || !end) return Sentence{};
    const std::string range = shared_.scheduleTexts().timeRangeText(*start, *end);
    return Sentence{
        shared_.format(key == "reliableFocus" ? kEarlierReliableFocus : kEarlierMeetingPlacement, {range})};
  }
  if (key == "meetingRecovery") {
    const std::optional<std::int64_t> meeting = integerValue(values, "meetingMs");
    const std::optional<std::int64_t> ordinary = integerValue(values, "ordinaryMs");
    if (!meeting || !ordinary) return Sentence{};
    return Sentence{shared_.format(
        kEarlierMeetingRecovery,
        {compactDuration(*meeting, shared_.localizer()), compactDuration(*ordinary, shared_.localizer())})};
  }
  if (key == "browserFragmentation") return Sentence{shared_.text(kEarlierBrowserFragmentation)};
  if (key == "researchToCreation") return Sentence{shared_.text(kEarlierResearchToCreation)};
  if (key == "scheduleDeviation.after" || key == "scheduleDeviation.before") {
    const std::optional<ISOWeekday> weekday = earlierClaimWeekday(values);
    if (!weekday) return Sentence{};
    return Sentence{
        shared_.format(key == "scheduleDeviation.after" ? kEarlierScheduleAfter : kEarlierScheduleBefore,
                       {shared_.pluralWeekdayName(*weekday)})};
  }
  return std::nullopt;
}

std::optional<std::string> YouProfileEarlierClaimText::weeklyChangeSentence(std::string_view key,
                                                                            const Values& values) const {
  const std::optional<YouProfileChangeMetric> metric =
      youProfileChangeMetricFromText(key.substr(kEarlierWeeklyChangePrefix.size()));
  const std::optional<std::int64_t> earlierMs = integerValue(values, "earlierMs");
  const std::optional<std::int64_t> laterMs = integerValue(values, "laterMs");
  const std::optional<std::string> laterStart = earlierClaimTextValue(values, "laterStart");
  if (metric && earlierMs && laterMs && laterStart) {
    return earlierWeeklyChange(*metric, *earlierMs, *laterMs, *laterStart);
  }
  return meetingFreeTimeSentence(key, values);
}

std::string YouProfileEarlierClaimText::earlierWeeklyChange(YouProfileChangeMetric metric,
                                                            std::int64_t earlierMs, std::int64_t laterMs,
                                                            std::string_view laterStart) const {
  const YouProfileWeeklyChangeCopy weekly(shared_);
  const auto amount = [&](std::int64_t ms) {
    if (metric == YouProfileChangeMetric::startTime) return shared_.scheduleTimeOfDayText(ms / 60000);
    return shared_.spokenDuration(ms);
  };
  return shared_.format(kEarlierWeeklyChanges[static_cast<std::size_t>(metric)],
                        {amount(laterMs), amount(earlierMs), weekly.whenPhrase(laterStart)});
}

std::optional<std::string> YouProfileEarlierClaimText::meetingFreeTimeSentence(std::string_view key,
                                                                               const Values& values) const {
  const LocalizedString* text = nullptr;
  if (key == "weeklyChange.meetingFreeTime") text = &kEarlierMeetingFreeTime;
  if (key == "weeklyChange.activeMeetingFreeTime") text = &kEarlierActiveMeetingFreeTime;
  if (!text) return std::nullopt;
  const std::optional<std::int64_t> earlierMs = integerValue(values, "earlierMs");
  const std::optional<std::int64_t> laterMs = integerValue(values, "laterMs");
  const std::optional<std::string> earlierStart = earlierClaimTextValue(values, "earlierStart");
  const std::optional<std::string> earlierEnd = earlierClaimTextValue(values, "earlierEnd");
  const std::optional<std::string> laterStart = earlierClaimTextValue(values, "laterStart");
  const std::optional<std::string> laterEnd = earlierClaimTextValue(values, "laterEnd");
  if (!earlierMs || !laterMs || !earlierStart || !earlierEnd || !laterStart || !laterEnd) return std::nullopt;
  return shared_.format(*text, {compactDuration(*earlierMs, shared_.localizer()),
                                YouProfileSharedCopy::dayRangeLabel(*earlierStart, *earlierEnd),
                                compactDuration(*laterMs, shared_.localizer()),
                                YouProfileSharedCopy::dayRangeLabel(*laterStart, *laterEnd)});
}

std::optional<std::string> YouProfileEarlierClaimText::focusSentence(std::string_view key,
                                                                     const Values& values) const {
  if (key == "timeInFocus") {
    const std::optional<std::int64_t> daily = integerValue(values, "dailyMs");
    if (!daily) return std::nullopt;
    return shared_.format(kEarlierTimeInFocus, {shared_.spokenDuration(*daily)});
  }
  if (key == "focusKind") {
    const std::optional<std::string> raw = earlierClaimTextValue(values, "kind");
    if (!raw) return std::nullopt;
    const std::optional<WorkType> kind = workTypeFromRawValue(*raw);
    if (!kind) return std::nullopt;
    const std::optional<std::string> phrase = shared_.workKindPhrase(*kind);
    if (!phrase) return std::nullopt;
    return shared_.format(kEarlierFocusKind, {*phrase});
  }
  return std::nullopt;
}

std::optional<std::string> YouProfileEarlierClaimText::meetingsSentence(std::string_view key,
                                                                        const Values& values) const {
  if (key == "meetingTime") {
    const std::optional<std::int64_t> weekly = integerValue(values, "weeklyMs");
    if (!weekly) return std::nullopt;
    return shared_.format(kEarlierMeetingTime, {shared_.spokenDuration(*weekly)});
  }
  if (key == "meetingKind") {
    const std::optional<std::string> raw = earlierClaimTextValue(values, "size");
    if (!raw) return std::nullopt;
    const std::optional<YouProfileMeetingSize> size = youProfileMeetingSizeFromRawValue(*raw);
    if (!size) return std::nullopt;
    return shared_.format(kEarlierMeetingKind, {YouProfileClaimCopy(shared_).meetingSizePhrase(*size)});
  }
  if (key == "busiestMeetingDay") {
    const std::optional<ISOWeekday> weekday = earlierClaimWeekday(values);
    if (!weekday) return std::nullopt;
    return shared_.format(kEarlierBusiestDay, {shared_.pluralWeekdayName(*weekday)});
  }
  if (key == "meetingDayFocus") {
    const std::optional<std::int64_t> busy = integerValue(values, "busyMs");
    const std::optional<std::int64_t> clear = integerValue(values, "clearMs");
    if (!busy || !clear) return std::nullopt;
    return shared_.text(*busy >= *clear ? kEarlierDayFocusMore : kEarlierDayFocusLess);
  }
  return std::nullopt;
}

}  // namespace orlune
