#pragma once

#include <optional>
#include <string>

namespace orlune {

class Connection;

// The latest day that has recorded blocks, none in an empty history. May
// throw the database's error.
std::optional<std::string> readLatestRecordedDay(Connection& connection);

// The day "Open History…" opens: the latest recorded day when it sorts
// before today (a day after today, left by a clock set back, is ignored),
// else today. No recorded day (or a failed read) is today.
std::string latestHistoryDay(const std::string& today, const std::optional<std::string>& latestRecorded);

}  // namespace orlune
