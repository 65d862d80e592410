#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/planning/craft_review_snapshot.h"
#include "settings/working_schedule.h"
#include "ui/plan/craft_content_model.h"
#include "ui/plan/craft_display_minute.h"

namespace orlune {

// The five column days of a week, Monday to Friday, counted from its start in
// the shared day-label calendar; none when the start cannot be read.
std::optional<std::array<std::string, 5>> craftWeekColumnDays(std::string_view weekStart);

// Whether the plan page shows an event at all: on one of the columns, active,
// not declined and not a hold the plan itself wrote.
bool craftIsShownEvent(const CraftPlanningEvent& event, const std::array<std::string, 5>& days);
// Whether an event reads as a reminder: no other attendees, all day, or free.
bool craftIsReminderLike(const CraftPlanningEvent& event);

// What sort of block an event is drawn as: a reminder, a one-to-one meeting
// (exactly one other attendee) or a group meeting.
CraftCanvasBlockKind craftEventBlockKind(const CraftPlanningEvent& event);
// The block's display minutes within the column's day.
void craftSetDisplayMinutes(CraftCanvasBlockModel& block, const CraftDisplayDay& day);
// The working hours of the day's weekday in the schedule; none when the day
// cannot be read, the schedule is empty or the weekday has no hours.
std::optional<CraftCanvasTimeRange> craftWorkingRange(std::string_view day, const Calendar& calendar,
                                                      const WorkingSchedule& schedule);
// The blocks in day order (craftCanvasBlockOrder, stable), each moved once.
std::vector<CraftCanvasBlockModel> craftSortedBlocks(std::vector<CraftCanvasBlockModel> blocks);

// Turns the planning store's review snapshot and finish state into the plan
// page's content: every shown event of Monday to Friday as a block, a meeting
// proposed to move as "Move from here" with a "Move here" block at its new
// time, every focus hold in the state of its decision and calendar write, the
// suggestions, the filter's calendars, the reminders flag and the label chart.
// Pure: reads only its arguments. Clock times in sentences use `timeLocale`.
CraftContentModel buildCraftContentModel(const CraftReviewSnapshot& snapshot,
                                         const CraftFinishState& finishState, const Calendar& calendar,
                                         const Localizer& localizer, std::string_view timeLocale = "en");

}  // namespace orlune
