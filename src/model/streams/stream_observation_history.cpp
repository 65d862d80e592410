#include "model/streams/stream_observation_history.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

// One stream's days (ascending, each once) and the things attributed to it
// (with repeats, made unique at the end).
struct HistoryAccumulator {
  std::vector<std::string> days;
  std::vector<std::int64_t> things;
};

// The things with a membership row, ascending: only their blocks are
// attributed.
std::vector<std::int64_t> historyMemberThings(Connection& db) {
  std::vector<std::int64_t> things;
  db.forEach("SELECT DISTINCT thing_id FROM stream_membership", {}, [&](const Row& row) {
    bool wrongType = false;
    if (const auto thing = row.int64IfInteger(0, wrongType)) things.push_back(*thing);
  });
  std::sort(things.begin(), things.end());
  things.erase(std::unique(things.begin(), things.end()), things.end());
  return things;
}

}  // namespace

std::unordered_map<std::int64_t, StreamObservationHistory> StreamObservationHistory::fetchAll(
    Connection& db, std::string_view upToDay, const StreamOwnershipSnapshot& ownership) {
  const std::vector<std::int64_t> members = historyMemberThings(db);
  std::vector<std::int64_t> streams;
  std::vector<HistoryAccumulator> accumulators;
  std::unordered_map<std::int64_t, std::size_t> accumulatorOf;
  // Blocks of one thing come together within a day: the last answers are
  // kept for the next row.
  std::optional<std::int64_t> lastThing;
  bool lastThingIsMember = false;
  std::optional<std::int64_t> lastThingSole;
  std::optional<std::int64_t> lastOwner;
  std::size_t lastAccumulator = 0;
  enum : int { kThing, kStart, kEnd, kDay };
  db.forEach(
      "SELECT thing_id, start_ts, end_ts, day\n"
      "FROM blocks\n"
      "WHERE thing_id IS NOT NULL\n"
      "  AND day <= ?\n"
      "ORDER BY day",
      sqlArguments(upToDay), [&](const Row& row) {
        bool wrongType = false;
        const auto thing = row.int64IfInteger(kThing, wrongType);
        if (!thing) return;
        if (thing != lastThing) {
          lastThing = thing;
          lastThingIsMember = std::binary_search(members.begin(), members.end(), *thing);
          lastThingSole = lastThingIsMember ? ownership.soleStream(*thing) : std::nullopt;
        }
        if (!lastThingIsMember) return;
        const auto day = row.textViewIfText(kDay, wrongType);
        if (!day) return;
        // A thing one stream owns outright is attributed without its span.
        std::optional<std::int64_t> owner = lastThingSole;
        if (!owner) {
          const auto start = row.int64IfInteger(kStart, wrongType);
          const auto end = row.int64IfInteger(kEnd, wrongType);
          if (!start || !end) return;
          owner = ownership.owner(*thing, *start, *end);
          if (!owner) return;
        }
        if (owner != lastOwner) {
          auto [entry, inserted] = accumulatorOf.try_emplace(*owner, accumulators.size());
          if (inserted) {
            streams.push_back(*owner);
            accumulators.emplace_back();
          }
          lastOwner = owner;
          lastAccumulator = entry->second;
        }
        HistoryAccumulator& accumulator = accumulators[lastAccumulator];
        if (accumulator.days.empty() || accumulator.days.back() != *day) accumulator.days.emplace_back(*day);
        if (accumulator.things.empty() || accumulator.things.back() != *thing)
          accumulator.things.push_back(*thing);
      });
  std::unordered_map<std::int64_t, StreamObservationHistory> out;
  out.reserve(accumulators.size());
  for (std::size_t i = 0; i < accumulators.size(); ++i) {
    HistoryAccumulator& accumulator = accumulators[i];
    std::reverse(accumulator.days.begin(), accumulator.days.end());
    std::sort(accumulator.things.begin(), accumulator.things.end());
    const auto distinct = std::unique(accumulator.things.begin(), accumulator.things.end());
    out.emplace(streams[i],
                StreamObservationHistory{std::move(accumulator.days),
                                         static_cast<std::int64_t>(distinct - accumulator.things.begin())});
  }
  return out;
}

}  // namespace orlune
