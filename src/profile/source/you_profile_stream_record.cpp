#include "profile/source/you_profile_stream_record.h"

#include "database/sql/connection.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/source/you_profile_source_keys.h"

namespace orlune {
namespace {

constexpr std::int64_t kStreamRecordCandidateLimit = 12;
constexpr std::size_t kStreamRecordMainCount = 3;

}  // namespace

YouProfileStreamRecord YouProfileStreamRecord::load(std::string_view beforeDay, Connection& database) {
  YouProfileStreamRecord record;
  const auto candidates =
      YouProfileRecordIdentity::fetchTop("stream_hours", beforeDay, kStreamRecordCandidateLimit, database);
  for (const auto& identity : candidates) {
    if (record.main.size() >= kStreamRecordMainCount) break;
    const auto id = youProfilePrefixedID(identity.key, "stream:");
    if (!id) continue;
    const auto name =
        database.fetchOne<std::string>("SELECT name FROM streams WHERE id = ?", sqlArguments(*id),
                                       [](const Row& row) { return row.text("name"); });
    if (!name) continue;  // deleted or merged away since
    record.main.push_back({*id, *name, identity.totalMs, static_cast<int>(identity.days)});
  }
  // Days with current chapter facts are found by a subquery on the key, not a
  // join, which would read a chapter-facts row (kilobytes of JSON) per row.
  database.forEach(
      "SELECT date(a.day, 'weekday 0', '-6 days') AS week,\n"
      "       COUNT(DISTINCT a.identity_key) AS streams\n"
      "FROM you_profile_attributions a\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ? AND a.contribution_ms > 0\n"
      "GROUP BY week",
      sqlArguments(YouProfileChapterFactRow::kVersion, "stream_hours", beforeDay), [&](const Row& row) {
        // A stored day that is no date has no week; it counts nowhere.
        const auto week = row.optionalText("week");
        if (!week) return;
        record.streamsByWeek[*week] += static_cast<int>(row.int64("streams"));
      });
  return record;
}

}  // namespace orlune
