#include "database/upkeep/work_type_reclassification.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "database/derived_day_writers.h"
#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "things/browser_bundle_ids.h"
#include "things/category.h"
#include "things/work_type.h"

namespace orlune {
namespace {

constexpr std::int64_t kBatchSize = 400;
constexpr std::size_t kUpdateChunk = 400;
constexpr std::string_view kColumns =
    "id, start_ts, end_ts, bundle_id, url, category, day, site_domain, typing_seconds, active_seconds, "
    "media_seconds, video_seconds, engagement_signal_version";

// The changes one pass collects: block ids per new work type (raw value;
// std::map keeps the raw values in ascending text order) and touched days.
struct Changes {
  std::map<std::string, std::vector<std::int64_t>> idsByWorkType;
  std::set<std::string> days;
};

double secondsOf(const Row& row, std::string_view column) {
  return static_cast<double>(row.optionalInt64(column).value_or(0));
}

// The row's new work type, or nothing when the row keeps its stored one
// (unusable category, or the classifier answers `keep`).
std::optional<WorkType> classifyRow(const Row& row, WorkType keep) {
  auto category = categoryFromRawValue(row.optionalText("category").value_or(""));
  if (!row.optionalText("category") || !category) return std::nullopt;
  ClassifyWorkInput input;
  input.bundleID = row.text("bundle_id");
  input.siteDomain = row.optionalText("site_domain");
  input.url = row.optionalText("url");
  input.category = *category;
  input.typingSeconds = secondsOf(row, "typing_seconds");
  input.activeSeconds = secondsOf(row, "active_seconds");
  input.mediaSeconds = secondsOf(row, "media_seconds");
  input.videoSeconds = secondsOf(row, "video_seconds");
  input.typingMeasured = row.optionalInt64("engagement_signal_version") != kEngagementSignalsWithoutTyping;
  input.durationMilliseconds = row.int64("end_ts") - row.int64("start_ts");
  const WorkType result = input.classify();
  if (result == keep) return std::nullopt;
  return result;
}

void collect(const Row& row, WorkType keep, Changes& changes) {
  auto result = classifyRow(row, keep);
  if (!result) return;
  changes.idsByWorkType[std::string(workTypeRawValue(*result))].push_back(row.int64("id"));
  if (auto day = row.optionalText("day")) changes.days.insert(std::move(*day));
}

// "UPDATE blocks SET work_type = ? WHERE id IN (?,…)" per work type, in
// chunks of at most 400 ids.
void writeChanges(Connection& connection,
                  const std::map<std::string, std::vector<std::int64_t>>& idsByWorkType) {
  for (const auto& [rawValue, ids] : idsByWorkType) {
    for (std::size_t from = 0; from < ids.size(); from += kUpdateChunk) {
      const std::size_t count = std::min(kUpdateChunk, ids.size() - from);
      std::string sql = "UPDATE blocks SET work_type = ? WHERE id IN (";
      SqlArguments arguments;
      arguments.reserve(count + 1);
      arguments.emplace_back(rawValue);
      for (std::size_t i = 0; i < count; ++i) {
        sql += i == 0 ? "?" : ",?";
        arguments.emplace_back(std::int64_t{ids[from + i]});
      }
      sql += ")";
      connection.run(sql, arguments);
    }
  }
}

std::vector<std::string> finish(Connection& connection, const std::set<std::string>& days, std::int64_t nowMs,
                                const Calendar& calendar, DerivedDayWriters& writers) {
  if (!days.empty()) writers.refreshDerivedDays(connection, days, nowMs, calendar);
  return {days.begin(), days.end()};
}

std::string candidateSelect(const ReclassificationScope& scope) {
  // The work type is written out rather than bound, so that a site's or an
  // application's scan can use the index of its unclassified blocks.
  std::string sql =
      "SELECT " + std::string(kColumns) + " FROM blocks WHERE work_type = 'Unclassified' AND category != ?";
  switch (scope.kind) {
    case ReclassificationScope::Kind::site:
      sql += " AND site_domain = ?";
      break;
    case ReclassificationScope::Kind::app:
      sql += " AND app_name = ? AND site_domain IS NULL";
      break;
    case ReclassificationScope::Kind::all:
      break;
  }
  sql += " AND id > ? ORDER BY id LIMIT ?";
  return sql;
}

// Examines the next batch of the scope's candidates above `lastId`, writes
// their new work types and adds their days to `touched`; returns the last id
// examined, or nothing when no candidate is left.
std::optional<std::int64_t> reclassifyBatch(Connection& connection, const std::string& sql,
                                            const ReclassificationScope& scope, std::int64_t lastId,
                                            std::set<std::string>& touched) {
  SqlArguments arguments = sqlArguments("Other");
  if (scope.kind != ReclassificationScope::Kind::all) arguments.push_back(scope.value);
  arguments.push_back(lastId);
  arguments.push_back(kBatchSize);

  Changes batch;
  std::optional<std::int64_t> last;
  connection.forEach(sql, arguments, [&](const Row& row) {
    last = row.int64("id");
    collect(row, WorkType::unclassified, batch);
  });
  if (!last) return std::nullopt;
  writeChanges(connection, batch.idsByWorkType);
  touched.merge(batch.days);
  return last;
}

std::vector<std::string> reclassifyFrom(Connection& connection, const ReclassificationScope& scope,
                                        std::int64_t lastId, std::int64_t nowMs, const Calendar& calendar,
                                        DerivedDayWriters& writers) {
  const std::string sql = candidateSelect(scope);
  std::set<std::string> touched;
  while (const auto last = reclassifyBatch(connection, sql, scope, lastId, touched)) lastId = *last;
  return finish(connection, touched, nowMs, calendar, writers);
}

}  // namespace

std::vector<std::string> reclassifyBlockWorkTypes(Connection& connection, const ReclassificationScope& scope,
                                                  std::int64_t nowMs, const Calendar& calendar,
                                                  DerivedDayWriters& writers) {
  return reclassifyFrom(connection, scope, 0, nowMs, calendar, writers);
}

std::vector<std::string> reclassifyBlockWorkTypesAfter(Connection& connection, std::int64_t afterId,
                                                       std::int64_t nowMs, const Calendar& calendar,
                                                       DerivedDayWriters& writers) {
  return reclassifyFrom(connection, ReclassificationScope::all(), afterId, nowMs, calendar, writers);
}

std::optional<std::int64_t> reclassifyNextBlockBatchAfter(Connection& connection, std::int64_t afterId,
                                                          std::int64_t nowMs, const Calendar& calendar,
                                                          DerivedDayWriters& writers) {
  const auto scope = ReclassificationScope::all();
  std::set<std::string> touched;
  const auto last = reclassifyBatch(connection, candidateSelect(scope), scope, afterId, touched);
  finish(connection, touched, nowMs, calendar, writers);
  return last;
}

bool hasBlocksToReclassifyAfter(Connection& connection, std::int64_t afterId) {
  // Two probes, each through the index of the unclassified blocks with or
  // without a site, rather than a walk of every block.
  constexpr std::pair<std::string_view, std::string_view> kProbes[] = {
      {"idx_blocks_unclassified_site", "site_domain IS NOT NULL"},
      {"idx_blocks_unclassified_app", "site_domain IS NULL"}};
  for (const auto& [index, site] : kProbes) {
    const std::string sql = "SELECT 1 FROM blocks INDEXED BY " + std::string(index) +
                            " WHERE work_type = 'Unclassified' AND " + std::string(site) +
                            " AND category != ? AND id > ? LIMIT 1";
    if (connection.queryInt64(sql, sqlArguments("Other", afterId))) return true;
  }
  return false;
}

std::vector<std::string> repairBrowserWritingWorkTypes(Connection& connection, std::int64_t nowMs,
                                                       const Calendar& calendar, DerivedDayWriters& writers) {
  std::vector<std::string_view> browsers(browserBundleIDs().begin(), browserBundleIDs().end());
  std::sort(browsers.begin(), browsers.end());
  std::string sql = "SELECT " + std::string(kColumns) + " FROM blocks WHERE work_type = ? AND bundle_id IN (";
  SqlArguments arguments = sqlArguments("Writing");
  for (std::size_t i = 0; i < browsers.size(); ++i) {
    sql += i == 0 ? "?" : ",?";
    arguments.push_back(std::string(browsers[i]));
  }
  sql += ") ORDER BY id";

  Changes changes;
  connection.forEach(sql, arguments, [&](const Row& row) { collect(row, WorkType::writing, changes); });
  writeChanges(connection, changes.idsByWorkType);
  return finish(connection, changes.days, nowMs, calendar, writers);
}

}  // namespace orlune
