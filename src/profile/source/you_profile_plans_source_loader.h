#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "model/streams/pin.h"
#include "profile/claims/you_profile_plans_source.h"
#include "settings/working_schedule_state.h"

namespace orlune {

class Connection;

// The goal of the most recently created pin of `kind` (pins oldest first):
// its payload value under `payloadKey` as hours, set on the day the pin was
// created. None when there is no such pin, or the newest one has no value, a
// value that is not a number, or a number not above 0: an older pin of the
// kind is never used instead. Pure.
std::optional<YouProfilePlansSource::Goal> latestYouProfileGoal(PinKind kind, std::string_view payloadKey,
                                                                const std::vector<Pin>& pins,
                                                                const Calendar& calendar);

// The plans chapter's material from the days before `beforeDay`: the goals,
// the planned-block streams and labels of days with current chapter facts,
// the recorded time and names of the streams those blocks mention and the
// names of the plan labels. Runs inside the caller's read; throws the
// database error (a row without its day, block index or arm included).
// Identity keys and goal values that do not read are skipped.
YouProfilePlansSource loadYouProfilePlansSource(std::string_view beforeDay,
                                                WorkingScheduleState::Source scheduleSource,
                                                const Calendar& calendar, Connection& database);

}  // namespace orlune
