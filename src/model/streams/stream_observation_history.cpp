#include "model/streams/stream_observation_history.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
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

struct HistoryAccumulator {
  std::vector<std::string> days;
  std::unordered_set<std::int64_t> things;
};

}  // namespace

std::unordered_map<std::int64_t, StreamObservationHistory> StreamObservationHistory::fetchAll(
    Connection& db, std::string_view upToDay, const StreamOwnershipSnapshot& ownership) {
  const StreamOwnershipSnapshot::StreamByThing sole = ownership.soleStreamByThing();
  std::unordered_map<std::int64_t, HistoryAccumulator> byStream;
  // The stream and accumulator of the last row, reused while rows of one
  // thing follow each other.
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
        std::optional<std::int64_t> owner;
        if (auto found = sole.find(*thing); found != sole.end()) {
          owner = found->second;
        } else {
          auto start = historyInteger(row, 1);
          auto end = historyInteger(row, 2);
          if (!start || !end) return;
          owner = ownership.owner(*thing, *start, *end);
        }
        if (!owner) return;
        HistoryAccumulator& accumulator = byStream[*owner];
        if (accumulator.days.empty() || accumulator.days.back() != *day)
          accumulator.days.push_back(std::move(*day));
        accumulator.things.insert(*thing);
      });
  std::unordered_map<std::int64_t, StreamObservationHistory> out;
  out.reserve(byStream.size());
  for (auto& [stream, accumulator] : byStream) {
    std::reverse(accumulator.days.begin(), accumulator.days.end());
    out.emplace(stream, StreamObservationHistory{std::move(accumulator.days),
                                                 static_cast<std::int64_t>(accumulator.things.size())});
  }
  return out;
}

}  // namespace orlune
