#include "profile/source/you_profile_stream_record.h"

#include <set>

#include "database/sql/connection.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/daily_facts/you_profile_identity_day_times.h"
#include "profile/source/you_profile_source_keys.h"

namespace orlune {
namespace {

constexpr std::int64_t kStreamRecordCandidateLimit = 12;
constexpr std::size_t kStreamRecordMainCount = 3;

}  // namespace

YouProfileStreamRecord YouProfileStreamRecord::load(std::string_view beforeDay, Connection& database) {
  YouProfileStreamRecord record;
  const auto times = loadYouProfileIdentityDayTimes("stream_hours", beforeDay, database);
  for (const auto& identity : YouProfileRecordIdentity::top(times, kStreamRecordCandidateLimit)) {
    if (record.main.size() >= kStreamRecordMainCount) break;
    const auto id = youProfilePrefixedID(identity.key, "stream:");
    if (!id) continue;
    const auto name =
        database.fetchOne<std::string>("SELECT name FROM streams WHERE id = ?", sqlArguments(*id),
                                       [](const Row& row) { return row.text("name"); });
    if (!name) continue;  // deleted or merged away since
    record.main.push_back({*id, *name, identity.totalMs, static_cast<int>(identity.days)});
  }
  // The Monday of each day that has current chapter facts; a stored day that
  // is no date has no week and counts nowhere.
  std::map<std::string, std::string, std::less<>> weekOfDay;
  database.forEach(
      "SELECT day, date(day, 'weekday 0', '-6 days') AS week FROM you_profile_chapter_facts\n"
      "WHERE version = ? AND day < ?",
      sqlArguments(YouProfileChapterFactRow::kVersion, beforeDay), [&](const Row& row) {
        if (auto week = row.optionalText("week")) weekOfDay.emplace(row.text("day"), std::move(*week));
      });
  // A week counts the streams with time on one of its days (contributions
  // are never negative, so a day's sum is above 0 exactly when one of its
  // rows is).
  for (const auto& [key, days] : times) {
    std::set<std::string_view> weeks;
    for (const auto& [day, time] : days) {
      if (time.ms <= 0) continue;
      if (const auto week = weekOfDay.find(day); week != weekOfDay.end()) weeks.insert(week->second);
    }
    for (const auto week : weeks) ++record.streamsByWeek[std::string(week)];
  }
  return record;
}

}  // namespace orlune
