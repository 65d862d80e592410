#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/localization.h"
#include "model/planning/plan_label.h"
#include "ui/plan/craft_canvas_block_state.h"

namespace orlune {

// One block of a plan canvas: a calendar event, one end of a proposed
// meeting move, or a focus hold. Compared field by field.
struct CraftCanvasBlockModel {
  std::string id;  // "event-<row id>", "move-in-<proposal id>" or "hold-<proposal id>"
  std::optional<std::int64_t> proposalID;  // the draft proposal behind it; none for a plain event
  std::string day;                         // the column's day key
  std::int64_t start = 0;                  // epoch ms
  std::int64_t end = 0;
  std::string title;
  std::string status;  // the state's status text, shown unchanged
  CraftCanvasBlockState state = CraftCanvasBlockState::scheduled;
  bool isAllDay = false;
  // Where it is drawn, in minutes from the start of `day` (fractional; below
  // 0 or beyond 1440 for instants on other days).
  double displayStartMinute = 0;
  double displayEndMinute = 0;
  CraftCanvasBlockKind kind = CraftCanvasBlockKind::group;
  bool hasVideoLink = false;
  std::optional<std::string> calendarColorHex;
  std::optional<std::string> blockKey;  // only where a plan label may apply
  std::optional<std::int64_t> planLabelID;
  std::optional<std::string> planLabelName;
  std::optional<PlanBlockStatus> planStatus;  // how a past block went; never for the week being planned

  bool operator==(const CraftCanvasBlockModel&) const = default;
};

// "Still to come", "Kept", "Partly kept" or "Missed".
std::string planBlockStatusText(PlanBlockStatus status, const Localizer& localizer);

// The block's label and how it went on one line ("Coding · Kept"), either
// alone when the other is missing; none with neither.
std::optional<std::string> craftPlanLine(const CraftCanvasBlockModel& block, const Localizer& localizer);

}  // namespace orlune
