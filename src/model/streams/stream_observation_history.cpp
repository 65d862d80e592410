#include "model/streams/stream_observation_history.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

std::optional<std::int64_t> historyInteger(const Row& row, int index) {
  SqlValue value = row.value(index);
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  return std::nullopt;
}

// One stream's days (ascending, each once) and the things attributed to it
// (with repeats, made unique at the end).
struct HistoryAccumulator {
  std::vector<std::string> days;
  std::vector<std::int64_t> things;
};

}  // namespace

std::unordered_map<std::int64_t, StreamObservationHistory> StreamObservationHistory::fetchAll(
    Connection& db, std::string_view upToDay, const StreamOwnershipSnapshot& ownership) {
  std::vector<std::int64_t> streams;
  std::vector<HistoryAccumulator> accumulators;
  std::unordered_map<std::int64_t, std::size_t> accumulatorOf;
  db.forEach(
      "SELECT thing_id, start_ts, end_ts, day\n"
      "FROM blocks\n"
      "WHERE thing_id IS NOT NULL\n"
      "  AND day <= ?\n"
      "  AND EXISTS (\n"
      "      SELECT 1 FROM stream_membership m\n"
      "      WHERE m.thing_id = blocks.thing_id\n"
      "  )\n"
      "ORDER BY day",
      sqlArguments(upToDay), [&](const Row& row) {
        auto thing = historyInteger(row, 0);
        if (!thing) return;
        SqlValue dayValue = row.value(3);
        auto* day = std::get_if<std::string>(&dayValue);
        if (day == nullptr) return;
        // A thing one stream owns outright is attributed without its span.
        std::optional<std::int64_t> owner = ownership.soleStream(*thing);
        if (!owner) {
          auto start = historyInteger(row, 1);
          auto end = historyInteger(row, 2);
          if (!start || !end) return;
          owner = ownership.owner(*thing, *start, *end);
          if (!owner) return;
        }
        auto [entry, inserted] = accumulatorOf.try_emplace(*owner, accumulators.size());
        if (inserted) {
          streams.push_back(*owner);
          accumulators.emplace_back();
        }
        HistoryAccumulator& accumulator = accumulators[entry->second];
        if (accumulator.days.empty() || accumulator.days.back() != *day)
          accumulator.days.push_back(std::move(*day));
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
