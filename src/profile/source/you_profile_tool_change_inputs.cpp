#include "profile/source/you_profile_tool_change_inputs.h"

#include "database/sql/connection.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/daily_facts/you_profile_identity_day_times.h"

namespace orlune {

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
  // A tool's name is the largest of its last day.
  for (auto& [key, days] : loadYouProfileIdentityDayTimes("tool_hours", beforeDay, database)) {
    auto& time = inputs.timeByKeyAndDay[key];
    for (auto& [day, dayTime] : days) {
      time[day] = dayTime.ms;
      inputs.namesByKey[key] = std::move(dayTime.name);
    }
  }
  // A stream counts by its key exactly ("stream:" and its id), under its
  // name, unless it is designated personal.
  std::map<std::string, std::string, std::less<>> streamNames;
  database.forEach(
      "SELECT id, name FROM streams WHERE designation IS NULL OR designation != 'personal'", {},
      [&](const Row& row) { streamNames["stream:" + std::to_string(row.int64("id"))] = row.text("name"); });
  for (auto& [key, days] : loadYouProfileIdentityDayTimes("stream_hours", beforeDay, database)) {
    const auto stream = streamNames.find(key);
    if (stream == streamNames.end()) continue;
    auto& time = inputs.timeByKeyAndDay[key];
    for (const auto& [day, dayTime] : days) time[day] = dayTime.ms;
    inputs.namesByKey[key] = stream->second;
  }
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
