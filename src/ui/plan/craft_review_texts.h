#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/planning/craft_proposal_drafts.h"

namespace orlune {

// The sentences of a review suggestion. Weekdays are calendar weekday
// numbers, 1 = Sunday … 7 = Saturday; times are minutes of the day written
// as the working schedule writes clock times (in `timeLocale`).

// "Sunday" … "Saturday"; any other number reads "Saturday".
std::string craftWeekdayName(int weekday, const Localizer& localizer);

// The calendar's weekday and hour × 60 + minute of the instant.
struct CraftWeekdayAndMinute {
  int weekday = 1;
  std::int64_t minute = 0;
  bool operator==(const CraftWeekdayAndMinute&) const = default;
};
CraftWeekdayAndMinute craftWeekdayAndMinute(std::int64_t instant, const Calendar& calendar);

// "Protect Monday 9:30 AM".
std::string craftHoldSummary(int weekday, std::int64_t minute, const Localizer& localizer,
                             std::string_view timeLocale);

// "Tuesday 10:00 AM → Thursday 2:00 PM".
std::string craftRouteText(const CraftWeekdayAndMinute& from, const CraftWeekdayAndMinute& to,
                           const Localizer& localizer, std::string_view timeLocale);

// Why the suggestion is made: the focus time it opens and how many weeks
// back it, or a fallback without evidence.
std::string craftEvidenceText(const std::optional<CraftProposalEvidence>& evidence,
                              const Localizer& localizer);

// "Open a focus block on Tuesday".
std::string craftGroupTitle(int weekday, const Localizer& localizer);

}  // namespace orlune
