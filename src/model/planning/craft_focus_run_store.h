#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "model/planning/craft_focus_day_runs.h"

namespace orlune {

class Connection;

// The focus runs of finalized days kept in the database (block_focus_runs), a
// cache derived from the blocks so that the first planner input after a start
// need not cut a year of blocks again. A day's row holds its runs as they were
// cut at the day's focus revision (block_focus_revisions) under one cut key:
// the calendar's zone and the version of its rules, and the encoding. A reader
// takes a row only while both are current; a trigger drops the row when the
// day's revision is renewed.
namespace CraftFocusRunStore {

// The cut key of runs cut in the calendar and written in this encoding.
std::string cutKey(const Calendar& calendar);

// The runs as a stored record; and back (with the revision given), nullopt for
// bytes that are not such a record.
std::vector<std::uint8_t> encode(const CraftFocusDayRuns& runs);
std::optional<CraftFocusDayRuns> decode(std::span<const std::uint8_t> bytes, std::int64_t revision);
// The same into out, reusing its storage; false (out left unspecified) for
// bytes that are not such a record.
bool decode(std::span<const std::uint8_t> bytes, std::int64_t revision, CraftFocusDayRuns& out);

// Stores the day's runs inside the caller's write when runs.revision is still
// the day's focus revision; nothing otherwise. Throws the database error.
void save(Connection& write, std::string_view day, const CraftFocusDayRuns& runs, std::string_view cutKey);

// Cuts and stores, inside the caller's write, the runs of up to maxDays
// finalized days (a "past" summary signed "final", with blocks) whose stored
// runs are missing or not current, newest first; returns how many it stored
// (fewer than maxDays once none is left). Throws the database error.
std::size_t storeMissing(Connection& write, const Calendar& calendar, std::size_t maxDays);

}  // namespace CraftFocusRunStore
}  // namespace orlune
