#include "profile/narration/you_profile_meetings_narrator.h"

#include <algorithm>
#include <array>
#include <set>

#include "profile/narration/you_profile_calendar_coverage.h"
#include "profile/narration/you_profile_record_line_evidence.h"

namespace orlune {
namespace {

// Sentences whose English text is their own key.
constexpr LocalizedString meetingsNarratorText(std::string_view english, std::string_view comment) {
  return LocalizedString{english, english, comment};
}

constexpr LocalizedString kMeetingsTimeOne{"you.meetings.time.one",
                                           "You were in about %@ of meetings a week, about 1 meeting.",
                                           "YOU Collaboration and meetings Record line: recorded meeting "
                                           "time a week, one meeting a week. Placeholder is a "
                                           "spoken duration."};
constexpr LocalizedString kMeetingsTimeMany{"you.meetings.time.many",
                                            "You were in about %@ of meetings a week, about %lld meetings.",
                                            "YOU Collaboration and meetings Record line: recorded meeting "
                                            "time and meetings a week. Placeholders are a "
                                            "spoken duration and a count."};

// Indexed by YouProfileMeetingSize.
constexpr std::array<LocalizedString, 3> kMeetingsSizeItems = {{
    {"you.meetings.size.oneOnOne", "about %@ of one-on-ones",
     "YOU calendar breakdown list item: calendar time a week in meetings of two people. Placeholder is a "
     "spoken "
     "duration."},
    {"you.meetings.size.small", "about %@ of small groups",
     "YOU calendar breakdown list item: calendar time a week in meetings of three to five people. "
     "Placeholder is a "
     "spoken duration."},
    {"you.meetings.size.large", "about %@ of large groups",
     "YOU calendar breakdown list item: calendar time a week in meetings of six or more people. Placeholder "
     "is a "
     "spoken duration."},
}};

constexpr LocalizedString kMeetingsListTwo{
    "you.meetings.list.two", "%@ and %@",
    "YOU Collaboration and meetings list of two items (sizes, people, or "
    "weekdays)."};
constexpr LocalizedString kMeetingsListThree{
    "you.meetings.list.three", "%@, %@, and %@",
    "YOU Collaboration and meetings list of three items (sizes, people, or "
    "weekdays)."};

constexpr LocalizedString kMeetingsBreakdown =
    meetingsNarratorText("Your calendar held about %@ of meetings a week: %@.",
                         "YOU Collaboration and meetings Record line: calendar meeting time a week, split by "
                         "size. Placeholders are a "
                         "spoken duration and the list of sizes with their time.");
constexpr LocalizedString kMeetingsBreakdownCovered = meetingsNarratorText(
    "%@, your calendar held about %@ of meetings a week: %@.",
    "YOU Collaboration and meetings Record line, when the calendar covers less than the Record heading: "
    "calendar "
    "meeting time a week, split by size. Placeholders are the calendar's period (e.g. \u201cIn the 4 weeks "
    "your "
    "calendar was read\u201d), a spoken duration, and the list of sizes with their time.");

constexpr LocalizedString kMeetingsPeopleLead{
    "you.meetings.people.lead", "%@ (about %@ a week)",
    "YOU who you meet with: the person with the most calendar meeting time and their time a week. First "
    "placeholder is the name; second is a spoken duration."};
constexpr LocalizedString kMeetingsPeople =
    meetingsNarratorText("You had the most meeting time on your calendar with %@.",
                         "YOU Collaboration and meetings Record line: the people with the most calendar "
                         "meeting time. Placeholder is "
                         "the list of up to three names, the first with its time a week.");
constexpr LocalizedString kMeetingsPeopleCovered = meetingsNarratorText(
    "%@, you had the most meeting time on your calendar with %@.",
    "YOU Collaboration and meetings Record line, when the calendar covers less than the Record heading: the "
    "people with the most calendar meeting time. Placeholders are the calendar's period (e.g. \u201cIn the 4 "
    "weeks your calendar was read\u201d) and the list of up to three names, the first with its time a week.");

// Indexed by PartOfDay.
constexpr std::array<LocalizedString, 3> kMeetingsTimingDaysParts = {{
    {"you.meetings.timing.daysMorning",
     "Most of your recorded meeting time fell on %@, mostly in the morning.",
     "YOU Collaboration and meetings Record line: the weekdays that held most recorded meeting time, and "
     "most of "
     "it before noon. Placeholder is the weekday list (plural names, e.g. \u201cMondays and "
     "Thursdays\u201d)."},
    {"you.meetings.timing.daysAfternoon",
     "Most of your recorded meeting time fell on %@, mostly in the afternoon.",
     "YOU Collaboration and meetings Record line: the weekdays that held most recorded meeting time, and "
     "most of "
     "it between noon and 17:00. Placeholder is the weekday list."},
    {"you.meetings.timing.daysEvening", "Most of your recorded meeting time fell on %@, mostly after 17:00.",
     "YOU Collaboration and meetings Record line: the weekdays that held most recorded meeting time, and "
     "most of "
     "it after 17:00. Placeholder is the weekday list."},
}};
constexpr LocalizedString kMeetingsTimingDays = meetingsNarratorText(
    "Most of your recorded meeting time fell on %@.",
    "YOU Collaboration and meetings Record line: the one or two weekdays that held most recorded meeting "
    "time. "
    "Placeholder is the weekday list (plural names, e.g. \u201cMondays and Thursdays\u201d).");
constexpr std::array<LocalizedString, 3> kMeetingsTimingParts = {{
    meetingsNarratorText(
        "Most of your recorded meeting time fell in the morning.",
        "YOU Collaboration and meetings Record line: most recorded meeting time fell before noon."),
    meetingsNarratorText("Most of your recorded meeting time fell in the afternoon.",
                         "YOU Collaboration and meetings Record line: most recorded meeting time fell "
                         "between noon and 17:00."),
    meetingsNarratorText(
        "Most of your recorded meeting time fell after 17:00.",
        "YOU Collaboration and meetings Record line: most recorded meeting time fell after 17:00."),
}};

constexpr LocalizedString kMeetingsBusyAndClear{"you.meetings.busyAndClear",
                                                "You had about %@ of focus on the %lld recorded workdays "
                                                "with 2 hours of meetings or more, and about %@ on the "
                                                "%lld with under 30 minutes.",
                                                "YOU Collaboration and meetings record line: focus time on a "
                                                "typical busy meeting day against a typical clear "
                                                "day. Placeholders: busy day count, spoken focus duration on "
                                                "busy days, clear day count, spoken focus duration "
                                                "on clear days. Both counts are at least 3."};

// Indexed by YouProfileShareBand.
constexpr std::array<LocalizedString, 7> kMeetingsRecurringSentences = {{
    {"you.meetings.recurring.all", "Nearly all of your calendar meetings were recurring.",
     "YOU calendar breakdown: nearly all of calendar meeting time was recurring meetings."},
    {"you.meetings.recurring.most", "Most of your calendar meetings were recurring.",
     "YOU calendar breakdown: most of calendar meeting time was recurring meetings."},
    {"you.meetings.recurring.half", "About half of your calendar meetings were recurring.",
     "YOU calendar breakdown: about half of calendar meeting time was recurring meetings."},
    {"you.meetings.recurring.third", "About a third of your calendar meetings were recurring.",
     "YOU calendar breakdown: about a third of calendar meeting time was recurring meetings."},
    {"you.meetings.recurring.quarter", "About a quarter of your calendar meetings were recurring.",
     "YOU calendar breakdown: about a quarter of calendar meeting time was recurring meetings."},
    {"you.meetings.recurring.underQuarter", "Less than a quarter of your calendar meetings were recurring.",
     "YOU calendar breakdown: a tenth to a fifth of calendar meeting time was recurring meetings."},
    {"you.meetings.recurring.little", "Hardly any of your calendar meetings were recurring.",
     "YOU calendar breakdown: under a tenth of calendar meeting time was recurring meetings."},
}};

// Indexed by YouProfileShareBand.
constexpr std::array<LocalizedString, 7> kMeetingsSetUpSentences = {{
    {"you.meetings.setUp.all", "You set up nearly all of your calendar meetings.",
     "YOU calendar breakdown: nearly all of calendar meeting time was in meetings the person organised."},
    {"you.meetings.setUp.most", "You set up most of your calendar meetings.",
     "YOU calendar breakdown: most of calendar meeting time was in meetings the person organised."},
    {"you.meetings.setUp.half", "You set up about half of your calendar meetings.",
     "YOU calendar breakdown: about half of calendar meeting time was in meetings the person organised."},
    {"you.meetings.setUp.third", "You set up about a third of your calendar meetings.",
     "YOU calendar breakdown: about a third of calendar meeting time was in meetings the person organised."},
    {"you.meetings.setUp.quarter", "You set up about a quarter of your calendar meetings.",
     "YOU calendar breakdown: about a quarter of calendar meeting time was in meetings the person "
     "organised."},
    {"you.meetings.setUp.underQuarter", "You set up less than a quarter of your calendar meetings.",
     "YOU calendar breakdown: a tenth to a fifth of calendar meeting time was in meetings the person "
     "organised."},
    {"you.meetings.setUp.little", "Others set up nearly all of your calendar meetings.",
     "YOU calendar breakdown: under a tenth of calendar meeting time was in meetings the person organised."},
}};

// Indexed by YouProfileShareBand.
constexpr std::array<LocalizedString, 7> kMeetingsVideoSentences = {{
    {"you.meetings.video.all", "Nearly all of your calendar meetings had a video link.",
     "YOU calendar breakdown: nearly all of calendar meeting time was in events with a video link."},
    {"you.meetings.video.most", "Most of your calendar meetings had a video link.",
     "YOU calendar breakdown: most of calendar meeting time was in events with a video link."},
    {"you.meetings.video.half", "About half of your calendar meetings had a video link.",
     "YOU calendar breakdown: about half of calendar meeting time was in events with a video link."},
    {"you.meetings.video.third", "About a third of your calendar meetings had a video link.",
     "YOU calendar breakdown: about a third of calendar meeting time was in events with a video link."},
    {"you.meetings.video.quarter", "About a quarter of your calendar meetings had a video link.",
     "YOU calendar breakdown: about a quarter of calendar meeting time was in events with a video link."},
    {"you.meetings.video.underQuarter", "Less than a quarter of your calendar meetings had a video link.",
     "YOU calendar breakdown: a tenth to a fifth of calendar meeting time was in events with a video link."},
    {"you.meetings.video.little", "Hardly any of your calendar meetings had a video link.",
     "YOU calendar breakdown: under a tenth of calendar meeting time was in events with a video link."},
}};
constexpr LocalizedString kMeetingsTimeSummary = meetingsNarratorText(
    "Measured on %lld recorded days. These are the meetings Orlune detected, not the invites on your "
    "calendar.",
    "YOU evidence summary for the recorded meeting time Record line: placeholder is a day count.");
constexpr LocalizedString kMeetingsBreakdownSummary = meetingsNarratorText(
    "Measured from your calendar on %lld recorded days. One-on-ones have two people, small groups three to "
    "five, "
    "large groups six or more. An invite doesn't show you attended.",
    "YOU evidence summary for the calendar breakdown Record line: placeholder is a day count.");
// The people's names are kept in the People list and matched to the
// attendees stored with each calendar event, so the summary does not say
// that they are never stored.
constexpr LocalizedString kMeetingsPeopleSummary = meetingsNarratorText(
    "Measured from your calendar on %lld recorded days. Names come from People, matched to the attendees of "
    "your calendar events.",
    "YOU evidence summary for the who-you-meet-with Record line: placeholder is a day count.");
constexpr LocalizedString kMeetingsTimingSummary = meetingsNarratorText(
    "Measured on %lld recorded days. Each meeting's time counts on the weekday and half hour it fell in.",
    "YOU evidence summary for the meeting timing Record line: placeholder is a day count.");
constexpr LocalizedString kMeetingsBusyAndClearSummary = meetingsNarratorText(
    "Compared %lld recorded workdays. A long stretch of focus is at least 15 minutes of work with no break "
    "over 3 "
    "minutes and no meeting. This shows how the two kinds of day differed, not what caused it.",
    "YOU evidence summary for the busy and clear days Record line: placeholder is a day count.");
constexpr LocalizedString kMeetingsCalendarRationale = meetingsNarratorText(
    "What your calendar held on %lld recorded days, not a pattern",
    "YOU evidence rationale for a calendar Record line: placeholder is the recorded day count.");

constexpr LocalizedString kMeetingsStripAccessibility{
    "you.meetings.strip.accessibility", "Recorded meeting time by weekday and time of day, %@. %@",
    "YOU Collaboration and meetings week strip, VoiceOver. First placeholder is the recorded period; second "
    "restates the timing record line."};

constexpr int kMeetingsStripLastHalfHour = 47;

std::set<ISOWeekday> meetingsNarratorScheduledWeekdays(const YouProfileSourceSnapshot& snapshot) {
  std::set<ISOWeekday> weekdays;
  for (const auto& [weekday, range] : snapshot.semanticState.schedule.schedule.ranges)
    weekdays.insert(weekday);
  return weekdays;
}

std::string meetingsNarratorPeriodLabel(const PeriodRange& period) {
  return YouProfileSharedCopy::youDayLabel(period.start) + " \u2013 " +
         YouProfileSharedCopy::youDayLabel(period.end);
}

// The clock text of a minute of the day, without rounding; negative minutes
// count back from midnight.
std::string meetingsNarratorClock(const YouProfileSharedCopy& shared, std::int64_t minute) {
  std::int64_t wrapped = minute % 1440;
  if (wrapped < 0) wrapped += 1440;
  return shared.scheduleTexts().timeText(static_cast<int>(wrapped));
}

void meetingsNarratorAppend(std::vector<YouProfileRecordLine>& lines, std::string id, std::string text,
                            std::optional<YouProfileEvidenceCopy> evidence) {
  if (!evidence || text.empty()) return;
  lines.push_back(YouProfileRecordLine{std::move(id), std::move(text), std::move(evidence), {}});
}

}  // namespace

YouProfileMeetingsNarrator::Measures YouProfileMeetingsNarrator::measures(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) {
  namespace MC = YouProfileMeetingsChapter;
  const std::set<ISOWeekday> scheduled = meetingsNarratorScheduledWeekdays(snapshot);
  Measures measures;
  measures.meetingTime = MC::meetingTime(snapshot.record, scheduled, calendar);
  measures.breakdown = MC::breakdown(snapshot.record, scheduled, calendar);
  measures.people = MC::people(snapshot.record, snapshot.meetingPeople, scheduled, calendar);
  measures.timing = MC::timing(snapshot.record, calendar);
  measures.busyAndClear = MC::busyAndClearDays(snapshot.record, scheduled, calendar);
  measures.weekStrip = MC::weekStrip(snapshot.record, calendar);
  return measures;
}

std::vector<YouProfileRecordLine> YouProfileMeetingsNarrator::chapterRecordLines(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  // The coverage counts the calendar's active days and their weeks: each
  // day is kept as its key and active time alone, not a copy of its facts.
  YouProfileRecordHistory calendarDays;
  for (const YouProfileRecordHistory::Day& day : snapshot.record.days) {
    if (day.facts.activeMs <= 0 || !day.facts.calendarMeetings) continue;
    YouProfileRecordHistory::Day counted{day.day, {}};
    counted.facts.activeMs = day.facts.activeMs;
    calendarDays.days.push_back(std::move(counted));
  }
  const std::optional<std::string> phrase =
      youProfileCalendarCoverageOpening(calendarDays, snapshot.record, calendar, shared_.localizer());
  return recordLines(measures(snapshot, calendar), phrase, snapshot.retention);
}

std::vector<YouProfileRecordLine> YouProfileMeetingsNarrator::recordLines(
    const Measures& measures, const std::optional<std::string>& calendarPeriodPhrase,
    RetentionPolicy retention) const {
  const Localizer& localizer = shared_.localizer();
  const auto dayCount = [](const std::vector<std::string>& days) {
    return static_cast<std::int64_t>(days.size());
  };
  std::vector<YouProfileRecordLine> lines;
  if (const auto& time = measures.meetingTime) {
    meetingsNarratorAppend(
        lines, "record.meetings.time", timeLine(time->perWeekMs, time->meetingsPerWeek),
        youProfileRecordLineEvidence(
            time->days, retention, shared_.format(kMeetingsTimeSummary, {dayCount(time->days)}), localizer));
  }
  if (const auto& breakdown = measures.breakdown) {
    const std::optional<YouProfileEvidenceCopy> evidence =
        calendarEvidence(breakdown->days, breakdown->recordedMeetingCount, false, retention);
    for (auto& [id, text] : breakdownLines(*breakdown, calendarPeriodPhrase)) {
      meetingsNarratorAppend(lines, std::move(id), std::move(text), evidence);
    }
  }
  if (const auto& people = measures.people;
      people && !people->days.empty() && people->recordedMeetingCount >= 1) {
    meetingsNarratorAppend(lines, "record.meetings.people",
                           peopleSentence(people->people, calendarPeriodPhrase),
                           calendarEvidence(people->days, people->recordedMeetingCount, true, retention));
  }
  if (const auto& timing = measures.timing) {
    meetingsNarratorAppend(
        lines, "record.meetings.timing", timingSentence(timing->weekdays, timing->partOfDay),
        youProfileRecordLineEvidence(timing->days, retention,
                                     shared_.format(kMeetingsTimingSummary, {dayCount(timing->days)}),
                                     localizer));
  }
  if (const auto& busyAndClear = measures.busyAndClear) {
    meetingsNarratorAppend(
        lines, "record.meetings.busyAndClear", busyAndClearSentence(*busyAndClear),
        youProfileRecordLineEvidence(
            busyAndClear->days, retention,
            shared_.format(kMeetingsBusyAndClearSummary, {dayCount(busyAndClear->days)}), localizer));
  }
  return lines;
}

std::optional<YouProfileEvidenceCopy> YouProfileMeetingsNarrator::calendarEvidence(
    const std::vector<std::string>& days, std::int64_t recordedMeetingCount, bool withPeople,
    RetentionPolicy retention) const {
  if (days.empty() || recordedMeetingCount < 1) return std::nullopt;
  const auto [first, last] = std::minmax_element(days.begin(), days.end());
  const auto dayCount = static_cast<std::int64_t>(days.size());
  YouProfileSourceRecord record;
  record.source = withPeople ? YouProfileEvidenceSource::calendarPeopleAndObservedMeetings
                             : YouProfileEvidenceSource::calendarAndObservedMeetings;
  record.window = PeriodRange{*first, *last};
  record.observationCount = static_cast<int>(std::min<std::int64_t>(recordedMeetingCount, INT32_MAX));
  record.contentClass = YouProfileContentClass::titleAttendee;
  record.consent = {YouProfileConsent::recording, YouProfileConsent::calendar};
  if (withPeople) record.consent.push_back(YouProfileConsent::people);
  record.retention = YouProfileRetentionState{retention, false};
  record.tier = YouProfileClaimTier::record;
  record.tierRationale = shared_.format(kMeetingsCalendarRationale, {dayCount});
  std::string summary =
      shared_.format(withPeople ? kMeetingsPeopleSummary : kMeetingsBreakdownSummary, {dayCount});
  return YouProfileEvidenceCopy::make(
      std::move(record), {}, meetingsNarratorPeriodLabel(PeriodRange{*first, *last}), std::move(summary));
}

std::string YouProfileMeetingsNarrator::timeLine(std::int64_t perWeekMs, std::int64_t meetingsPerWeek) const {
  if (meetingsPerWeek == 1) return shared_.format(kMeetingsTimeOne, {shared_.spokenDuration(perWeekMs)});
  return shared_.format(kMeetingsTimeMany, {shared_.spokenDuration(perWeekMs), meetingsPerWeek});
}

std::string YouProfileMeetingsNarrator::sizeItem(YouProfileMeetingSize size, std::int64_t perWeekMs) const {
  return shared_.format(kMeetingsSizeItems[static_cast<std::size_t>(size)],
                        {shared_.spokenDuration(perWeekMs)});
}

std::string YouProfileMeetingsNarrator::listText(const std::vector<std::string>& items) const {
  if (items.empty()) return {};
  if (items.size() == 1) return items.front();
  if (items.size() == 2) return shared_.format(kMeetingsListTwo, {items[0], items[1]});
  return shared_.format(kMeetingsListThree, {items[0], items[1], items[2]});
}

std::string YouProfileMeetingsNarrator::recurringSentence(YouProfileShareBand band) const {
  return shared_.text(kMeetingsRecurringSentences[static_cast<std::size_t>(band)]);
}

std::string YouProfileMeetingsNarrator::setUpSentence(YouProfileShareBand band) const {
  return shared_.text(kMeetingsSetUpSentences[static_cast<std::size_t>(band)]);
}

std::string YouProfileMeetingsNarrator::videoSentence(YouProfileShareBand band) const {
  return shared_.text(kMeetingsVideoSentences[static_cast<std::size_t>(band)]);
}

std::vector<std::pair<std::string, std::string>> YouProfileMeetingsNarrator::breakdownLines(
    const YouProfileMeetingsChapter::Breakdown& breakdown,
    const std::optional<std::string>& calendarPeriodPhrase) const {
  std::vector<std::string> sizes;
  for (const YouProfileMeetingsChapter::SizeTime& item : breakdown.perWeekBySize) {
    sizes.push_back(sizeItem(item.size, item.ms));
  }
  const std::string perWeek = shared_.spokenDuration(breakdown.perWeekMs);
  std::vector<std::pair<std::string, std::string>> lines;
  lines.emplace_back("record.meetings.breakdown",
                     calendarPeriodPhrase ? shared_.format(kMeetingsBreakdownCovered,
                                                           {*calendarPeriodPhrase, perWeek, listText(sizes)})
                                          : shared_.format(kMeetingsBreakdown, {perWeek, listText(sizes)}));
  lines.emplace_back("record.meetings.recurring",
                     recurringSentence(youProfileShareBandOf(breakdown.recurringMs, breakdown.totalMs)));
  // Only when the organizer is known for more than half of the time.
  if (breakdown.organizerKnownMs > breakdown.totalMs - breakdown.organizerKnownMs) {
    lines.emplace_back("record.meetings.setUp", setUpSentence(youProfileShareBandOf(
                                                    breakdown.setUpByYouMs, breakdown.organizerKnownMs)));
  }
  lines.emplace_back("record.meetings.video",
                     videoSentence(youProfileShareBandOf(breakdown.videoMs, breakdown.totalMs)));
  std::erase_if(lines, [](const auto& line) { return line.second.empty(); });
  return lines;
}

std::string YouProfileMeetingsNarrator::peopleSentence(
    const std::vector<YouProfileMeetingsChapter::PersonWeekTime>& people,
    const std::optional<std::string>& calendarPeriodPhrase) const {
  if (people.empty()) return {};
  std::vector<std::string> items;
  items.push_back(shared_.format(kMeetingsPeopleLead,
                                 {people.front().name, shared_.spokenDuration(people.front().perWeekMs)}));
  for (std::size_t index = 1; index < people.size(); ++index) items.push_back(people[index].name);
  if (calendarPeriodPhrase)
    return shared_.format(kMeetingsPeopleCovered, {*calendarPeriodPhrase, listText(items)});
  return shared_.format(kMeetingsPeople, {listText(items)});
}

std::string YouProfileMeetingsNarrator::timingSentence(
    const std::vector<ISOWeekday>& weekdays,
    const std::optional<YouProfileMeetingsChapter::PartOfDay>& partOfDay) const {
  if (!weekdays.empty()) {
    std::vector<std::string> names;
    for (ISOWeekday weekday : weekdays) names.push_back(shared_.pluralWeekdayName(weekday));
    const std::string list = listText(names);
    if (partOfDay)
      return shared_.format(kMeetingsTimingDaysParts[static_cast<std::size_t>(*partOfDay)], {list});
    return shared_.format(kMeetingsTimingDays, {list});
  }
  if (partOfDay) return shared_.text(kMeetingsTimingParts[static_cast<std::size_t>(*partOfDay)]);
  return {};
}

std::string YouProfileMeetingsNarrator::busyAndClearSentence(
    const YouProfileMeetingsChapter::BusyAndClearDays& busyAndClear) const {
  return shared_.format(
      kMeetingsBusyAndClear,
      {shared_.spokenDuration(busyAndClear.busyFocusMs), static_cast<std::int64_t>(busyAndClear.busyDays),
       shared_.spokenDuration(busyAndClear.clearFocusMs), static_cast<std::int64_t>(busyAndClear.clearDays)});
}

std::optional<YouProfileWeekStripCopy> YouProfileMeetingsNarrator::weekStripCopy(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  const auto timing = YouProfileMeetingsChapter::timing(snapshot.record, calendar);
  if (!timing) return std::nullopt;
  const auto strip = YouProfileMeetingsChapter::weekStrip(snapshot.record, calendar);
  if (!strip) return std::nullopt;
  return makeWeekStripCopy(*strip, timing->weekdays, timing->partOfDay);
}

YouProfileWeekStripCopy YouProfileMeetingsNarrator::makeWeekStripCopy(
    const YouProfileMeetingsChapter::WeekStrip& strip, const std::vector<ISOWeekday>& weekdays,
    const std::optional<YouProfileMeetingsChapter::PartOfDay>& partOfDay) const {
  YouProfileWeekStripCopy copy;
  copy.accessibilityLabel =
      shared_.format(kMeetingsStripAccessibility,
                     {meetingsNarratorPeriodLabel(strip.period), timingSentence(weekdays, partOfDay)});
  // A strip outside the day's half hours shows only the part inside it.
  const int first = std::max(strip.firstHalfHour, 0);
  const int last = std::min(strip.lastHalfHour, kMeetingsStripLastHalfHour);
  for (ISOWeekday weekday : kAllISOWeekdays) {
    YouProfileWeekStripCopy::Column column;
    column.weekday = weekday;
    column.label = shared_.scheduleTexts().shortName(weekday);
    const auto& row = strip.perWeekByWeekday[static_cast<std::size_t>(weekday) - 1];
    for (int halfHour = first; halfHour <= last; ++halfHour)
      column.values.push_back(row[static_cast<std::size_t>(halfHour)]);
    copy.columns.push_back(std::move(column));
  }
  copy.startLabel = meetingsNarratorClock(shared_, static_cast<std::int64_t>(strip.firstHalfHour) * 30);
  copy.endLabel = meetingsNarratorClock(shared_, (static_cast<std::int64_t>(strip.lastHalfHour) + 1) * 30);
  return copy;
}

}  // namespace orlune
