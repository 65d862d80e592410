#include "ui/week/plan_label_chart_model.h"

#include <cmath>

#include "database/days/duration_labels.h"

namespace orlune {

namespace {

constexpr LocalizedString kPlanChartFocusHolds{"Focus holds", "Focus holds",
                                               "Plan label chart: unlabelled focus holds"};
constexpr LocalizedString kPlanChartPastValue{
    "%@ of %@ · %lld%%", "%@ of %@ · %lld%%",
    "Plan label chart, past week: time that went to the plan, of planned time, and the share"};
constexpr LocalizedString kPlanChartPastSpoken{"%@ planned, %@ of it went to what you planned, %lld percent",
                                               "%@ planned, %@ of it went to what you planned, %lld percent",
                                               "Plan label chart, VoiceOver, past week"};
constexpr LocalizedString kPlanChartCurrentValue{
    "%@ of %@", "%@ of %@",
    "Plan label chart, this week: planned time already behind now, of all planned time"};
constexpr LocalizedString kPlanChartCurrentSpoken{"%@ planned, %@ of it already behind you",
                                                  "%@ planned, %@ of it already behind you",
                                                  "Plan label chart, VoiceOver, this week"};
constexpr LocalizedString kPlanChartUpcomingSpoken{"%@ planned", "%@ planned",
                                                   "Plan label chart, VoiceOver: planned time"};
constexpr LocalizedString kPlanChartPastCaption{
    "Hours planned for each label. The darker part went to what you planned.",
    "Hours planned for each label. The darker part went to what you planned.",
    "Plan label chart caption for a past week"};
constexpr LocalizedString kPlanChartCurrentCaption{
    "Hours planned for each label. The darker part is already behind you.",
    "Hours planned for each label. The darker part is already behind you.",
    "Plan label chart caption for this week"};
constexpr LocalizedString kPlanChartUpcomingCaption{"Hours planned for each label.",
                                                    "Hours planned for each label.",
                                                    "Plan label chart caption for next week"};

std::int64_t planChartPercent(std::int64_t part, std::int64_t whole) {
  if (whole < 1) return 0;
  return static_cast<std::int64_t>(
      std::round(static_cast<double>(part) / static_cast<double>(whole) * 100.0));
}

}  // namespace

std::string planChartDurationText(std::int64_t ms, const Localizer& localizer) {
  if (ms >= 60'000) return compactDuration(ms, localizer);
  return localizer.format(kCompactMinutesText, {std::int64_t{0}});
}

std::string planLabelChartCaption(PlanWeekTense tense, const Localizer& localizer) {
  switch (tense) {
    case PlanWeekTense::past:
      return localizer.text(kPlanChartPastCaption);
    case PlanWeekTense::current:
      return localizer.text(kPlanChartCurrentCaption);
    case PlanWeekTense::upcoming:
      break;
  }
  return localizer.text(kPlanChartUpcomingCaption);
}

std::optional<PlanLabelChartModel::Row> PlanLabelChartModel::Row::make(
    const PlanLabelChartRow& row, const std::map<std::int64_t, std::string>& names, PlanWeekTense tense,
    const Localizer& localizer) {
  Row out;
  if (const auto labelID = row.key.labelID()) {
    const auto name = names.find(*labelID);
    if (name == names.end() || name->second.empty()) return std::nullopt;
    out.name = name->second;
  } else {
    out.name = localizer.text(kPlanChartFocusHolds);
  }
  const std::string planned = planChartDurationText(row.plannedMs, localizer);
  switch (tense) {
    case PlanWeekTense::past: {
      const std::string done = planChartDurationText(row.onPlanMs, localizer);
      const std::int64_t percent = planChartPercent(row.onPlanMs, row.plannedMs);
      out.value = localizer.format(kPlanChartPastValue, {done, planned, percent});
      out.spokenValue = localizer.format(kPlanChartPastSpoken, {planned, done, percent});
      out.doneMs = row.onPlanMs;
      break;
    }
    case PlanWeekTense::current: {
      const std::string elapsed = planChartDurationText(row.elapsedMs, localizer);
      out.value = localizer.format(kPlanChartCurrentValue, {elapsed, planned});
      out.spokenValue = localizer.format(kPlanChartCurrentSpoken, {planned, elapsed});
      out.doneMs = row.elapsedMs;
      break;
    }
    case PlanWeekTense::upcoming:
      out.value = planned;
      out.spokenValue = localizer.format(kPlanChartUpcomingSpoken, {planned});
      out.doneMs = 0;
      break;
  }
  out.id = row.key;
  out.plannedMs = row.plannedMs;
  return out;
}

PlanLabelChartModel PlanLabelChartModel::make(const std::vector<PlanLabelChartRow>& rows, PlanWeekTense tense,
                                              const std::map<std::int64_t, std::string>& names,
                                              const Localizer& localizer) {
  PlanLabelChartModel model;
  model.tense = tense;
  for (const PlanLabelChartRow& row : rows) {
    if (auto made = Row::make(row, names, tense, localizer)) model.rows.push_back(std::move(*made));
  }
  return model;
}

}  // namespace orlune
