#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "profile/claims/you_profile_tool_change.h"

namespace orlune {

class Connection;

// What the tool-change builder compares: every tool key and non-personal
// stream key ("stream:" + id) with its time per day, their names, the days
// with recorded activity (ascending), all before the cut-off day.
struct YouProfileToolChangeInputs {
  std::map<std::string, std::map<std::string, std::int64_t>> timeByKeyAndDay;
  std::map<std::string, std::string> namesByKey;
  std::vector<std::string> activeDays;
  bool operator==(const YouProfileToolChangeInputs&) const = default;
};

// The tool-change builder: (time by key and day, names by key, active days,
// cut-off day, calendar) → the tools and streams that arrived or faded. Pure.
using YouProfileToolChangeBuilder = std::function<std::vector<YouProfileToolChange>(
    const std::map<std::string, std::map<std::string, std::int64_t>>& timeByKeyAndDay,
    const std::map<std::string, std::string>& namesByKey, const std::vector<std::string>& activeDays,
    std::string_view beforeDay, const Calendar& calendar)>;

// Reads the inputs from the days before `beforeDay` that have current
// chapter facts: the active days, each family's rows summed per key and day
// as they are read, and the streams. A day's chapter facts that are
// not readable JSON make it no active day instead of failing the read.
// Runs inside the caller's read; throws the database error.
YouProfileToolChangeInputs loadYouProfileToolChangeInputs(std::string_view beforeDay, Connection& database);

// The inputs handed to `build`, unchanged; the builder runs only after every
// read succeeded.
std::vector<YouProfileToolChange> loadYouProfileToolChanges(std::string_view beforeDay,
                                                            const Calendar& calendar, Connection& database,
                                                            const YouProfileToolChangeBuilder& build);

}  // namespace orlune
