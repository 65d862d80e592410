#include "profile/narration/you_profile_work_and_personal_narrator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/integer_text.h"
#include "model/day/day_summary_phrases.h"
#include "model/day/summary_bucket.h"
#include "profile/claims/you_profile_work_and_personal_claims.h"
#include "profile/narration/you_profile_record_line_over_days.h"

namespace orlune {
namespace {

constexpr LocalizedString personalCopy(std::string_view english, std::string_view comment) {
  return {english, english, comment};
}

constexpr const char* kPersonalDurationComment =
    "YOU work and personal: placeholder is a spoken duration a day.";
constexpr const char* kPersonalHourComment =
    "YOU work and personal: placeholders are the clock times at which an hour starts and ends.";
constexpr LocalizedString kPersonalClaim =
    personalCopy("You tend to spend about %@ a day on personal things.", kPersonalDurationComment);
constexpr LocalizedString kPersonalHourClaim =
    personalCopy("Your personal time tends to be busiest between %@ and %@.", kPersonalHourComment);
constexpr LocalizedString kPersonalVariant = personalCopy(
    "In the last two weeks, that was less true: about %@ a day was personal.", kPersonalDurationComment);
constexpr LocalizedString kPersonalHourVariant = personalCopy(
    "In the last two weeks, that was less true: it was busiest between %@ and %@.", kPersonalHourComment);
constexpr LocalizedString kPersonalEarlier =
    personalCopy("you tended to spend about %@ a day on personal things.", kPersonalDurationComment);
constexpr LocalizedString kPersonalHourEarlier =
    personalCopy("your personal time tended to be busiest between %@ and %@.", kPersonalHourComment);

constexpr LocalizedString kPersonalWeekdayNone =
    personalCopy("None of your weekday time was personal.",
                 "YOU work and personal Record line: no weekday personal time.");
constexpr LocalizedString kPersonalWeekdayLittle =
    personalCopy("Very little of your weekday time was personal.",
                 "YOU work and personal Record line: under five minutes of personal time a weekday.");
constexpr LocalizedString kPersonalWeekdayAbout =
    personalCopy("About %@ a weekday was personal.",
                 "YOU work and personal Record line: placeholder is a duration a weekday.");
constexpr LocalizedString kPersonalWeekdayOne =
    personalCopy("About %@ a weekday was personal, mostly %@.",
                 "YOU work and personal Record line: a duration a weekday and the leading category.");
constexpr LocalizedString kPersonalWeekdayTwo =
    personalCopy("About %@ a weekday was personal, mostly %@ and %@.",
                 "YOU work and personal Record line: a duration a weekday and the two leading categories.");
constexpr LocalizedString kPersonalWeekendNone =
    personalCopy("On weekends, none of your recorded time was personal.",
                 "YOU work and personal Record line: no weekend personal time.");
constexpr const char* kPersonalWeekendComment =
    "YOU work and personal Record line: how much of the weekend was personal.";
// Indexed by YouProfileShareBand.
constexpr std::array<LocalizedString, 7> kPersonalWeekendBands = {{
    personalCopy("On weekends, nearly all your time was personal.", kPersonalWeekendComment),
    personalCopy("On weekends, most of your time was personal.", kPersonalWeekendComment),
    personalCopy("On weekends, about half your time was personal.", kPersonalWeekendComment),
    personalCopy("On weekends, about a third of your time was personal.", kPersonalWeekendComment),
    personalCopy("On weekends, about a quarter of your time was personal.", kPersonalWeekendComment),
    personalCopy("On weekends, less than a quarter of your time was personal.", kPersonalWeekendComment),
    personalCopy("On weekends, very little of your time was personal.", kPersonalWeekendComment),
}};
constexpr LocalizedString kPersonalSplitSummary = personalCopy(
    "Measured on %lld recorded days. Personal time is what your marks, each site's or app's category, and "
    "words "
    "like Taxes or Jobs in a title or folder call personal, named by category only.",
    "YOU work and personal evidence: placeholder is the recorded day count.");
constexpr LocalizedString kPersonalTimeOfDayOne = personalCopy(
    "Most personal time fell %@.", "YOU work and personal Record line: placeholder is a time of day.");
constexpr LocalizedString kPersonalTimeOfDayTwo =
    personalCopy("Most personal time fell %@ and %@.",
                 "YOU work and personal Record line: two times of day, the earlier first.");
constexpr LocalizedString kPersonalTimeOfDaySpread =
    personalCopy("Personal time was spread through the day, with the most %@.",
                 "YOU work and personal Record line: placeholder is the time of day with the most.");
constexpr LocalizedString kPersonalTimeOfDaySummary =
    personalCopy("Measured on %lld recorded days with personal time, by the hour it fell in.",
                 "YOU work and personal evidence: placeholder is the day count.");

constexpr const char* kPersonalCategoryComment = "YOU the category inside a sentence about personal time.";
// Indexed by Category.
constexpr std::array<LocalizedString, kCategoryCount> kPersonalCategoryPhrases = {{
    {"you.category.development", "development", kPersonalCategoryComment},
    {"you.category.design", "design", kPersonalCategoryComment},
    {"you.category.documentation", "documentation", kPersonalCategoryComment},
    {"you.category.communication", "messages and email", kPersonalCategoryComment},
    {"you.category.projectManagement", "project management", kPersonalCategoryComment},
    {"you.category.reference", "reference", kPersonalCategoryComment},
    {"you.category.aiAssistant", "AI assistants", kPersonalCategoryComment},
    {"you.category.audio", "audio", kPersonalCategoryComment},
    {"you.category.socialMedia", "social media", kPersonalCategoryComment},
    {"you.category.news", "news", kPersonalCategoryComment},
    {"you.category.communities", "communities", kPersonalCategoryComment},
    {"you.category.shopping", "shopping", kPersonalCategoryComment},
    {"you.category.gaming", "gaming", kPersonalCategoryComment},
    {"you.category.video", "video", kPersonalCategoryComment},
    {"you.category.system", "system tools", kPersonalCategoryComment},
    {"you.category.personal", "personal errands", kPersonalCategoryComment},
    {"you.category.work", "documents", kPersonalCategoryComment},
    {"you.category.health", "health", kPersonalCategoryComment},
    {"you.category.finances", "finances", kPersonalCategoryComment},
    {"you.category.travel", "travel", kPersonalCategoryComment},
    {"you.category.meetings", "meetings", kPersonalCategoryComment},
    {"you.category.technology", "technology", kPersonalCategoryComment},
    {"you.category.sports", "sports", kPersonalCategoryComment},
    {"you.category.music", "music", kPersonalCategoryComment},
    {"you.category.entertainment", "entertainment", kPersonalCategoryComment},
    {"you.category.science", "science", kPersonalCategoryComment},
    {"you.category.arts", "arts", kPersonalCategoryComment},
    {"you.category.culture", "culture", kPersonalCategoryComment},
    {"you.category.webBrowsing", "browsing", kPersonalCategoryComment},
    {"you.category.other", "other time", kPersonalCategoryComment},
}};

std::optional<std::int64_t> personalTemplateInteger(const std::map<std::string, std::string>& values,
                                                    const std::string& name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return parsePlatformInteger(found->second);
}

bool personalHasTime(const YouProfileRecordHistory::Day& day) {
  const auto& personal = day.facts.workClassByHalfHour.personal;
  return std::any_of(personal.begin(), personal.end(), [](std::int64_t ms) { return ms > 0; });
}

}  // namespace

std::string YouProfileWorkAndPersonalNarrator::categoryPhrase(Category category) const {
  return shared_.text(kPersonalCategoryPhrases[static_cast<std::size_t>(category)]);
}

std::string YouProfileWorkAndPersonalNarrator::personalTimeClaim(std::int64_t dailyMs) const {
  return shared_.format(kPersonalClaim, {shared_.spokenDuration(dailyMs)});
}

std::string YouProfileWorkAndPersonalNarrator::personalTimeOfDayClaim(int startMinute) const {
  return shared_.format(kPersonalHourClaim, {shared_.scheduleTimeOfDayText(startMinute),
                                             shared_.scheduleTimeOfDayText(std::int64_t{startMinute} + 60)});
}

std::optional<std::string> YouProfileWorkAndPersonalNarrator::fortnightVariant(
    const YouProfileObservationFinding& finding, const YouProfileWindowMeasurement& measurement) const {
  if (finding.as<YouProfilePersonalTime>()) {
    const auto* measured = std::get_if<YouProfileWindowMeasurement::PersonalTime>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kPersonalVariant, {shared_.spokenDuration(measured->dailyMs)});
  }
  if (finding.as<YouProfilePersonalTimeOfDay>()) {
    const auto* measured = std::get_if<YouProfileWindowMeasurement::PersonalTimeOfDay>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(kPersonalHourVariant,
                          {shared_.scheduleTimeOfDayText(measured->startMinute),
                           shared_.scheduleTimeOfDayText(std::int64_t{measured->startMinute} + 60)});
  }
  return std::nullopt;
}

std::optional<std::string> YouProfileWorkAndPersonalNarrator::earlierClaim(
    std::string_view templateKey, const std::map<std::string, std::string>& values) const {
  if (templateKey == "personalTime") {
    const std::optional<std::int64_t> dailyMs = personalTemplateInteger(values, "dailyMs");
    if (!dailyMs) return std::nullopt;
    return shared_.format(kPersonalEarlier, {shared_.spokenDuration(*dailyMs)});
  }
  if (templateKey == "personalTimeOfDay") {
    const std::optional<std::int64_t> start = personalTemplateInteger(values, "startMinute");
    if (!start) return std::nullopt;
    return shared_.format(kPersonalHourEarlier, {shared_.scheduleTimeOfDayText(*start),
                                                 shared_.scheduleTimeOfDayText(*start + 60)});
  }
  return std::nullopt;
}

std::string YouProfileWorkAndPersonalNarrator::weekdayLine(
    std::int64_t dayCount, std::int64_t personalMs, const std::vector<Category>& leadingCategories) const {
  if (personalMs == 0) return shared_.text(kPersonalWeekdayNone);
  if (dayCount < 1) return shared_.text(kPersonalWeekdayLittle);
  const auto average = static_cast<std::int64_t>(
      std::llround(static_cast<double>(personalMs) / static_cast<double>(dayCount)));
  if (average < 300'000) return shared_.text(kPersonalWeekdayLittle);
  const std::string duration = shared_.spokenDuration(average);
  if (leadingCategories.empty()) return shared_.format(kPersonalWeekdayAbout, {duration});
  if (leadingCategories.size() == 1) {
    return shared_.format(kPersonalWeekdayOne, {duration, categoryPhrase(leadingCategories[0])});
  }
  return shared_.format(kPersonalWeekdayTwo, {duration, categoryPhrase(leadingCategories[0]),
                                              categoryPhrase(leadingCategories[1])});
}

std::string YouProfileWorkAndPersonalNarrator::weekendLine(std::int64_t workMs, std::int64_t personalMs,
                                                           std::int64_t unclassifiedMs) const {
  if (personalMs == 0) return shared_.text(kPersonalWeekendNone);
  return shared_.text(kPersonalWeekendBands[static_cast<std::size_t>(
      youProfileShareBandOf(personalMs, workMs + personalMs + unclassifiedMs))]);
}

std::string YouProfileWorkAndPersonalNarrator::evidenceSummary(std::int64_t dayCount) const {
  return shared_.format(kPersonalSplitSummary, {dayCount});
}

std::vector<YouProfileRecordLine> YouProfileWorkAndPersonalNarrator::splitLines(
    const YouProfileRecordDays& days, RetentionPolicy policy, const Calendar& calendar) const {
  std::vector<YouProfileRecordLine> lines;
  const YouProfileWorkAndPersonalClaims::WeekSplit split =
      YouProfileWorkAndPersonalClaims::weekSplit(days, calendar);
  std::vector<const YouProfileRecordHistory::Day*> weekdays;
  std::vector<std::string> weekdayKeys;
  std::vector<std::string> weekendKeys;
  for (const auto& day : days) {
    const std::optional<ISOWeekday> weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    if (weekday == ISOWeekday::saturday || weekday == ISOWeekday::sunday) {
      weekendKeys.push_back(day.day);
    } else {
      weekdays.push_back(&day);
      weekdayKeys.push_back(day.day);
    }
  }
  const YouProfileRecordDays weekdayDays(std::move(weekdays));
  const Localizer& localizer = shared_.localizer();
  if (split.weekdayDays >= 1) {
    if (auto line = youProfileRecordLineOverDays(
            "record.workAndPersonal.split",
            weekdayLine(split.weekdayDays, split.weekdayPersonalMs,
                        YouProfileWorkAndPersonalClaims::personalCategories(weekdayDays)),
            weekdayKeys, evidenceSummary(split.weekdayDays), policy, localizer)) {
      lines.push_back(std::move(*line));
    }
  }
  if (split.weekendDays >= 2 &&
      split.weekendWorkMs + split.weekendPersonalMs + split.weekendUnclassifiedMs >= 1) {
    if (auto line = youProfileRecordLineOverDays(
            "record.workAndPersonal.weekends",
            weekendLine(split.weekendWorkMs, split.weekendPersonalMs, split.weekendUnclassifiedMs),
            weekendKeys, evidenceSummary(split.weekendDays), policy, localizer)) {
      lines.push_back(std::move(*line));
    }
  }
  return lines;
}

std::optional<std::string> YouProfileWorkAndPersonalNarrator::timeOfDayText(
    const YouProfileRecordDays& days) const {
  const auto hours = YouProfileWorkAndPersonalClaims::personalHours(days);
  if (!hours) return std::nullopt;
  std::int64_t total = 0;
  for (const std::int64_t ms : *hours) total += ms;
  if (total < 1) return std::nullopt;
  struct PersonalBucketAmount {
    std::string_view label;
    std::size_t position = 0;
    std::int64_t amount = 0;
  };
  std::vector<PersonalBucketAmount> buckets;
  for (const auto& definition : summaryBucketDefinitions()) {
    buckets.push_back({definition.label, buckets.size(), 0});
  }
  for (int hour = 0; hour < 24; ++hour) {
    buckets[summaryBucketLabelForHour(hour).position].amount += (*hours)[static_cast<std::size_t>(hour)];
  }
  std::stable_sort(
      buckets.begin(), buckets.end(),
      [](const PersonalBucketAmount& a, const PersonalBucketAmount& b) { return a.amount > b.amount; });
  const Localizer& localizer = shared_.localizer();
  const auto adverbial = [&](const PersonalBucketAmount& bucket) {
    return summaryTimeOfDayAdverbial(bucket.label, localizer);
  };
  if (total <= 2 * buckets[0].amount) return shared_.format(kPersonalTimeOfDayOne, {adverbial(buckets[0])});
  if (total <= 2 * (buckets[0].amount + buckets[1].amount)) {
    const bool firstEarlier = buckets[0].position < buckets[1].position;
    const PersonalBucketAmount& earlier = firstEarlier ? buckets[0] : buckets[1];
    const PersonalBucketAmount& later = firstEarlier ? buckets[1] : buckets[0];
    return shared_.format(kPersonalTimeOfDayTwo, {adverbial(earlier), adverbial(later)});
  }
  return shared_.format(kPersonalTimeOfDaySpread, {adverbial(buckets[0])});
}

std::optional<YouProfileRecordLine> YouProfileWorkAndPersonalNarrator::timeOfDayLine(
    const YouProfileRecordDays& days, RetentionPolicy policy) const {
  std::vector<std::string> counted;
  for (const auto& day : days) {
    if (personalHasTime(day)) counted.push_back(day.day);
  }
  return youProfileRecordLineOverDays(
      "record.workAndPersonal.timeOfDay", timeOfDayText(days), counted,
      shared_.format(kPersonalTimeOfDaySummary, {static_cast<std::int64_t>(counted.size())}), policy,
      shared_.localizer());
}

std::vector<YouProfileRecordLine> YouProfileWorkAndPersonalNarrator::recordLines(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  const YouProfileRecordDays days = YouProfileRecordDays::active(snapshot.record);
  std::vector<YouProfileRecordLine> lines = splitLines(days, snapshot.retention, calendar);
  if (auto line = timeOfDayLine(days, snapshot.retention)) lines.push_back(std::move(*line));
  return lines;
}

}  // namespace orlune
