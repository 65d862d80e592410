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
  // The rows are summed straight into the inputs: a sum of every row with
  // its names first, then copied, held the family's time twice over.
  using DayTimes = std::map<std::string, std::int64_t>;
  using KeyTimes = std::map<std::string, DayTimes>;
  // The day times of `key` in `times`, the last key's found again without a
  // search (the rows of a key tend to come together).
  const auto timesOf = [](KeyTimes& times, std::string_view key, KeyTimes::iterator& last) -> DayTimes& {
    if (last == times.end() || last->first != key) last = times.try_emplace(std::string(key)).first;
    return last->second;
  };

  // A tool's time sums its rows per day; its name is the largest of its last
  // day.
  std::map<std::string, std::string, std::less<>> lastDays;  // by tool key
  auto lastTool = inputs.timeByKeyAndDay.end();
  forEachYouProfileIdentityRow(
      "tool_hours", beforeDay, database,
      [&](std::string_view key, std::string_view day, std::int64_t ms, std::string_view name) {
        DayTimes& time = timesOf(inputs.timeByKeyAndDay, key, lastTool);
        if (const auto entry = time.find(std::string(day)); entry != time.end()) {
          entry->second += ms;
        } else {
          time.emplace(std::string(day), ms);
        }
        auto last = lastDays.find(key);
        if (last == lastDays.end()) {
          lastDays.emplace(std::string(key), std::string(day));
          inputs.namesByKey[std::string(key)] = std::string(name);
        } else if (day > last->second) {
          last->second = day;
          inputs.namesByKey[std::string(key)] = std::string(name);
        } else if (day == last->second) {
          std::string& shown = inputs.namesByKey[std::string(key)];
          if (name > shown) shown = name;
        }
      });
  // A stream counts by its key exactly ("stream:" and its id), under its
  // name, unless it is designated personal; the rows of other keys are not
  // kept.
  std::map<std::string, std::string, std::less<>> streamNames;
  database.forEach(
      "SELECT id, name FROM streams WHERE designation IS NULL OR designation != 'personal'", {},
      [&](const Row& row) { streamNames["stream:" + std::to_string(row.int64("id"))] = row.text("name"); });
  KeyTimes streamTimes;
  auto lastStream = streamTimes.end();
  forEachYouProfileIdentityRow(
      "stream_hours", beforeDay, database,
      [&](std::string_view key, std::string_view day, std::int64_t ms, std::string_view) {
        if (!streamNames.contains(key)) return;
        timesOf(streamTimes, key, lastStream)[std::string(day)] += ms;
      });
  for (auto& [key, days] : streamTimes) {
    DayTimes& time = inputs.timeByKeyAndDay[key];
    if (time.empty()) {
      time = std::move(days);
    } else {
      for (const auto& [day, ms] : days) time[day] = ms;
    }
    inputs.namesByKey[key] = streamNames.find(key)->second;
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
