#pragma once

// Small builders of review snapshots for the plan page's tests: a week of
// 2025-03-03 (Monday) to 2025-03-09 in a fixed zone, events and proposals at
// given days and hours.
#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "model/planning/craft_review_snapshot.h"
#include "ui/plan/craft_canvas_block_model.h"

namespace orlune::plan_testing {

inline constexpr const char* kPlanWeekStart = "2025-03-03";
inline constexpr const char* kPlanWeekEnd = "2025-03-09";
inline constexpr std::int64_t kPlanMinuteMs = 60'000;
inline constexpr std::int64_t kPlanHourMs = 3'600'000;

inline Calendar planZone() { return *Calendar::inZone("America/New_York"); }

// The instant of a wall time on a day of the week of 2025-03-03 (0 =
// Monday, 5 = Saturday), in the zone.
inline std::int64_t planAt(int weekday, int hour, int minute = 0) {
  return static_cast<std::int64_t>(planZone().instantOf(2025, 3, 3 + weekday, hour, minute));
}

inline std::string planDay(int weekday) {
  const int day = 3 + weekday;
  return std::string("2025-03-") + (day < 10 ? "0" : "") + std::to_string(day);
}

// A meeting with one other attendee, busy, on the day and hours given.
inline CraftPlanningEvent planEvent(std::int64_t rowID, int weekday, int startHour, int endHour,
                                    std::string title = "Standup") {
  CraftPlanningEvent event;
  event.rowID = rowID;
  event.start = planAt(weekday, startHour);
  event.end = planAt(weekday, endHour);
  event.day = planDay(weekday);
  event.availability = "busy";
  event.otherAttendeeCount = 1;
  event.title = std::move(title);
  event.calendarID = "work";
  event.calendarColorHex = "#3366CC";
  event.blockKey = "key-" + std::to_string(rowID);
  return event;
}

inline CraftReviewItem planMove(std::int64_t id, std::int64_t sourceEventID, std::int64_t sourceStart,
                                std::int64_t destinationStart, std::int64_t lengthMs = kPlanHourMs,
                                std::optional<std::int64_t> groupIndex = std::nullopt,
                                CraftProposalChoice choice = CraftProposalChoice::pending) {
  CraftReviewItem item;
  item.proposal.id = id;
  item.proposal.kind = CraftProposalKind::move;
  item.proposal.groupIndex = groupIndex;
  item.proposal.sortIndex = id;
  item.proposal.sourceEventID = sourceEventID;
  item.proposal.sourceStart = sourceStart;
  item.proposal.sourceEnd = sourceStart + lengthMs;
  item.proposal.destinationStart = destinationStart;
  item.proposal.destinationEnd = destinationStart + lengthMs;
  item.proposal.choice = choice;
  return item;
}

inline CraftReviewItem planHold(std::int64_t id, std::int64_t start, std::int64_t lengthMs = 2 * kPlanHourMs,
                                std::optional<std::int64_t> groupIndex = std::nullopt,
                                CraftProposalChoice choice = CraftProposalChoice::pending) {
  CraftReviewItem item;
  item.proposal.id = id;
  item.proposal.kind = groupIndex ? CraftProposalKind::dependentHold : CraftProposalKind::standaloneHold;
  item.proposal.groupIndex = groupIndex;
  item.proposal.sortIndex = id;
  item.proposal.holdStart = start;
  item.proposal.holdEnd = start + lengthMs;
  item.proposal.choice = choice;
  return item;
}

inline CraftReviewSnapshot planSnapshot() {
  CraftReviewSnapshot snapshot = CraftReviewSnapshot::empty(kPlanWeekStart, kPlanWeekEnd);
  snapshot.mode = CraftReviewMode::of(CraftReviewMode::Kind::review);
  return snapshot;
}

// A timed block of a canvas day from minute to minute.
inline CraftCanvasBlockModel planBlock(std::string id, double startMinute, double endMinute,
                                       CraftCanvasBlockState state = CraftCanvasBlockState::scheduled) {
  CraftCanvasBlockModel block;
  block.id = std::move(id);
  block.start = static_cast<std::int64_t>(startMinute * 60'000);
  block.end = static_cast<std::int64_t>(endMinute * 60'000);
  block.displayStartMinute = startMinute;
  block.displayEndMinute = endMinute;
  block.state = state;
  block.kind = state == CraftCanvasBlockState::proposedHold ? CraftCanvasBlockKind::orluneHold
                                                            : CraftCanvasBlockKind::group;
  return block;
}

}  // namespace orlune::plan_testing
