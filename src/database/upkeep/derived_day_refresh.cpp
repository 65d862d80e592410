#include "database/upkeep/derived_day_refresh.h"

#include <algorithm>

#include "database/days/civil_time_eras.h"
#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "database/upkeep/meta_epochs.h"

namespace orlune {
namespace {

constexpr std::size_t kRefreshChunkDays = 200;

}  // namespace

bool DerivedDayRefresh::writeRollup(Connection& connection, const std::string& day,
                                    const std::vector<Block>& blocks, std::int64_t nowMs,
                                    const Calendar& calendar) {
  return rollups_.writeRollup(connection, day, blocks, nowMs, calendar, nullptr);
}

void DerivedDayRefresh::invalidateDerivedDays(Connection& connection, const std::vector<std::string>& days,
                                              std::int64_t nowMs, const Calendar& calendar,
                                              const StreamOwnership* ownership) {
  std::vector<std::string> sorted = days;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (sorted.empty()) return;
  // A database still being migrated may not have the You-profile tables yet.
  if (!connection.tableExists("you_profile_day_facts")) return;

  for (const auto& day : sorted) {
    if (!connection.queryExists("SELECT 1 FROM you_profile_day_facts WHERE day = ?", sqlArguments(day)))
      continue;
    const auto window = CivilTimeEras::window(day, CivilTimeEras::load(connection), calendar);
    if (window && (!window->crossesZoneChange || nowMs >= window->end)) {
      dayFacts_.deriveAndSave(connection, day, nowMs, calendar, ownership);
      continue;
    }
    connection.run("DELETE FROM you_profile_day_facts WHERE day = ?", sqlArguments(day));
    if (connection.tableExists("you_profile_attribution_days"))
      deleteYouProfileAttributionDay(connection, day);
    if (connection.tableExists("you_profile_chapter_facts")) {
      connection.run("DELETE FROM you_profile_chapter_facts WHERE day = ?", sqlArguments(day));
      deleteYouProfileChapterFamilies(connection, day);
    }
  }
}

void DerivedDayRefresh::refreshDerivedDays(Connection& connection, const std::set<std::string>& days,
                                           std::int64_t nowMs, const Calendar& calendar) {
  // The summaries are dropped and the stored rollups found with one statement
  // per chunk of days rather than two per day.
  auto it = days.begin();  // std::set: ascending
  while (it != days.end()) {
    std::vector<std::string> chunk;
    for (; it != days.end() && chunk.size() < kRefreshChunkDays; ++it) chunk.push_back(*it);
    std::string placeholders;
    SqlArguments arguments;
    for (const auto& day : chunk) {
      placeholders += placeholders.empty() ? "?" : ",?";
      arguments.emplace_back(day);
    }
    connection.run("DELETE FROM day_summaries WHERE day IN (" + placeholders + ")", arguments);
    std::set<std::string> withRollup;
    connection.forEach("SELECT day FROM day_rollups WHERE day IN (" + placeholders + ")", arguments,
                       [&](const Row& row) { withRollup.insert(row.text("day")); });
    for (const auto& day : chunk) {
      if (withRollup.count(day) != 0) {
        rollups_.writeRollup(connection, day, BlockQueries::fetchDay(connection, day), nowMs, calendar,
                             nullptr);
      } else {
        invalidateDerivedDays(connection, {day}, nowMs, calendar, nullptr);
      }
    }
  }
}

void DerivedDayRefresh::rederiveOverlappingYouProfileDays(Connection& connection,
                                                          const std::vector<MillisecondInterval>& intervals,
                                                          std::int64_t nowMs, const Calendar& calendar) {
  if (!connection.tableExists("you_profile_day_facts")) return;
  const auto days = connection.fetchAll<std::string>("SELECT day FROM you_profile_day_facts ORDER BY day", {},
                                                     [](const Row& row) { return row.text("day"); });
  if (days.empty()) return;
  const auto eras = CivilTimeEras::load(connection);
  std::vector<std::string> touched;
  for (const auto& day : days) {
    const auto window = CivilTimeEras::window(day, eras, calendar);
    const bool overlaps =
        !window || std::any_of(intervals.begin(), intervals.end(), [&](const MillisecondInterval& interval) {
          return interval.start < window->end && interval.end > window->start;
        });
    if (overlaps) touched.push_back(day);
  }
  invalidateDerivedDays(connection, touched, nowMs, calendar, nullptr);
}

void deleteYouProfileAttributionDay(Connection& connection, const std::string& day) {
  connection.run("DELETE FROM you_profile_attributions WHERE day = ?", sqlArguments(day));
  connection.run("DELETE FROM you_profile_attribution_days WHERE day = ?", sqlArguments(day));
  raiseMetaCounter(connection, "youProfileAuthorityEpoch");
}

void deleteYouProfileChapterFamilies(Connection& connection, const std::string& day) {
  connection.run(
      "DELETE FROM you_profile_attributions WHERE day = ? AND family IN ('tool_hours', 'session_tools', "
      "'session_loop', 'session_loop_move', 'stream_hours', 'planned_block')",
      sqlArguments(day));
}

}  // namespace orlune
