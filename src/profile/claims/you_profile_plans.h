#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/claims/you_profile_plan_replacement.h"
#include "profile/claims/you_profile_plans_source.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/daily_facts/you_profile_chapter_facts.h"

namespace orlune {

class Calendar;

// The plans chapter: the planned blocks of the record with their week, how
// many were kept, partly kept or missed (in all and by half of the day), what
// took the place of blocks that slipped, and planned against recorded time
// per plan label or stream and week. Pure functions of their arguments.
namespace YouProfilePlans {

using PlannedBlock = YouProfileChapterFacts::PlannedBlock;
using Replacement = YouProfilePlanReplacement;

// One planned block of a recorded day, with the ids the plans source gives
// it (all absent when the source has none for it).
struct Block {
  std::string day;
  std::string weekStart;  // day key of the week's Monday
  PlannedBlock fact;
  std::optional<std::int64_t> intendedStream;
  std::optional<std::int64_t> largestElsewhere;
  std::optional<std::int64_t> planLabel;
  bool operator==(const Block&) const = default;
};

// Which plan a block counts under: a plan label, its intended stream, or
// neither. Ordered by kind in declared order, then by id.
struct Label {
  enum class Kind { plan, stream, unspecified };
  Kind kind = Kind::unspecified;
  std::int64_t id = 0;  // 0 for unspecified

  static Label plan(std::int64_t id) { return {Kind::plan, id}; }
  static Label stream(std::int64_t id) { return {Kind::stream, id}; }
  static Label unspecified() { return {Kind::unspecified, 0}; }

  bool operator==(const Label&) const = default;
  auto operator<=>(const Label&) const = default;
};

// One week's planned length of a label's blocks and their time on plan.
struct WeekTotals {
  std::string weekStart;
  std::int64_t plannedMs = 0;
  std::int64_t inBlocksMs = 0;
  bool operator==(const WeekTotals&) const = default;
};

// A label's weeks (ascending) and, for a stream, the time recorded on it
// outside its planned blocks in those weeks.
struct PlannedAndRecorded {
  Label label;
  std::vector<WeekTotals> weeks;
  std::optional<std::int64_t> otherTimeMs;
  bool operator==(const PlannedAndRecorded&) const = default;
};

// Kept, partly kept and missed blocks, in all and by half of the day.
struct KeptCounts {
  int kept = 0;
  int partly = 0;
  int missed = 0;
  int morningKept = 0;
  int morningPartly = 0;
  int morningMissed = 0;
  int afternoonKept = 0;
  int afternoonPartly = 0;
  int afternoonMissed = 0;
  bool operator==(const KeptCounts&) const = default;
};

// How many blocks slipped, and per replacement how many it took (most
// first, equal counts in replacement order).
struct ReplacementTally {
  int slipped = 0;
  std::vector<std::pair<Replacement, int>> counts;
  bool operator==(const ReplacementTally&) const = default;
};

// Block rules. A block's part is its time on plan over its planned length.
bool countsAsPlanned(const PlannedBlock& block);  // planned length ≥ 1 ms
bool isKept(const PlannedBlock& block);           // part ≥ 0.5
bool isPartlyKept(const PlannedBlock& block);     // 0.1 ≤ part < 0.5
bool isMissed(const PlannedBlock& block);         // not planned, or part < 0.1
bool isSlipped(const PlannedBlock& block);        // not kept
bool isMorning(const PlannedBlock& block);        // starts before noon (minute 720)

// Whether a stream counts as established: it has a name and at least an hour
// recorded on three days.
bool isEstablishedStream(std::int64_t streamID, const YouProfilePlansSource& plans);

// The planned blocks of every day of the history (blocks under 1 ms and days
// without a week left out), in history order then block order; the blocks
// are numbered by their place in the day's list for the source lookup.
std::vector<Block> blocks(const YouProfileRecordHistory& history, const YouProfilePlansSource& plans,
                          const Calendar& calendar);

// Nullopt for fewer than 3 blocks.
std::optional<KeptCounts> keptCounts(const std::vector<Block>& blocks);

// What filled most of the rest of a block (ties go to the earlier candidate:
// meeting ran over, other meeting, the given stream or else other work,
// messaging, personal, nothing recorded); nullopt when nothing did.
std::optional<Replacement> replacement(const PlannedBlock& block,
                                       std::optional<std::int64_t> largestElsewhere);

// Nullopt when fewer than 2 blocks slipped or none has a replacement. A
// stream that is not established counts as other work.
std::optional<ReplacementTally> replacements(const std::vector<Block>& blocks,
                                             const YouProfilePlansSource& plans);

// Planned and in-block time per label and week: unnamed plan labels and
// streams that are not established are left out; larger planned totals
// first, then plan labels, streams (each by id) and the unspecified rest.
std::vector<PlannedAndRecorded> plannedAndRecorded(const std::vector<Block>& blocks,
                                                   const YouProfilePlansSource& plans,
                                                   const Calendar& calendar);

}  // namespace YouProfilePlans
}  // namespace orlune
