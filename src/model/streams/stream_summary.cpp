#include "model/streams/stream_summary.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>
#include <variant>

#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"

namespace orlune {

namespace {

std::optional<std::int64_t> summaryInteger(const Row& row, int index) {
  SqlValue value = row.value(index);
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  return std::nullopt;
}

std::optional<std::string> summaryText(const Row& row, int index) {
  SqlValue value = row.value(index);
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  return std::nullopt;
}

// a + b, held at the largest value instead of wrapping.
std::int64_t summarySaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

// The columns both summary queries select first, in this order: id,
// anchor_key, name, named_by, designation, status, observation_days,
// summary_override. None for a row without id, anchor key or name.
std::optional<StreamSummary> summaryFromRow(const Row& row) {
  auto id = summaryInteger(row, 0);
  auto anchorKey = summaryText(row, 1);
  auto name = summaryText(row, 2);
  if (!id || !anchorKey || !name) return std::nullopt;
  StreamSummary summary;
  summary.id = *id;
  summary.anchorKey = std::move(*anchorKey);
  summary.name = std::move(*name);
  summary.namedByUser = summaryText(row, 3) == "user";
  summary.designation = summaryText(row, 4);
  summary.status = summaryText(row, 5).value_or("active");
  summary.observationDays = summaryInteger(row, 6).value_or(0);
  summary.summaryOverride = summaryText(row, 7);
  return summary;
}

// A row of the queries of streams with members (the columns above, then
// name_rung and item_count) into `out`.
void appendSummaryWithMembers(const Row& row, std::vector<StreamSummary>& out) {
  auto summary = summaryFromRow(row);
  if (!summary) return;
  auto rung = summaryText(row, 8);
  summary->nameRung = rung ? streamNameRungFromRawValue(*rung) : std::nullopt;
  summary->itemCount = summaryInteger(row, 9).value_or(0);
  out.push_back(std::move(*summary));
}

// The streams with their members counted; a query adds its WHERE and its
// GROUP BY s.id. A membership row is one (stream, thing) pair (its primary
// key), so counting the rows counts the distinct things without sorting
// each stream's members.
constexpr std::string_view kStreamsWithMembers =
    "SELECT s.id, s.anchor_key, s.name, s.named_by, s.designation,\n"
    "       s.status, s.observation_days, s.summary_override, s.name_rung,\n"
    "       COUNT(*) AS item_count\n"
    "FROM streams s\n"
    "JOIN stream_membership m ON m.stream_id = s.id\n";

}  // namespace

void StreamSummary::Totals::add(const Totals& other) {
  for (const auto& [stream, length] : other.byStream) {
    const auto [entry, inserted] = byStream.try_emplace(stream, length);
    if (inserted) continue;
    const std::int64_t before = entry->second;
    entry->second = summarySaturatingAdd(before, length);
    if (entry->second != before + static_cast<__int128>(length)) additive = false;
  }
  additive = additive && other.additive;
}

StreamSummary::Totals StreamSummary::totalsOf(Connection& db, std::string_view fromDay,
                                              std::string_view toDay,
                                              const StreamOwnershipSnapshot& ownership) {
  Totals totals;
  db.forEach(
      "SELECT thing_id, start_ts, end_ts FROM blocks\nWHERE thing_id IS NOT NULL AND day >= ? AND day <= ?",
      sqlArguments(fromDay, toDay), [&](const Row& row) {
        bool wrongType = false;
        const auto thing = row.int64IfInteger(0, wrongType);
        const auto start = row.int64IfInteger(1, wrongType);
        const auto end = row.int64IfInteger(2, wrongType);
        if (!thing || !start || !end) return;
        auto owner = ownership.owner(*thing, *start, *end);
        if (!owner) return;
        std::int64_t length = 0;
        if (__builtin_sub_overflow(*end, *start, &length)) length = *end > *start ? INT64_MAX : INT64_MIN;
        if (length < 0) totals.additive = false;
        std::int64_t& total = totals.byStream[*owner];
        const std::int64_t before = total;
        total = summarySaturatingAdd(total, length);
        if (total != before + static_cast<__int128>(length)) totals.additive = false;
      });
  return totals;
}

std::vector<StreamSummary> StreamSummary::fetchWithTotals(Connection& db, std::string_view fromDay,
                                                          std::string_view toDay,
                                                          const StreamOwnershipSnapshot& ownership) {
  return fetchWithTotals(db, totalsOf(db, fromDay, toDay, ownership).byStream);
}

std::vector<StreamSummary> StreamSummary::fetchWithTotals(
    Connection& db, const std::unordered_map<std::int64_t, std::int64_t>& totals) {
  // Only the streams with time in the range are read, by id: the others
  // would be left out anyway, and a long history holds many more of them.
  std::vector<std::int64_t> ids;
  for (const auto& [id, total] : totals)
    if (total > 0) ids.push_back(id);
  if (ids.empty()) return {};
  return withTotals(fetchWithMembers(db, ids), totals);
}

std::vector<StreamSummary> StreamSummary::fetchWithMembers(Connection& db,
                                                           const std::vector<std::int64_t>& ids) {
  if (ids.empty()) return {};
  nlohmann::json array = nlohmann::json::array();
  for (const std::int64_t id : ids) array.push_back(id);
  std::vector<StreamSummary> streams;
  db.forEach(std::string(kStreamsWithMembers) +
                 "WHERE s.id IN (SELECT value FROM json_each(?))\n"
                 "GROUP BY s.id",
             sqlArguments(array.dump()), [&](const Row& row) { appendSummaryWithMembers(row, streams); });
  return streams;
}

std::vector<StreamSummary> StreamSummary::fetchWithMembers(
    Connection& db, const std::vector<std::int64_t>& ids,
    const std::unordered_map<std::int64_t, std::int64_t>& memberCounts) {
  nlohmann::json array = nlohmann::json::array();
  for (const std::int64_t id : ids)
    if (const auto count = memberCounts.find(id); count != memberCounts.end() && count->second > 0)
      array.push_back(id);
  if (array.empty()) return {};
  std::vector<StreamSummary> streams;
  db.forEach(
      "SELECT s.id, s.anchor_key, s.name, s.named_by, s.designation,\n"
      "       s.status, s.observation_days, s.summary_override, s.name_rung\n"
      "FROM streams s WHERE s.id IN (SELECT value FROM json_each(?))",
      sqlArguments(array.dump()), [&](const Row& row) {
        auto summary = summaryFromRow(row);
        if (!summary) return;
        auto rung = summaryText(row, 8);
        summary->nameRung = rung ? streamNameRungFromRawValue(*rung) : std::nullopt;
        summary->itemCount = memberCounts.at(summary->id);
        streams.push_back(std::move(*summary));
      });
  return streams;
}

std::unordered_map<std::int64_t, std::int64_t> StreamSummary::memberCounts(
    Connection& db, const std::vector<std::int64_t>& ids) {
  std::unordered_map<std::int64_t, std::int64_t> counts;
  if (ids.empty()) return counts;
  nlohmann::json array = nlohmann::json::array();
  for (const std::int64_t id : ids) array.push_back(id);
  db.forEach(
      "SELECT stream_id, COUNT(*) FROM stream_membership\n"
      "WHERE stream_id IN (SELECT value FROM json_each(?)) GROUP BY stream_id",
      sqlArguments(array.dump()), [&](const Row& row) {
        const auto id = summaryInteger(row, 0);
        const auto count = summaryInteger(row, 1);
        if (id && count) counts.emplace(*id, *count);
      });
  return counts;
}

std::vector<StreamSummary> StreamSummary::fetchWithMembers(Connection& db) {
  std::vector<StreamSummary> out;
  db.forEach(std::string(kStreamsWithMembers) + "GROUP BY s.id", {},
             [&](const Row& row) { appendSummaryWithMembers(row, out); });
  return out;
}

std::vector<StreamSummary> StreamSummary::withTotals(
    std::vector<StreamSummary> streams, const std::unordered_map<std::int64_t, std::int64_t>& totals) {
  std::vector<StreamSummary> out;
  for (StreamSummary& summary : streams) {
    const auto total = totals.find(summary.id);
    if (total == totals.end() || total->second <= 0) continue;
    summary.totalMs = total->second;
    out.push_back(std::move(summary));
  }
  std::sort(out.begin(), out.end(), [](const StreamSummary& a, const StreamSummary& b) {
    if (a.totalMs != b.totalMs) return a.totalMs > b.totalMs;
    return a.id < b.id;
  });
  return out;
}

std::map<std::string, StreamSummary> StreamSummary::fetchAll(Connection& db) {
  std::map<std::string, StreamSummary> out;
  db.forEach(
      "SELECT s.id, s.anchor_key, s.name, s.named_by, s.designation,\n"
      "       s.status, s.observation_days, s.summary_override,\n"
      "       COUNT(DISTINCT m.thing_id) AS item_count\n"
      "FROM streams s\n"
      "LEFT JOIN stream_membership m ON m.stream_id = s.id\n"
      "GROUP BY s.id",
      {}, [&](const Row& row) {
        auto summary = summaryFromRow(row);
        if (!summary) return;
        summary->itemCount = summaryInteger(row, 8).value_or(0);
        std::string key = summary->anchorKey;
        out.insert_or_assign(std::move(key), std::move(*summary));
      });
  return out;
}

}  // namespace orlune
