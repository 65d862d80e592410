#include "profile/narration/you_profile_shared_copy.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/integer_text.h"
#include "database/days/day_labels.h"

namespace orlune {
namespace {

constexpr LocalizedString kDurationUnderMinute{"you.duration.underMinute", "less than a minute",
                                               "YOU spoken duration inside a sentence: under one minute."};
constexpr LocalizedString kDurationOneMinute{"you.duration.oneMinute", "1 minute",
                                             "YOU spoken duration inside a sentence: one minute."};
constexpr LocalizedString kDurationMinutes{
    "you.duration.minutes", "%lld minutes",
    "YOU spoken duration inside a sentence: placeholder is a minute count."};
constexpr LocalizedString kDurationOneHour{"you.duration.oneHour", "1 hour",
                                           "YOU spoken duration inside a sentence: one hour."};
constexpr LocalizedString kDurationHours{
    "you.duration.hours", "%lld hours",
    "YOU spoken duration inside a sentence: placeholder is an hour count."};
constexpr LocalizedString kDurationHourAndHalf{"you.duration.hourAndHalf", "an hour and a half",
                                               "YOU spoken duration inside a sentence: ninety minutes."};
constexpr LocalizedString kDurationHoursAndHalf{"you.duration.hoursAndHalf", "%lld and a half hours",
                                                "YOU spoken duration inside a sentence: placeholder is the "
                                                "whole hour count, e.g. \u201c2 and a half hours\u201d."};
constexpr LocalizedString kDurationOneHourMinutes{"you.duration.oneHourMinutes", "1 hour and %lld minutes",
                                                  "YOU spoken duration inside a sentence: one hour and a "
                                                  "quarter or three quarters; placeholder is 15 or 45."};
constexpr LocalizedString kDurationHoursMinutes{
    "you.duration.hoursMinutes", "%lld hours and %lld minutes",
    "YOU spoken duration inside a sentence: first placeholder is the hour count; second is 15 or 45."};

constexpr const char* kPluralWeekdayComment = "YOU plural weekday name in a complete sentence.";
constexpr std::array<LocalizedString, 7> kPluralWeekdayNames = {{
    {"Mondays", "Mondays", kPluralWeekdayComment},
    {"Tuesdays", "Tuesdays", kPluralWeekdayComment},
    {"Wednesdays", "Wednesdays", kPluralWeekdayComment},
    {"Thursdays", "Thursdays", kPluralWeekdayComment},
    {"Fridays", "Fridays", kPluralWeekdayComment},
    {"Saturdays", "Saturdays", kPluralWeekdayComment},
    {"Sundays", "Sundays", kPluralWeekdayComment},
}};

constexpr const char* kWorkKindComment = "YOU kind of work inside a sentence.";
// Indexed by WorkType; meeting and unclassified have no phrase.
constexpr std::array<std::optional<LocalizedString>, 11> kWorkKindPhrases = {{
    std::nullopt,
    LocalizedString{"you.workKind.coding", "coding", kWorkKindComment},
    LocalizedString{"you.workKind.designing", "designing", kWorkKindComment},
    LocalizedString{"you.workKind.planning", "planning", kWorkKindComment},
    LocalizedString{"you.workKind.chatting", "messaging",
                    "YOU kind of work inside a sentence: chat and messages."},
    LocalizedString{"you.workKind.searching", "searching", kWorkKindComment},
    LocalizedString{"you.workKind.writing", "writing", kWorkKindComment},
    LocalizedString{"you.workKind.reading", "reading", kWorkKindComment},
    LocalizedString{"you.workKind.watching", "watching", kWorkKindComment},
    LocalizedString{"you.workKind.listening", "listening", kWorkKindComment},
    std::nullopt,
}};

// Indexed by YouProfileShareBand.
constexpr std::array<LocalizedString, 7> kCoverageLines = {{
    {"Nearly all of your scheduled time was recorded.", "Nearly all of your scheduled time was recorded.",
     "YOU coverage line: at least 95 in 100 parts of scheduled time recorded."},
    {"Most of your scheduled time was recorded.", "Most of your scheduled time was recorded.",
     "YOU coverage line: well over half of scheduled time recorded."},
    {"About half of your scheduled time was recorded.", "About half of your scheduled time was recorded.",
     "YOU coverage line: about half of scheduled time recorded."},
    {"About a third of your scheduled time was recorded.",
     "About a third of your scheduled time was recorded.",
     "YOU coverage line: about a third of scheduled time recorded."},
    {"About a quarter of your scheduled time was recorded.",
     "About a quarter of your scheduled time was recorded.",
     "YOU coverage line: about a quarter of scheduled time recorded."},
    {"Less than a quarter of your scheduled time was recorded.",
     "Less than a quarter of your scheduled time was recorded.",
     "YOU coverage line: between a tenth and a fifth of scheduled time recorded."},
    {"A little of your scheduled time was recorded.", "A little of your scheduled time was recorded.",
     "YOU coverage line: under a tenth of scheduled time recorded."},
}};

constexpr LocalizedString kCalendarTitlesJoin{"you.calendarTitles.join", "%@, %@",
                                              "YOU list of Calendar event titles covering an unrecorded "
                                              "stretch: first placeholder is the first title; second "
                                              "is the next title."};

constexpr std::array<std::string_view, 12> kSharedCopyShortMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Halves away from zero.
std::int64_t sharedCopyRounded(double value) { return static_cast<std::int64_t>(std::llround(value)); }

// The pieces of a key split at "-", empty pieces dropped, each read as a
// base-10 integer; pieces that do not read are dropped.
std::vector<std::int64_t> sharedCopyKeyIntegers(std::string_view key) {
  std::vector<std::int64_t> integers;
  std::size_t start = 0;
  while (start <= key.size()) {
    const std::size_t dash = key.find('-', start);
    const std::string_view piece =
        key.substr(start, dash == std::string_view::npos ? key.npos : dash - start);
    if (!piece.empty()) {
      if (std::optional<std::int64_t> value = parsePlatformInteger(piece)) integers.push_back(*value);
    }
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  return integers;
}

}  // namespace

YouProfileSharedCopy::YouProfileSharedCopy(Localizer localizer, std::string displayLocale)
    : localizer_(localizer),
      scheduleTexts_(std::make_unique<WorkingScheduleTexts>(localizer, std::move(displayLocale))) {}

YouProfileSharedCopy::~YouProfileSharedCopy() = default;

std::string YouProfileSharedCopy::spokenDuration(std::int64_t ms) const {
  const std::int64_t minutes =
      sharedCopyRounded(static_cast<double>(std::max<std::int64_t>(ms, 0)) / 60000.0);
  if (minutes < 1) return text(kDurationUnderMinute);
  if (minutes == 1) return text(kDurationOneMinute);
  if (minutes < 15) return format(kDurationMinutes, {minutes});
  if (minutes < 60) {
    const std::int64_t rounded =
        std::max<std::int64_t>(sharedCopyRounded(static_cast<double>(minutes) / 5.0) * 5, 15);
    if (rounded >= 60) return text(kDurationOneHour);
    return format(kDurationMinutes, {rounded});
  }
  if (minutes < 600) return spokenQuarterHours(sharedCopyRounded(static_cast<double>(minutes) / 15.0));
  return spokenQuarterHours(sharedCopyRounded(static_cast<double>(minutes) / 60.0) * 4);
}

std::string YouProfileSharedCopy::spokenQuarterHours(std::int64_t quarters) const {
  const std::int64_t hours = quarters / 4;
  const std::int64_t rest = quarters % 4;
  if (rest == 0) return hours == 1 ? text(kDurationOneHour) : format(kDurationHours, {hours});
  if (rest == 2) return hours == 1 ? text(kDurationHourAndHalf) : format(kDurationHoursAndHalf, {hours});
  const std::int64_t restMinutes = rest * 15;
  if (hours == 1) return format(kDurationOneHourMinutes, {restMinutes});
  return format(kDurationHoursMinutes, {hours, restMinutes});
}

YouProfileCountText YouProfileSharedCopy::roundedCountText(double value) {
  const std::int64_t rounded = sharedCopyRounded(value);
  return {std::to_string(std::max<std::int64_t>(rounded, 1)), rounded < 2};
}

std::string YouProfileSharedCopy::pluralWeekdayName(ISOWeekday weekday) const {
  return text(kPluralWeekdayNames[static_cast<std::size_t>(weekday) - 1]);
}

std::string YouProfileSharedCopy::scheduleTimeOfDayText(std::int64_t minutes) const {
  std::int64_t rounded = sharedCopyRounded(static_cast<double>(minutes) / 5.0) * 5;
  rounded = std::clamp<std::int64_t>(rounded, 0, 1440);
  if (rounded == 1440) rounded = 0;
  return scheduleTexts_->timeText(static_cast<int>(rounded));
}

std::optional<std::string> YouProfileSharedCopy::workKindPhrase(WorkType kind) const {
  const std::optional<LocalizedString>& phrase = kWorkKindPhrases[static_cast<std::size_t>(kind)];
  if (!phrase) return std::nullopt;
  return text(*phrase);
}

std::string YouProfileSharedCopy::coverageLine(std::int64_t recordedMs, std::int64_t scheduledMs) const {
  return text(kCoverageLines[static_cast<std::size_t>(youProfileShareBandOf(recordedMs, scheduledMs))]);
}

std::optional<YouProfileDayKeyParts> YouProfileSharedCopy::dayKeyParts(std::string_view dayKey) {
  const std::vector<std::int64_t> integers = sharedCopyKeyIntegers(dayKey);
  if (integers.size() != 3) return std::nullopt;
  YouProfileDayKeyParts parts;
  parts.year = static_cast<int>(integers[0]);
  parts.month = static_cast<int>(integers[1]);
  parts.day = static_cast<int>(integers[2]);
  if (integers[1] >= 1 && integers[1] <= 12) {
    parts.shortMonth = std::string(kSharedCopyShortMonths[static_cast<std::size_t>(integers[1] - 1)]);
  } else {
    parts.shortMonth = shortMonthName(dayKey);
  }
  // Values beyond int keep their written form.
  if (integers[0] != parts.year || integers[2] != parts.day) return std::nullopt;
  return parts;
}

std::string YouProfileSharedCopy::youDayLabel(std::string_view dayKey) {
  const std::optional<YouProfileDayKeyParts> parts = dayKeyParts(dayKey);
  if (!parts) return std::string(dayKey);
  return parts->shortMonth + " " + std::to_string(parts->day) + ", " + std::to_string(parts->year);
}

std::string YouProfileSharedCopy::dayRangeLabel(std::string_view first, std::string_view last) {
  const std::optional<YouProfileDayKeyParts> a = dayKeyParts(first);
  const std::optional<YouProfileDayKeyParts> b = dayKeyParts(last);
  if (!a || !b) return std::string(first) + "\u2013" + std::string(last);
  if (a->year != b->year) return youDayLabel(first) + "\u2013" + youDayLabel(last);
  if (a->month == b->month) {
    return a->shortMonth + " " + std::to_string(a->day) + "\u2013" + std::to_string(b->day);
  }
  return a->shortMonth + " " + std::to_string(a->day) + "\u2013" + b->shortMonth + " " +
         std::to_string(b->day);
}

std::string YouProfileSharedCopy::calendarTitlesText(const std::vector<std::string>& titles) const {
  if (titles.empty()) return {};
  if (titles.size() == 1) return titles.front();
  std::string rest;
  for (std::size_t index = 1; index < titles.size(); ++index) {
    if (index > 1) rest += ", ";
    rest += titles[index];
  }
  return format(kCalendarTitlesJoin, {titles.front(), rest});
}

}  // namespace orlune
