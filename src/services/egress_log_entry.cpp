#include "services/egress_log_entry.h"

#include <algorithm>
#include <map>

#include "database/sql/connection.h"
#include "services/egress_purpose.h"

namespace orlune {

namespace {

std::optional<EgressLogEntry> decodeEntry(const Row& row) {
  auto id = row.optionalInt64("id");
  auto ts = row.optionalInt64("ts");
  auto purpose = row.optionalText("purpose");
  auto host = row.optionalText("host");
  if (!id || !ts || !purpose || !host) return std::nullopt;
  EgressLogEntry entry;
  entry.id = *id;
  entry.timestamp = std::chrono::system_clock::time_point(std::chrono::milliseconds(*ts));
  entry.purpose = *purpose;
  entry.host = *host;
  entry.bytesReceived = row.optionalInt64("bytes_received").value_or(0);
  return entry;
}

std::int64_t millisecondsOf(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::vector<EgressLogEntry> EgressLogEntry::fetchRecent(Connection& connection) {
  std::vector<EgressLogEntry> out;
  std::optional<std::int64_t> lastTs;
  std::optional<std::int64_t> lastId;
  int rows = 0;
  connection.forEach("SELECT * FROM egress_log ORDER BY ts DESC, id DESC LIMIT ?", sqlArguments(kRowsShown),
                     [&](const Row& row) {
                       ++rows;
                       lastTs = row.optionalInt64("ts");
                       lastId = row.optionalInt64("id");
                       if (auto entry = decodeEntry(row)) out.push_back(std::move(*entry));
                     });
  if (rows == kRowsShown && lastTs && lastId) {
    const std::int64_t minuteStart = *lastTs / 60000 * 60000;
    connection.forEach(
        "SELECT * FROM egress_log\nWHERE ts >= ? AND (ts, id) < (?, ?)\nORDER BY ts DESC, id DESC",
        sqlArguments(minuteStart, *lastTs, *lastId), [&](const Row& row) {
          if (auto entry = decodeEntry(row)) out.push_back(std::move(*entry));
        });
  }
  return out;
}

std::vector<std::string> splitPurposeText(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto comma = text.find(',', start);
    std::string_view piece =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
    if (!piece.empty()) out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::optional<EgressLogGroup> EgressLogGroup::fromEntries(std::vector<EgressLogEntry> entries) {
  if (entries.empty()) return std::nullopt;
  std::stable_sort(entries.begin(), entries.end(), [](const EgressLogEntry& a, const EgressLogEntry& b) {
    if (a.timestamp != b.timestamp) return a.timestamp < b.timestamp;
    return a.id < b.id;
  });
  std::vector<std::string> collected;
  for (const auto& entry : entries) {
    for (auto& piece : splitPurposeText(entry.purpose)) {
      if (std::find(collected.begin(), collected.end(), piece) == collected.end()) collected.push_back(piece);
    }
  }
  std::vector<std::string> ordered;
  for (auto purpose : kAllEgressPurposes) {
    std::string raw(rawText(purpose));
    if (std::find(collected.begin(), collected.end(), raw) != collected.end()) ordered.push_back(raw);
  }
  for (const auto& piece : collected) {
    if (!egressPurposeFromRawText(piece)) ordered.push_back(piece);
  }
  std::string joined;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += ordered[i];
  }
  const auto& newest = entries.back();
  return EgressLogGroup{newest.id, newest.host, joined, newest.timestamp};
}

std::vector<EgressLogGroup> EgressLogGroup::groups(const std::vector<EgressLogEntry>& entries) {
  std::vector<Key> keys;
  std::vector<std::vector<EgressLogEntry>> buckets;
  for (const auto& entry : entries) {
    Key key{entry.host, floorDiv(millisecondsOf(entry.timestamp), 60000)};
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) {
      keys.push_back(key);
      buckets.push_back({entry});
    } else {
      buckets[static_cast<std::size_t>(it - keys.begin())].push_back(entry);
    }
  }
  std::vector<EgressLogGroup> out;
  for (auto& bucket : buckets) {
    if (auto group = fromEntries(std::move(bucket))) out.push_back(std::move(*group));
  }
  std::stable_sort(out.begin(), out.end(), [](const EgressLogGroup& a, const EgressLogGroup& b) {
    if (a.timestamp != b.timestamp) return a.timestamp > b.timestamp;
    return a.id > b.id;
  });
  return out;
}

}  // namespace orlune
