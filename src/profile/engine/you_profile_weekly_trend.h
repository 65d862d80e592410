#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/claims/you_profile_chapter_facts_index.h"
#include "profile/claims/you_profile_claim_chapter_facts.h"
#include "profile/engine/insight_direction.h"
#include "profile/engine/you_profile_change_metric.h"
#include "profile/engine/you_profile_claim_contributors.h"
#include "profile/engine/you_profile_finding_payloads.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/engine/you_profile_week_days.h"
#include "profile/engine/you_profile_week_metric.h"

namespace orlune {

class Calendar;

// The "What is changing" claims: the completed weeks of the whole history,
// cut into four consecutive calendar periods. A change between the first
// two (discovery) is accepted only when the last two move the same way
// (confirmation). Every operation is pure.
namespace YouProfileWeeklyTrend {

// One recorded day of a trend week with the part of its chapter material
// the trend measures (dayValue's fields; the rest stays empty).
struct Day {
  std::string day;
  YouProfileClaimChapterFacts facts;
  bool operator==(const Day&) const = default;
};

// A completed week with at least one active day.
struct Week {
  PeriodRange range;      // the Monday and the Sunday
  std::vector<Day> days;  // ascending, at least one
  bool operator==(const Week&) const = default;
};

struct WeekValue {
  std::int64_t valueMs = 0;
  int days = 0;  // the days that gave a value
  bool operator==(const WeekValue&) const = default;
};

// How far a change passed its threshold: 1.0 is exactly at it.
struct Effect {
  InsightDirection direction = InsightDirection::higher;
  double strength = 0;
  bool operator==(const Effect&) const = default;
};

struct Candidate {
  YouProfileChangeMetric metric = YouProfileChangeMetric::activeTime;
  Effect effect;
  bool operator==(const Candidate&) const = default;
};

using Periods = std::array<std::vector<Week>, 4>;

// At most three weekly-change claims, strongest discovery first; empty with
// fewer than eight trend weeks or when nothing changed.
std::vector<YouProfileObservation> observations(const std::vector<YouProfileWeekDays>& weeks,
                                                const YouProfileChapterFactsIndex& chapterFacts,
                                                const Calendar& calendar);
// The same of the weeks' ranges and the days of their facts.
std::vector<YouProfileObservation> observations(const std::vector<YouProfileWeekMetric>& weeks,
                                                const YouProfileChapterFactsIndex& chapterFacts,
                                                const Calendar& calendar);

// The weeks with at least one day whose chapter material has active time,
// each day with the fields of its material that dayValue reads.
std::vector<Week> trendWeeks(const std::vector<YouProfileWeekDays>& weeks,
                             const YouProfileChapterFactsIndex& chapterFacts);
std::vector<Week> trendWeeks(const std::vector<YouProfileWeekMetric>& weeks,
                             const YouProfileChapterFactsIndex& chapterFacts);

// Week i of n goes to period min(3, 4i / n); nullopt for fewer than four
// weeks or when a period would be empty.
std::optional<Periods> calendarPeriods(const std::vector<Week>& weeks);

// The day's value of the metric in ms (the start as ms after midnight);
// nullopt for a start without a first activity.
std::optional<std::int64_t> dayValue(YouProfileChangeMetric metric, const YouProfileClaimChapterFacts& facts);

// The median start (each day weighing 1) or the mean of the other metrics
// (truncated); nullopt when no day has a value.
std::optional<WeekValue> weekValue(YouProfileChangeMetric metric, const std::vector<Day>& days);

// The weighted median of the week values, each weighing its days.
std::optional<std::int64_t> periodValue(YouProfileChangeMetric metric, const std::vector<Week>& period);

std::optional<Effect> effect(YouProfileChangeMetric metric, std::optional<std::int64_t> earlier,
                             std::optional<std::int64_t> later);

// One point per calendar week from the first trend week to the last, the
// last 54 at most.
std::vector<YouProfileWeeklyPoint> points(const std::vector<Week>& weeks, YouProfileChangeMetric metric,
                                          const Calendar& calendar);

// The contributions of one period; nullopt for a period without weeks.
std::optional<YouProfileContributionArm> arm(const std::vector<Week>& period, YouProfileContributionRole role,
                                             YouProfileChangeMetric metric);

// The days of the weeks of periods first … last (both included).
int dayCount(const Periods& periods, int first, int last);

// The claim of one accepted candidate; k is its place among the accepted.
std::optional<YouProfileObservation> observation(YouProfileChangeMetric metric, InsightDirection direction,
                                                 int k, const std::vector<Week>& weeks,
                                                 const Periods& periods, const Calendar& calendar);

}  // namespace YouProfileWeeklyTrend
}  // namespace orlune
