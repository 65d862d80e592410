#include "profile/claims/you_profile_plan_goals.h"

#include <cmath>
#include <cstdint>

#include "profile/engine/you_profile_days.h"

namespace orlune::YouProfilePlans {

namespace {

// Hours as milliseconds, rounded half away from zero; 0 for a value that is
// not finite.
std::int64_t planGoalMs(double hours) {
  const double ms = hours * 3'600'000.0;
  if (!std::isfinite(ms)) return 0;
  return static_cast<std::int64_t>(std::llround(ms));
}

}  // namespace

std::vector<ScheduledDay> scheduledActiveDays(const YouProfileRecordHistory& history,
                                              const WorkingRanges& schedule, const Calendar& calendar) {
  std::vector<ScheduledDay> days;
  for (const auto& day : history.days) {
    if (day.facts.activeMs <= 0) continue;
    const auto weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    if (!weekday) continue;
    const auto range = schedule.find(*weekday);
    if (range == schedule.end()) continue;
    days.push_back({day.day, &day.facts, range->second});
  }
  return days;
}

std::optional<Attainment> focusGoalDays(std::string_view setOnDay, const YouProfileRecordHistory& history,
                                        const WorkingRanges& schedule, const Calendar& calendar,
                                        double goalHours) {
  const std::int64_t goalMs = planGoalMs(goalHours);
  std::vector<ScheduledDay> days;
  for (auto& day : scheduledActiveDays(history, schedule, calendar)) {
    if (day.day >= setOnDay) days.push_back(std::move(day));
  }
  if (goalMs <= 0 || days.size() < 3) return std::nullopt;
  Attainment attainment;
  for (const auto& day : days) {
    std::int64_t focusMs = 0;
    for (const auto stretch : day.facts->longStretchesMs) focusMs += stretch;
    if (focusMs >= goalMs) ++attainment.hits;
    ++attainment.total;
    attainment.dayKeys.push_back(day.day);
  }
  return attainment;
}

std::optional<Attainment> meetingCapWeeks(std::string_view setOnDay, std::string_view today,
                                          const YouProfileRecordHistory& history,
                                          const WorkingRanges& schedule, const Calendar& calendar,
                                          double capHours) {
  const std::int64_t capMs = planGoalMs(capHours);
  if (capMs < 1) return std::nullopt;
  const auto capWeek = you_profile_engine::weekStartDay(setOnDay, calendar);
  const auto todayWeek = you_profile_engine::weekStartDay(today, calendar);
  if (!capWeek || !todayWeek) return std::nullopt;

  std::map<std::string, const YouProfileClaimChapterFacts*> recorded;
  for (const auto& day : history.days) {
    if (day.facts.activeMs > 0) recorded.emplace(day.day, &day.facts);
  }

  auto monday = *capWeek == setOnDay ? capWeek : you_profile_engine::addingDays(*capWeek, 7, calendar);
  Attainment attainment;
  while (monday && *monday < *todayWeek) {
    std::vector<std::string> week;
    for (int offset = 0; offset < 7; ++offset) {
      if (auto day = you_profile_engine::addingDays(*monday, offset, calendar))
        week.push_back(std::move(*day));
    }
    bool anyScheduled = false;
    bool allScheduledRecorded = true;
    for (const auto& day : week) {
      const auto weekday = YouProfileRecordHistory::weekday(day, calendar);
      if (!weekday || !schedule.contains(*weekday)) continue;
      anyScheduled = true;
      if (!recorded.contains(day)) allScheduledRecorded = false;
    }
    if (anyScheduled && allScheduledRecorded) {
      ++attainment.total;
      std::int64_t meetingMs = 0;
      for (const auto& day : week) {
        const auto found = recorded.find(day);
        if (found == recorded.end()) continue;
        attainment.dayKeys.push_back(day);
        meetingMs += found->second->recordedMeetings.durationMs;
      }
      if (meetingMs <= capMs) ++attainment.hits;
    }
    monday = you_profile_engine::addingDays(*monday, 7, calendar);
  }
  if (attainment.total == 0) return std::nullopt;
  return attainment;
}

std::optional<Attainment> startedBeforeSchedule(const YouProfileRecordHistory& history,
                                                const WorkingRanges& schedule, const Calendar& calendar) {
  Attainment attainment;
  for (const auto& day : scheduledActiveDays(history, schedule, calendar)) {
    if (!day.facts->firstActivityMinute) continue;
    if (*day.facts->firstActivityMinute < day.range.startMinute) ++attainment.hits;
    ++attainment.total;
    attainment.dayKeys.push_back(day.day);
  }
  if (attainment.total < 5) return std::nullopt;
  return attainment;
}

}  // namespace orlune::YouProfilePlans
