#pragma once

#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/plan/craft_canvas_day_model.h"

namespace orlune {

// The pieces from which the plan canvas's spoken sentences are made.

// "all-day event", "group meeting", "1:1 meeting with video call" …
std::string craftVoiceOverKind(const CraftCanvasBlockModel& block, const Localizer& localizer);
// "scheduled", "move from here", "added to calendar" …
std::string craftVoiceOverState(CraftCanvasBlockState state, const Localizer& localizer);
// "all day" or "at 9 AM".
std::string craftVoiceOverWhen(const CraftCanvasBlockModel& block, const Localizer& localizer);
// The parts joined by ", " (through "craft.voiceover.list.join", looked up
// once per added part); empty for no parts.
std::string craftVoiceOverJoin(const std::vector<std::string>& parts, const Localizer& localizer);
// "at 9 AM", "at 9 AM and at 10 AM", "at 8 AM, at 9 AM and at 10 AM".
std::string craftVoiceOverTimeList(const std::vector<std::string>& times, const Localizer& localizer);
// Spoken order: earlier start first, equal starts by id.
bool craftSpokenBlockOrder(const CraftCanvasBlockModel& a, const CraftCanvasBlockModel& b);

// The sentence a screen reader speaks for a day column: the weekday, the
// calendar events, the proposed holds, then the other holds grouped by state.
std::string craftVoiceOverDaySummary(const CraftCanvasDayModel& day, const Localizer& localizer);
// "Standup, group meeting, scheduled at 9 AM", with its plan line when it
// has one.
std::string craftVoiceOverEvent(const CraftCanvasBlockModel& block, const Localizer& localizer);
// "2 added to calendar at 10 AM and at 3 PM".
std::string craftVoiceOverHoldGroup(CraftCanvasBlockState state,
                                    const std::vector<const CraftCanvasBlockModel*>& blocks,
                                    const Localizer& localizer);

}  // namespace orlune
