#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "profile/daily_facts/chapter_fact_builder.h"
#include "profile/daily_facts/you_profile_chapter_facts.h"
#include "profile/daily_facts/you_profile_identity_day_times.h"

namespace orlune {

class ChapterPlannedBlockSource;
class Connection;
class Logger;
class Row;
class StreamOwnershipSnapshot;
struct Block;

// One row of you_profile_chapter_facts: a day's chapter facts as JSON. A
// day's row and its chapter-family attribution rows are replaced together
// each time the day is derived.
struct YouProfileChapterFactRow {
  // Every row written carries this version; readers take only these rows.
  static constexpr std::int64_t kVersion = 1;

  std::string day;
  std::int64_t version = kVersion;
  std::string factsJSON;
  bool operator==(const YouProfileChapterFactRow&) const = default;

  static YouProfileChapterFactRow decode(const Row& row);
  static std::optional<YouProfileChapterFactRow> fetch(std::string_view day, Connection& connection);

  // Gathers the day's activities (the blocks, in start order, turned into
  // snapshot segments), the item-key salt, the calendar meetings and the
  // planned blocks, builds the day's chapter material and stores it: the
  // chapter-family rows are deleted, the facts row replaced and the identity
  // rows inserted. Runs inside the caller's write and opens none; throws
  // the database error or YouProfileDayFactFailure(encodingFailed), having
  // then written nothing.
  static void deriveAndSave(std::string_view day, std::int64_t dayStart, std::int64_t dayEnd,
                            const Calendar& calendar, const std::vector<Block>& blocks,
                            const StreamOwnershipSnapshot& ownership,
                            const YouProfileAnalytics::Intervals& unobserved,
                            const YouProfileAnalytics::Intervals& meetings,
                            const ChapterPlannedBlockSource& plans, Connection& connection,
                            const Logger* logger = nullptr);

  // The day's active, timed calendar events with another attendee, as
  // stored (not cut to the day), by start then id; nullopt when calendar
  // reading is off or its setting cannot be read.
  static std::optional<std::vector<YouProfileChapterFactBuilder::CalendarMeeting>> loadCalendarMeetings(
      std::int64_t dayStart, std::int64_t dayEnd, Connection& connection);
  // The day's focus holds (with their labels when plan labels exist), then
  // the labelled calendar blocks that are not holds.
  static std::vector<YouProfileChapterFactBuilder::PlannedBlock> loadPlannedBlocks(
      std::string_view day, std::int64_t dayStart, std::int64_t dayEnd,
      const ChapterPlannedBlockSource& plans, Connection& connection);

  // The stored key of a work item: the first 16 bytes of the HMAC-SHA-256 of
  // the identity's UTF-8 bytes under key, as 32 lowercase hex digits.
  static std::string itemKey(std::string_view identity, std::string_view key);
  // The installation's item-key salt (made on first use). A salt replaced
  // because the stored one was unusable is logged (never the salt itself):
  // every earlier item key stops matching. This is pseudonymisation only;
  // the salt lives in the same database as the facts.
  static std::string itemKeySalt(Connection& connection, const Logger* logger);
};

// One ranked identity of a chapter family, across days.
struct YouProfileRecordIdentity {
  std::string key;
  std::string name;
  std::int64_t totalMs = 0;
  std::int64_t days = 0;
  bool operator==(const YouProfileRecordIdentity&) const = default;

  // Identities of the family on days before beforeDay (days whose chapter
  // row has version 1) with at least three days of an hour or more, by
  // total descending, then name, then key; at most limit of them.
  static std::vector<YouProfileRecordIdentity> fetchTop(std::string_view family, std::string_view beforeDay,
                                                        std::int64_t limit, Connection& connection);
  // The same over the family's time per identity and day (a name is the
  // largest of its days'); a negative limit keeps them all. Pure.
  static std::vector<YouProfileRecordIdentity> top(const YouProfileIdentityDayTimes& times,
                                                   std::int64_t limit);
};

// The stored chapter facts of every day before beforeDay (version 1 rows
// that decode), in day order. Throws only on a query failure.
std::vector<std::pair<std::string, YouProfileChapterFacts>> loadYouProfileChapterFacts(
    std::string_view beforeDay, Connection& connection);

// The step positions of a "session_loop_move" role ("from2to0" → (2, 0)).
std::optional<std::pair<std::int64_t, std::int64_t>> parseLoopMoveRole(std::string_view role);

}  // namespace orlune
