#include "profile/narration/you_profile_record_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "profile/narration/you_profile_record_line_evidence.h"
#include "profile/narration/you_profile_weekly_change_copy.h"

namespace orlune {
namespace {

// Sentences whose English text is their own key.
constexpr LocalizedString recordLinesText(std::string_view english, std::string_view comment) {
  return LocalizedString{english, english, comment};
}

constexpr std::size_t kRecordLinesMinimumDays = 5;
constexpr std::size_t kRecordLinesMinimumStretches = 5;
constexpr std::int64_t kRecordLinesLowestRangeMinutes = 15;
constexpr std::int64_t kRecordLinesFocusKindFloorMs = 3'600'000;
// The least number of recorded days a week needs to count for a tool change.
constexpr std::int64_t kRecordLinesChangeWeekDays = 3;

constexpr LocalizedString kRecordTimeInFocus =
    recordLinesText("About %@ a day were long stretches of focus.",
                    "YOU Record line, Focus: placeholder is a spoken daily duration.");
constexpr LocalizedString kRecordTimeInFocusSummary = recordLinesText(
    "Measured on %lld recorded days. A long stretch of focus is at least 15 minutes of work with no break "
    "over 3 "
    "minutes and no meeting.",
    "YOU evidence summary for the time-in-focus Record line: placeholder is a day count.");
constexpr LocalizedString kRecordRangeMinutes{
    "you.focus.lengthRange.minutes", "%lld to %lld minutes",
    "YOU range of stretch lengths inside a sentence: placeholders are minute counts."};
constexpr LocalizedString kRecordRangeSpoken{
    "you.focus.lengthRange.spoken", "from %@ to %@",
    "YOU range of stretch lengths inside a sentence: placeholders are spoken durations."};
constexpr LocalizedString kRecordStretchLength = recordLinesText(
    "Most long stretches of focus ran %@.",
    "YOU Record line, Focus: placeholder is a length range such as \u201c20 to 45 minutes\u201d.");
constexpr LocalizedString kRecordStretchLengthSummary = recordLinesText(
    "Measured over %lld long stretches of focus on %lld recorded days. Two thirds of them fell in this "
    "range.",
    "YOU evidence summary for the stretch-length Record line: placeholders are a stretch count and a day "
    "count.");

constexpr const char* kRecordFocusKindComment =
    "YOU Record line, Focus: placeholder is a kind of work, e.g. \u201ccoding\u201d.";
// Indexed by YouProfileShareBand.
constexpr std::array<LocalizedString, 7> kRecordFocusKinds = {{
    recordLinesText("Nearly all of your focused time was %@.", kRecordFocusKindComment),
    recordLinesText("Most of your focused time was %@.", kRecordFocusKindComment),
    recordLinesText("About half of your focused time was %@.", kRecordFocusKindComment),
    recordLinesText("About a third of your focused time was %@.", kRecordFocusKindComment),
    recordLinesText("More of your focused time went to %@ than to anything else.", kRecordFocusKindComment),
    recordLinesText("More of your focused time went to %@ than to anything else.", kRecordFocusKindComment),
    recordLinesText("More of your focused time went to %@ than to anything else.", kRecordFocusKindComment),
}};
constexpr LocalizedString kRecordFocusKindSummary =
    recordLinesText("Measured on %lld recorded days, over the time spent in long stretches of focus.",
                    "YOU evidence summary for the focus-kind Record line: placeholder is a day count.");

constexpr LocalizedString kRecordArrived =
    recordLinesText("%@ arrived in %@ and has taken about %@ a week since.",
                    "YOU what is changing record line: placeholders are a tool or stream name, roughly when "
                    "it arrived, and its "
                    "weekly time since.");
constexpr LocalizedString kRecordFaded =
    recordLinesText("%@ faded in %@; before that it took about %@ a week.",
                    "YOU what is changing record line: placeholders are a tool or stream name, roughly when "
                    "it faded, and its "
                    "weekly time before.");
constexpr LocalizedString kRecordArrivedSummary = recordLinesText(
    "Measured over %lld weeks with at least %lld recorded days each. It went from under half an hour a week "
    "to at "
    "least 2 hours a week, and has stayed there.",
    "YOU evidence summary for a tool or stream that arrived: placeholders are a week count and a day count.");
constexpr LocalizedString kRecordFadedSummary = recordLinesText(
    "Measured over %lld weeks with at least %lld recorded days each. It went from at least 2 hours a week to "
    "under "
    "half an hour a week, and has stayed there.",
    "YOU evidence summary for a tool or stream that faded: placeholders are a week count and a day count.");

struct RecordLinesFocusDays {
  std::vector<std::string> keys;
  std::vector<std::int64_t> stretches;
};

RecordLinesFocusDays recordLinesFocusDays(const YouProfileRecordHistory& history) {
  RecordLinesFocusDays focus;
  const YouProfileRecordDays days = YouProfileRecordDays::active(history);
  focus.keys = days.keys();
  for (const YouProfileRecordHistory::Day& day : days) {
    focus.stretches.insert(focus.stretches.end(), day.facts.longStretchesMs.begin(),
                           day.facts.longStretchesMs.end());
  }
  return focus;
}

// Five-minute steps of a length, halves away from zero.
std::int64_t recordLinesFiveMinuteMark(std::int64_t ms) {
  return static_cast<std::int64_t>(std::llround(static_cast<double>(ms) / 60000.0 / 5.0)) * 5;
}

// Sums that cannot overflow: a day's stored values are far below this.
std::int64_t recordLinesAdded(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

}  // namespace

std::vector<YouProfileRecordLine> YouProfileRecordLines::focus(
    const YouProfileSourceSnapshot& snapshot) const {
  std::vector<YouProfileRecordLine> lines;
  for (std::optional<YouProfileRecordLine> line :
       {timeInFocus(snapshot.record, snapshot.retention), stretchLength(snapshot.record, snapshot.retention),
        focusKind(snapshot.record, snapshot.retention)}) {
    if (line) lines.push_back(std::move(*line));
  }
  return lines;
}

std::optional<YouProfileRecordLine> YouProfileRecordLines::timeInFocus(const YouProfileRecordHistory& history,
                                                                       RetentionPolicy policy) const {
  const RecordLinesFocusDays focus = recordLinesFocusDays(history);
  if (focus.keys.size() < kRecordLinesMinimumDays || focus.stretches.empty()) return std::nullopt;
  std::int64_t total = 0;
  for (std::int64_t ms : focus.stretches) total = recordLinesAdded(total, ms);
  const std::int64_t daily = total / static_cast<std::int64_t>(focus.keys.size());
  std::optional<YouProfileEvidenceCopy> evidence = youProfileRecordLineEvidence(
      focus.keys, policy,
      shared_.format(kRecordTimeInFocusSummary, {static_cast<std::int64_t>(focus.keys.size())}),
      shared_.localizer());
  return YouProfileRecordLine{"record.focus.timeInFocus",
                              shared_.format(kRecordTimeInFocus, {shared_.spokenDuration(daily)}),
                              std::move(evidence),
                              {}};
}

std::optional<std::string> YouProfileRecordLines::stretchLengthRange(
    std::vector<std::int64_t> stretchesMs) const {
  if (stretchesMs.size() < kRecordLinesMinimumStretches) return std::nullopt;
  std::sort(stretchesMs.begin(), stretchesMs.end());
  const std::size_t count = stretchesMs.size();
  const std::size_t cut = count / 6;
  const std::int64_t lo =
      std::max(recordLinesFiveMinuteMark(stretchesMs[cut]), kRecordLinesLowestRangeMinutes);
  const std::int64_t hi = recordLinesFiveMinuteMark(stretchesMs[count - 1 - cut]);
  if (hi < kRecordLinesLowestRangeMinutes || hi <= lo) return std::nullopt;
  if (hi <= 59) return shared_.format(kRecordRangeMinutes, {lo, hi});
  return shared_.format(kRecordRangeSpoken,
                        {shared_.spokenDuration(lo * 60000), shared_.spokenDuration(hi * 60000)});
}

std::optional<YouProfileRecordLine> YouProfileRecordLines::stretchLength(
    const YouProfileRecordHistory& history, RetentionPolicy policy) const {
  const RecordLinesFocusDays focus = recordLinesFocusDays(history);
  if (focus.keys.size() < kRecordLinesMinimumDays) return std::nullopt;
  const std::optional<std::string> range = stretchLengthRange(focus.stretches);
  if (!range) return std::nullopt;
  std::optional<YouProfileEvidenceCopy> evidence = youProfileRecordLineEvidence(
      focus.keys, policy,
      shared_.format(kRecordStretchLengthSummary, {static_cast<std::int64_t>(focus.stretches.size()),
                                                   static_cast<std::int64_t>(focus.keys.size())}),
      shared_.localizer());
  return YouProfileRecordLine{
      "record.focus.stretchLength", shared_.format(kRecordStretchLength, {*range}), std::move(evidence), {}};
}

std::optional<YouProfileLeadingFocusKind> YouProfileRecordLines::leadingFocusKind(
    const YouProfileRecordDays& days) {
  std::map<std::string, std::int64_t> sums;  // ordered by stored value
  std::int64_t total = 0;
  for (const YouProfileRecordHistory::Day& day : days) {
    for (const auto& [key, time] : day.facts.kinds) {
      sums[key] = recordLinesAdded(sums[key], time.focusMs);
      total = recordLinesAdded(total, time.focusMs);
    }
  }
  std::optional<WorkType> leader;
  std::int64_t leaderMs = 0;
  for (const auto& [key, ms] : sums) {
    const std::optional<WorkType> kind = workTypeFromRawValue(key);
    if (!kind || *kind == WorkType::meeting || *kind == WorkType::unclassified || ms <= 0) continue;
    if (!leader || ms > leaderMs) {
      leader = kind;
      leaderMs = ms;
    }
  }
  if (!leader) return std::nullopt;
  return YouProfileLeadingFocusKind{*leader, youProfileShareBandOf(leaderMs, total), total};
}

std::string YouProfileRecordLines::focusKindSentence(const std::string& kindPhrase,
                                                     YouProfileShareBand band) const {
  return shared_.format(kRecordFocusKinds[static_cast<std::size_t>(band)], {kindPhrase});
}

std::optional<YouProfileRecordLine> YouProfileRecordLines::focusKind(const YouProfileRecordHistory& history,
                                                                     RetentionPolicy policy) const {
  const YouProfileRecordDays days = YouProfileRecordDays::active(history);
  if (days.size() < kRecordLinesMinimumDays) return std::nullopt;
  const std::optional<YouProfileLeadingFocusKind> leading = leadingFocusKind(days);
  if (!leading || leading->totalFocusMs < kRecordLinesFocusKindFloorMs) return std::nullopt;
  const std::optional<std::string> phrase = shared_.workKindPhrase(leading->kind);
  if (!phrase) return std::nullopt;
  const std::vector<std::string> keys = days.keys();
  std::optional<YouProfileEvidenceCopy> evidence = youProfileRecordLineEvidence(
      keys, policy, shared_.format(kRecordFocusKindSummary, {static_cast<std::int64_t>(keys.size())}),
      shared_.localizer());
  return YouProfileRecordLine{
      "record.focus.kind", focusKindSentence(*phrase, leading->band), std::move(evidence), {}};
}

std::vector<YouProfileRecordLine> YouProfileRecordLines::whatIsChanging(
    const YouProfileSourceSnapshot& snapshot) const {
  std::vector<YouProfileRecordLine> lines;
  for (const YouProfileToolChange& change : snapshot.toolChanges) {
    if (std::optional<YouProfileRecordLine> line = toolChangeLine(change, snapshot.retention)) {
      lines.push_back(std::move(*line));
    }
  }
  return lines;
}

std::string YouProfileRecordLines::toolChangeSentence(const YouProfileToolChange& change) const {
  const std::string when = YouProfileWeeklyChangeCopy(shared_).monthThird(change.since);
  const bool arrived = change.direction == YouProfileToolChange::Direction::arrived;
  return shared_.format(arrived ? kRecordArrived : kRecordFaded,
                        {change.name, when, shared_.spokenDuration(change.weeklyMs)});
}

std::string YouProfileRecordLines::toolChangeSummary(const YouProfileToolChange& change) const {
  const bool arrived = change.direction == YouProfileToolChange::Direction::arrived;
  return shared_.format(arrived ? kRecordArrivedSummary : kRecordFadedSummary,
                        {static_cast<std::int64_t>(change.weekCount), kRecordLinesChangeWeekDays});
}

std::optional<YouProfileRecordLine> YouProfileRecordLines::toolChangeLine(const YouProfileToolChange& change,
                                                                          RetentionPolicy policy) const {
  std::optional<YouProfileEvidenceCopy> evidence =
      youProfileRecordLineEvidence(change.days, policy, toolChangeSummary(change), shared_.localizer());
  if (!evidence) return std::nullopt;
  const bool arrived = change.direction == YouProfileToolChange::Direction::arrived;
  return YouProfileRecordLine{std::string("changing.") + (arrived ? "arrived" : "faded") + "." + change.key,
                              toolChangeSentence(change),
                              std::move(evidence),
                              {}};
}

}  // namespace orlune
