#include "profile/source/you_profile_tool_change_inputs.h"

#include "database/sql/connection.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"

namespace orlune {
namespace {

void mergeToolChangeRow(const Row& row, YouProfileToolChangeInputs& inputs) {
  const std::string key = row.text("key");
  const std::string day = row.text("day");
  if (const auto ms = row.optionalInt64("ms")) {
    inputs.timeByKeyAndDay[key][day] = *ms;
  } else if (const auto it = inputs.timeByKeyAndDay.find(key); it != inputs.timeByKeyAndDay.end()) {
    it->second.erase(day);
  }
  if (auto name = row.optionalText("name")) {
    inputs.namesByKey[key] = std::move(*name);
  } else {
    inputs.namesByKey.erase(key);
  }
}

}  // namespace

YouProfileToolChangeInputs loadYouProfileToolChangeInputs(std::string_view beforeDay, Connection& database) {
  YouProfileToolChangeInputs inputs;
  // json_valid keeps one damaged row from failing the whole read: json_extract
  // raises an error on text that is not JSON.
  database.forEach(
      "SELECT day FROM you_profile_chapter_facts\n"
      "WHERE day < ? AND version = ?\n"
      "  AND json_valid(facts_json)\n"
      "  AND CAST(json_extract(facts_json, '$.activeMs') AS INTEGER) > 0\n"
      "ORDER BY day",
      sqlArguments(beforeDay, YouProfileChapterFactRow::kVersion),
      [&](const Row& row) { inputs.activeDays.push_back(row.text("day")); });
  // Days with current chapter facts are found by a subquery on the key, not a
  // join, which would read a chapter-facts row (kilobytes of JSON) per row.
  database.forEach(
      "SELECT a.identity_key AS key, a.day AS day,\n"
      "       SUM(a.contribution_ms) AS ms, MAX(a.display_name) AS name\n"
      "FROM you_profile_attributions a\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ?\n"
      "GROUP BY a.identity_key, a.day",
      sqlArguments(YouProfileChapterFactRow::kVersion, "tool_hours", beforeDay),
      [&](const Row& row) { mergeToolChangeRow(row, inputs); });
  // Each row looks its stream up by the id its key ends in, then checks that
  // the key is exactly that stream's. Compared by the key alone, the join
  // builds every stream's key again for each row: 26 s over three years.
  database.forEach(
      "SELECT a.identity_key AS key, a.day AS day,\n"
      "       SUM(a.contribution_ms) AS ms, s.name AS name\n"
      "FROM you_profile_attributions a\n"
      "JOIN streams s ON s.id = CAST(substr(a.identity_key, 8) AS INTEGER)\n"
      "  AND a.identity_key = 'stream:' || s.id\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ?\n"
      "  AND (s.designation IS NULL OR s.designation != 'personal')\n"
      "GROUP BY a.identity_key, a.day",
      sqlArguments(YouProfileChapterFactRow::kVersion, "stream_hours", beforeDay),
      [&](const Row& row) { mergeToolChangeRow(row, inputs); });
  return inputs;
}

std::vector<YouProfileToolChange> loadYouProfileToolChanges(std::string_view beforeDay,
                                                            const Calendar& calendar, Connection& database,
                                                            const YouProfileToolChangeBuilder& build) {
  const auto inputs = loadYouProfileToolChangeInputs(beforeDay, database);
  if (!build) return {};
  return build(inputs.timeByKeyAndDay, inputs.namesByKey, inputs.activeDays, beforeDay, calendar);
}

}  // namespace orlune
