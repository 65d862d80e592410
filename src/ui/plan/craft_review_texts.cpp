#include "ui/plan/craft_review_texts.h"

#include <array>

#include "database/days/duration_labels.h"
#include "ui/plan/craft_schedule_time_text.h"

namespace orlune {

namespace {

constexpr std::string_view kCraftWeekdayComment = "Craft weekday name in a complete sentence";

constexpr std::array<LocalizedString, 7> kCraftWeekdayNames = {{
    {"Sunday", "Sunday", kCraftWeekdayComment},
    {"Monday", "Monday", kCraftWeekdayComment},
    {"Tuesday", "Tuesday", kCraftWeekdayComment},
    {"Wednesday", "Wednesday", kCraftWeekdayComment},
    {"Thursday", "Thursday", kCraftWeekdayComment},
    {"Friday", "Friday", kCraftWeekdayComment},
    {"Saturday", "Saturday", kCraftWeekdayComment},
}};

}  // namespace

std::string craftWeekdayName(int weekday, const Localizer& localizer) {
  const std::size_t index = weekday >= 1 && weekday <= 7 ? static_cast<std::size_t>(weekday - 1) : 6;
  return localizer.text(kCraftWeekdayNames[index]);
}

CraftWeekdayAndMinute craftWeekdayAndMinute(std::int64_t instant, const Calendar& calendar) {
  const Calendar::Components c = calendar.components(instant);
  return {c.weekday, std::int64_t{c.hour} * 60 + c.minute};
}

std::string craftHoldSummary(int weekday, std::int64_t minute, const Localizer& localizer,
                             std::string_view timeLocale) {
  return localizer.format(
      {"Protect %@ %@", "Protect %@ %@",
       "Craft focus-hold summary. First placeholder: weekday of the proposed hold; second: its start time"},
      {craftWeekdayName(weekday, localizer), craftScheduleTimeText(minute, localizer, timeLocale)});
}

std::string craftRouteText(const CraftWeekdayAndMinute& from, const CraftWeekdayAndMinute& to,
                           const Localizer& localizer, std::string_view timeLocale) {
  return localizer.format(
      {"%@ %@ → %@ %@", "%@ %@ → %@ %@",
       "Craft meeting move. Placeholders: original weekday, original start time, new weekday, new "
       "start time"},
      {craftWeekdayName(from.weekday, localizer), craftScheduleTimeText(from.minute, localizer, timeLocale),
       craftWeekdayName(to.weekday, localizer), craftScheduleTimeText(to.minute, localizer, timeLocale)});
}

std::string craftEvidenceText(const std::optional<CraftProposalEvidence>& evidence,
                              const Localizer& localizer) {
  if (!evidence) {
    return localizer.text({"This suggestion uses the schedule evidence currently available.",
                           "This suggestion uses the schedule evidence currently available.",
                           "Craft suggestion evidence fallback"});
  }
  const std::string duration = compactDuration(evidence->candidateUsableMs, localizer);
  if (evidence->comparableWeeks == 1) {
    return localizer.format({"Opens %@ of appreciable focus time, based on 1 comparable week.",
                             "Opens %@ of appreciable focus time, based on 1 comparable week.",
                             "Craft suggestion evidence from one week. Placeholder: usable focus duration"},
                            {duration});
  }
  return localizer.format(
      {"Opens %@ of appreciable focus time, based on %lld comparable weeks.",
       "Opens %@ of appreciable focus time, based on %lld comparable weeks.",
       "Craft suggestion evidence. First placeholder: usable focus duration; second: comparable-week count"},
      {duration, evidence->comparableWeeks});
}

std::string craftGroupTitle(int weekday, const Localizer& localizer) {
  return localizer.format({"Open a focus block on %@", "Open a focus block on %@",
                           "Craft review group title. Placeholder: weekday for the focus block"},
                          {craftWeekdayName(weekday, localizer)});
}

}  // namespace orlune
