#include "profile/claims/you_profile_meetings_claims.h"

#include <cmath>
#include <string>

#include "profile/claims/you_profile_chapter_claim_shape.h"
#include "profile/claims/you_profile_record_history.h"

namespace orlune::YouProfileMeetingsClaims {

namespace shape = you_profile_chapter_claims;

namespace {

bool meetingsClaimsIsScheduled(const YouProfileChapterClaimContext::Day& day) {
  return day.fact->expectedMs && *day.fact->expectedMs > 0;
}

bool meetingsClaimsIsCalendarDay(const YouProfileChapterClaimContext::Day& day) {
  return day.chapter->calendarMeetings.has_value();
}

std::int64_t meetingsClaimsFocusMs(const YouProfileChapterClaimContext::Day& day) {
  std::int64_t focus = 0;
  for (const auto stretch : day.chapter->longStretchesMs) focus += stretch;
  return focus;
}

// The weekday is busier than the other days: a clear difference upwards.
bool meetingsClaimsClearlyBusier(const WeekdayMeetings& meetings) {
  return clearDifference(meetings.weekdayMs, meetings.otherMs) == InsightDirection::higher;
}

std::optional<InsightDirection> meetingsClaimsFocusDirection(const std::optional<DayFocus>& focus) {
  if (!focus) return std::nullopt;
  return clearDifference(focus->busyMs, focus->clearMs);
}

}  // namespace

Days scheduledDays(const Days& days) {
  Days kept;
  for (const auto& day : days) {
    if (meetingsClaimsIsScheduled(day)) kept.push_back(day);
  }
  return kept;
}

Days calendarDays(const Days& days) {
  Days kept;
  for (const auto& day : days) {
    if (meetingsClaimsIsCalendarDay(day)) kept.push_back(day);
  }
  return kept;
}

std::optional<std::int64_t> weeklyMeetingMs(const Days& days, int factCount, int weekCount) {
  if (days.empty() || weekCount < 1) return std::nullopt;
  std::int64_t total = 0;
  for (const auto& day : days) total += day.chapter->recordedMeetings.durationMs;
  const double count = static_cast<double>(days.size());
  const double stretched =
      static_cast<double>(total) / count * std::max(count, static_cast<double>(factCount));
  return std::llround(stretched / static_cast<double>(weekCount));
}

std::optional<LeadingSize> leadingSize(const Days& days) {
  std::int64_t oneOnOne = 0;
  std::int64_t smallGroup = 0;
  std::int64_t largeGroup = 0;
  for (const auto& day : days) {
    if (!day.chapter->calendarMeetings) continue;
    for (const auto& kind : *day.chapter->calendarMeetings) {
      switch (kind.size) {
        case YouProfileMeetingSize::oneOnOne:
          oneOnOne += kind.durationMs;
          break;
        case YouProfileMeetingSize::smallGroup:
          smallGroup += kind.durationMs;
          break;
        case YouProfileMeetingSize::largeGroup:
          largeGroup += kind.durationMs;
          break;
      }
    }
  }
  const std::int64_t all = oneOnOne + smallGroup + largeGroup;
  if (all < 3'600'000) return std::nullopt;
  LeadingSize leader{YouProfileMeetingSize::oneOnOne, 0};
  std::int64_t leaderMs = oneOnOne;
  if (smallGroup > leaderMs) {
    leader.size = YouProfileMeetingSize::smallGroup;
    leaderMs = smallGroup;
  }
  if (largeGroup > leaderMs) {
    leader.size = YouProfileMeetingSize::largeGroup;
    leaderMs = largeGroup;
  }
  if (leaderMs <= 0) return std::nullopt;
  leader.share = static_cast<double>(leaderMs) / static_cast<double>(all);
  return leader;
}

std::optional<WeekdayMeetings> weekdayMeetings(ISOWeekday weekday, const Days& days,
                                               const Calendar& calendar) {
  std::vector<std::int64_t> onWeekday;
  std::vector<std::int64_t> others;
  for (const auto& day : days) {
    const auto dayWeekday = YouProfileRecordHistory::weekday(day.fact->day, calendar);
    if (!dayWeekday) continue;
    (*dayWeekday == weekday ? onWeekday : others).push_back(day.chapter->recordedMeetings.durationMs);
  }
  if (onWeekday.empty() || others.empty()) return std::nullopt;
  WeekdayMeetings meetings;
  meetings.weekday = weekday;
  meetings.weekdayDays = static_cast<int>(onWeekday.size());
  meetings.otherDays = static_cast<int>(others.size());
  meetings.weekdayMs = *YouProfileRecordHistory::median(std::move(onWeekday));
  meetings.otherMs = *YouProfileRecordHistory::median(std::move(others));
  return meetings;
}

std::optional<WeekdayMeetings> busiestWeekdayMeetings(const Days& days, const Calendar& calendar) {
  std::optional<WeekdayMeetings> busiest;
  for (const auto weekday : kAllISOWeekdays) {
    auto meetings = weekdayMeetings(weekday, days, calendar);
    if (!meetings || meetings->weekdayDays < 5 || meetings->otherDays < 5) continue;
    if (!busiest || meetings->weekdayMs > busiest->weekdayMs) busiest = std::move(meetings);
  }
  return busiest;
}

std::optional<DayFocus> dayFocus(const Days& days, int minimum) {
  std::vector<std::int64_t> busy;
  std::vector<std::int64_t> clear;
  for (const auto& day : days) {
    const auto meetingMs = day.chapter->recordedMeetings.durationMs;
    if (meetingMs >= 7'200'000) busy.push_back(meetingsClaimsFocusMs(day));
    if (meetingMs < 1'800'000) clear.push_back(meetingsClaimsFocusMs(day));
  }
  if (static_cast<int>(busy.size()) < minimum || static_cast<int>(clear.size()) < minimum)
    return std::nullopt;
  if (busy.empty() || clear.empty()) return std::nullopt;
  DayFocus focus;
  focus.busyDays = static_cast<int>(busy.size());
  focus.clearDays = static_cast<int>(clear.size());
  focus.busyMs = *YouProfileRecordHistory::median(std::move(busy));
  focus.clearMs = *YouProfileRecordHistory::median(std::move(clear));
  return focus;
}

std::optional<InsightDirection> clearDifference(std::int64_t value, std::int64_t baseline) {
  if (baseline < 1) return std::nullopt;
  const double difference = static_cast<double>(value) - static_cast<double>(baseline);
  if (!(std::fabs(difference) > 900'000.0) ||
      !(std::fabs(difference) / static_cast<double>(baseline) > 0.2)) {
    return std::nullopt;
  }
  return difference < 0 ? InsightDirection::lower : InsightDirection::higher;
}

bool dayFocusAgrees(const std::optional<DayFocus>& focus, InsightDirection olderDirection) {
  return meetingsClaimsFocusDirection(focus) == olderDirection;
}

std::optional<YouProfileObservation> meetingTime(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::dayLists(context);
  const int olderFacts = context.split ? static_cast<int>(context.split->discovery.size()) : 0;
  const int newerFacts = context.split ? static_cast<int>(context.split->confirmation.size()) : 0;
  const int olderWeeks = context.split ? static_cast<int>(context.split->discoveryWeeks.size()) : 0;
  const int newerWeeks = context.split ? static_cast<int>(context.split->confirmationWeeks.size()) : 0;
  const auto older = weeklyMeetingMs(lists.older, olderFacts, olderWeeks);
  const auto newer = weeklyMeetingMs(lists.newer, newerFacts, newerWeeks);
  const auto both = weeklyMeetingMs(lists.both(), olderFacts + newerFacts, olderWeeks + newerWeeks);
  const int windowFacts = context.window ? static_cast<int>(context.window->facts.size()) : 0;
  const auto recent = weeklyMeetingMs(lists.recent, windowFacts, 2);
  const int recentCount = static_cast<int>(lists.recent.size());

  if (lists.older.size() >= 5 && lists.newer.size() >= 5 && older && newer && *older >= 1 && *newer >= 1 &&
      YouProfileChapterClaimContext::similarDurations(*older, *newer) && both && *both >= 1'800'000) {
    std::optional<YouProfileWindowMeasurement> measurement;
    bool held = false;
    if (recentCount >= 5 && recent) {
      measurement = YouProfileWindowMeasurement{YouProfileWindowMeasurement::MeetingTime{*recent}};
      held = YouProfileChapterClaimContext::similarDurations(*recent, *both);
    }
    auto observation = shape::recurringObservation(
        context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
        shape::ClaimFrame{"meetings.time", YouProfileSectionID::collaborationAndMeetings,
                          YouProfileObservationFinding{YouProfileMeetingTime{*both}},
                          "Recorded meeting time a week, older half against newer half",
                          YouProfileCalculation::consistentAcrossHalves, 65},
        shape::windowVariant(context, recentCount, std::move(measurement), held));
    if (observation) return observation;
  }

  if (recentCount < 3 || !recent || *recent < 1'800'000) return std::nullopt;
  return shape::recentObservation(
      context, lists.recent,
      shape::ClaimFrame{"meetings.time", YouProfileSectionID::collaborationAndMeetings,
                        YouProfileObservationFinding{YouProfileMeetingTime{*recent}},
                        "Recorded meeting time a week over the last two weeks",
                        YouProfileCalculation::consistentAcrossHalves, 65});
}

std::optional<YouProfileObservation> meetingKind(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::filteredDayLists(shape::dayLists(context), meetingsClaimsIsCalendarDay);
  const auto older = leadingSize(lists.older);
  const auto newer = leadingSize(lists.newer);
  const auto both = leadingSize(lists.both());
  const auto recent = leadingSize(lists.recent);
  const int recentCount = static_cast<int>(lists.recent.size());

  if (lists.older.size() >= 5 && lists.newer.size() >= 5 && older && newer && older->size == newer->size &&
      std::fabs(older->share - newer->share) <= 0.1 && both && both->size == older->size) {
    std::optional<YouProfileWindowMeasurement> measurement;
    bool held = false;
    if (recentCount >= 5) {
      if (!recent) {
        measurement = YouProfileWindowMeasurement{YouProfileWindowMeasurement::MeetingKind{both->size, 0}};
      } else {
        measurement = YouProfileWindowMeasurement{
            YouProfileWindowMeasurement::MeetingKind{recent->size, recent->share}};
        held = recent->size == both->size && std::fabs(recent->share - both->share) <= 0.1;
      }
    }
    auto observation = shape::recurringObservation(
        context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
        shape::ClaimFrame{"meetings.kind." + std::string(youProfileMeetingSizeRawValue(both->size)),
                          YouProfileSectionID::collaborationAndMeetings,
                          YouProfileObservationFinding{YouProfileMeetingKind{both->size, both->share}},
                          "Calendar meeting time by number of people, older half against newer half",
                          YouProfileCalculation::consistentAcrossHalves, 50},
        shape::windowVariant(context, recentCount, std::move(measurement), held));
    if (observation) return observation;
  }

  if (recentCount < 3 || !recent) return std::nullopt;
  return shape::recentObservation(
      context, lists.recent,
      shape::ClaimFrame{"meetings.kind." + std::string(youProfileMeetingSizeRawValue(recent->size)),
                        YouProfileSectionID::collaborationAndMeetings,
                        YouProfileObservationFinding{YouProfileMeetingKind{recent->size, recent->share}},
                        "Calendar meeting time by number of people over the last two weeks",
                        YouProfileCalculation::consistentAcrossHalves, 50});
}

std::optional<YouProfileObservation> busiestWeekday(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::filteredDayLists(shape::dayLists(context), meetingsClaimsIsScheduled);
  const auto older = busiestWeekdayMeetings(lists.older, context.calendar);
  const auto newer = busiestWeekdayMeetings(lists.newer, context.calendar);
  if (!older || !newer || older->weekday != newer->weekday) return std::nullopt;
  if (!meetingsClaimsClearlyBusier(*older) || !meetingsClaimsClearlyBusier(*newer)) return std::nullopt;
  const ISOWeekday weekday = older->weekday;
  const auto both = weekdayMeetings(weekday, lists.both(), context.calendar);
  if (!both) return std::nullopt;

  const int recentCount = static_cast<int>(lists.recent.size());
  std::optional<YouProfileWindowMeasurement> measurement;
  bool held = false;
  if (recentCount >= 5) {
    if (const auto recent = weekdayMeetings(weekday, lists.recent, context.calendar)) {
      measurement = YouProfileWindowMeasurement{
          YouProfileWindowMeasurement::BusiestMeetingDay{recent->weekdayMs, recent->otherMs}};
      held = meetingsClaimsClearlyBusier(*recent);
    }
  }
  return shape::recurringObservation(
      context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
      shape::ClaimFrame{
          "meetings.busiestWeekday." + std::to_string(isoWeekdayNumber(weekday)),
          YouProfileSectionID::collaborationAndMeetings,
          YouProfileObservationFinding{YouProfileBusiestMeetingDay{weekday, both->weekdayMs, both->otherMs}},
          "Recorded meeting time on one weekday against the other workdays, older half against newer half",
          YouProfileCalculation::weekdayVersusOtherDays, 55},
      shape::windowVariant(context, recentCount, std::move(measurement), held));
}

std::optional<YouProfileObservation> meetingDayFocus(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::filteredDayLists(shape::dayLists(context), meetingsClaimsIsScheduled);
  const auto older = dayFocus(lists.older, 5);
  const auto newer = dayFocus(lists.newer, 5);
  const auto both = dayFocus(lists.both(), 5);
  const auto recent = dayFocus(lists.recent, 3);
  const auto olderDirection = meetingsClaimsFocusDirection(older);
  const auto newerDirection = meetingsClaimsFocusDirection(newer);
  const auto bothDirection = meetingsClaimsFocusDirection(both);

  if (olderDirection && newerDirection && *olderDirection == *newerDirection && bothDirection &&
      *bothDirection == *olderDirection) {
    std::optional<YouProfileWindowMeasurement> measurement;
    bool held = false;
    if (recent) {
      measurement = YouProfileWindowMeasurement{
          YouProfileWindowMeasurement::MeetingDayFocus{recent->busyMs, recent->clearMs}};
      held = dayFocusAgrees(recent, *olderDirection);
    }
    auto observation = shape::recurringObservation(
        context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
        shape::ClaimFrame{"meetings.dayFocus", YouProfileSectionID::collaborationAndMeetings,
                          YouProfileObservationFinding{YouProfileMeetingDayFocus{
                              both->busyMs, both->clearMs, both->busyDays, both->clearDays}},
                          "Time in long stretches of focus on busy meeting days against clear days, older "
                          "half against newer half",
                          YouProfileCalculation::busyVersusClearDays, 45},
        shape::windowVariant(context, static_cast<int>(lists.recent.size()), std::move(measurement), held));
    if (observation) return observation;
  }

  if (!meetingsClaimsFocusDirection(recent)) return std::nullopt;
  return shape::recentObservation(
      context, lists.recent,
      shape::ClaimFrame{
          "meetings.dayFocus", YouProfileSectionID::collaborationAndMeetings,
          YouProfileObservationFinding{YouProfileMeetingDayFocus{recent->busyMs, recent->clearMs,
                                                                 recent->busyDays, recent->clearDays}},
          "Time in long stretches of focus on busy meeting days against clear days over the last two weeks",
          YouProfileCalculation::busyVersusClearDays, 45});
}

std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context) {
  std::vector<YouProfileObservation> result;
  for (const auto& builder : {meetingTime, meetingKind, busiestWeekday, meetingDayFocus}) {
    if (auto observation = builder(context)) result.push_back(std::move(*observation));
  }
  return result;
}

}  // namespace orlune::YouProfileMeetingsClaims
