#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "profile/engine/you_profile_fact.h"
#include "profile/source/you_profile_fact_query_state.h"

namespace orlune {

class Connection;
struct YouProfileDayFactRow;

// The stored day facts before a day, as the profile engine reads them.
struct YouProfileFactQueryResult {
  // The valid facts among the 371 newest compatible rows, ascending by day.
  std::vector<YouProfileFact> facts;
  YouProfileFactQueryState state = YouProfileFactQueryState::empty;
  // Rows stored under another derivation version or schedule revision.
  std::int64_t incompatibleRowCount = 0;
  // Compatible rows among the 371 newest that failed to decode.
  std::int64_t invalidRowCount = 0;
  // Every valid compatible fact, ascending by day (a superset of facts).
  std::vector<YouProfileFact> history;
  bool operator==(const YouProfileFactQueryResult&) const = default;
};

// How many of the newest compatible rows feed `facts`.
inline constexpr std::size_t kYouProfileRecentFactLimit = 371;

// Reads the day facts before `beforeDay` derived under the current derivation
// version and `scheduleRevision` (nothing is compatible when it is absent).
// Runs inside the caller's read; a failing statement throws SqlError, a row
// that does not decode is skipped and counted.
YouProfileFactQueryResult loadYouProfileFacts(Connection& database, std::string_view beforeDay,
                                              std::optional<std::int64_t> scheduleRevision);

// One stored row as a fact; nullopt when its coverage state is unknown, a
// required summary does not decode or its focus list is not 48 slots long.
std::optional<YouProfileFact> decodeYouProfileFact(const YouProfileDayFactRow& row);

// The state of a load from its facts (ascending or not) and counts.
YouProfileFactQueryState youProfileFactQueryState(const std::vector<YouProfileFact>& facts,
                                                  std::int64_t totalRowCount,
                                                  std::int64_t incompatibleRowCount,
                                                  std::int64_t invalidRowCount);

}  // namespace orlune
