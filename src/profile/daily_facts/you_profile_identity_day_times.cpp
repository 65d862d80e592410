#include "profile/daily_facts/you_profile_identity_day_times.h"

#include "database/sql/connection.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"

namespace orlune {

void forEachYouProfileIdentityRow(std::string_view family, std::string_view beforeDay, Connection& database,
                                  const YouProfileIdentityRowVisitor& visit) {
  // Days with current chapter facts are found by a subquery on the key, not a
  // join, which would read a chapter-facts row (kilobytes of JSON) per row.
  database.forEach(
      "SELECT a.identity_key, a.day, a.contribution_ms, a.display_name\n"
      "FROM you_profile_attributions a\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ?",
      sqlArguments(YouProfileChapterFactRow::kVersion, family, beforeDay), [&](const Row& row) {
        bool wrongType = false;
        const auto key = row.textViewIfText(0, wrongType);
        const auto day = row.textViewIfText(1, wrongType);
        if (!key || !day) return;
        visit(*key, *day, row.int64IfInteger(2, wrongType).value_or(0),
              row.textViewIfText(3, wrongType).value_or(std::string_view()));
      });
}

YouProfileIdentityDayTimes loadYouProfileIdentityDayTimes(std::string_view family, std::string_view beforeDay,
                                                          Connection& database) {
  YouProfileIdentityDayTimes times;
  forEachYouProfileIdentityRow(
      family, beforeDay, database,
      [&](std::string_view key, std::string_view day, std::int64_t ms, std::string_view name) {
        auto identity = times.find(key);
        if (identity == times.end())
          identity = times.emplace(std::string(key), YouProfileIdentityDays{}).first;
        auto entry = identity->second.find(day);
        const bool added = entry == identity->second.end();
        if (added) entry = identity->second.emplace(std::string(day), YouProfileIdentityDayTime{}).first;
        YouProfileIdentityDayTime& time = entry->second;
        time.ms += ms;
        if (added || name > time.name) time.name = name;
      });
  return times;
}

}  // namespace orlune
