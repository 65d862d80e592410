#include "profile/source/you_profile_tools_source_loader.h"

#include <optional>

#include "database/sql/connection.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/source/you_profile_source_keys.h"

namespace orlune {
namespace {

constexpr std::int64_t kToolsSourceLoopMinimumCount = 3;
constexpr std::int64_t kToolsSourceLoopsPerSession = 64;
constexpr std::int64_t kToolsSourceMainToolLimit = 3;

using ToolsSourceLoopKeys = std::map<std::int64_t, std::vector<std::string>>;  // loop case key → keys
using ToolsSourceSessionLoops = std::map<std::int64_t, ToolsSourceLoopKeys>;   // session index → loops
using ToolsSourceSessionMoves = std::map<YouProfileToolLoop, std::map<YouProfileToolMove, int>>;

std::optional<YouProfileToolEntryPoint> toolsSourceEntryPointOfRole(std::string_view role) {
  if (role == "desktop") return YouProfileToolEntryPoint::desktop;
  if (role == "web") return YouProfileToolEntryPoint::web;
  if (role == "terminal") return YouProfileToolEntryPoint::terminal;
  return std::nullopt;
}

YouProfileLoopDay::Session makeToolsSourceSession(const ToolsSourceLoopKeys& loops,
                                                  const std::set<std::string>* tools,
                                                  const ToolsSourceSessionMoves* moves) {
  YouProfileLoopDay::Session session;
  for (const auto& [caseKey, keys] : loops) session.loops.insert(YouProfileToolLoop{keys});
  if (tools) {
    session.tools = *tools;
  } else {
    for (const auto& loop : session.loops) session.tools.insert(loop.keys.begin(), loop.keys.end());
  }
  if (moves) session.moves = *moves;
  return session;
}

}  // namespace

std::map<std::string, YouProfileToolName> loadYouProfileToolNames(const std::vector<std::string>& keys,
                                                                  std::string_view beforeDay,
                                                                  Connection& database) {
  struct Gathered {
    std::string name;
    std::set<YouProfileToolEntryPoint> entryPoints;
    std::int64_t totalMs = 0;
    bool found = false;
  };
  std::map<std::string, Gathered, std::less<>> gathered;
  for (const auto& key : keys) gathered.try_emplace(key);
  // One pass over the two families' rows of the period (the table in its
  // own order, every column at hand), gathered here by key: far cheaper
  // than the identity index, which would look up each row's name and time
  // in the table, and than grouping in SQL, which sorts every row.
  if (!gathered.empty()) {
    database.forEach(
        "SELECT identity_key, case_role, display_name, family = ? AS timed, contribution_ms\n"
        "FROM you_profile_attributions\n"
        "WHERE +family IN (?, ?) AND day < ?",
        sqlArguments("tool_hours", "tool_hours", "session_tools", beforeDay), [&](const Row& row) {
          bool wrongType = false;
          const auto key = row.textViewIfText(0, wrongType);
          if (!key) return;
          const auto found = gathered.find(*key);
          if (found == gathered.end()) return;
          Gathered& tool = found->second;
          tool.found = true;
          if (const auto name = row.textViewIfText(2, wrongType); name && *name > tool.name)
            tool.name = *name;
          if (row.int64IfInteger(3, wrongType).value_or(0) != 0)
            tool.totalMs += row.int64IfInteger(4, wrongType).value_or(0);
          if (const auto role = row.textViewIfText(1, wrongType)) {
            if (const auto entry = toolsSourceEntryPointOfRole(*role)) tool.entryPoints.insert(*entry);
          }
        });
  }
  std::erase_if(gathered, [](const auto& entry) { return !entry.second.found; });
  std::map<std::string, YouProfileToolName> names;
  for (auto& [key, tool] : gathered) {
    names[key] = YouProfileToolName{
        std::move(tool.name),
        std::vector<YouProfileToolEntryPoint>(tool.entryPoints.begin(), tool.entryPoints.end()),
        tool.totalMs};
  }
  return names;
}

std::map<std::string, std::string> loadYouProfileLargestKinds(const std::vector<std::string>& keys,
                                                              std::string_view beforeDay,
                                                              Connection& database) {
  std::map<std::string, std::string> kinds;
  if (keys.empty()) return kinds;
  SqlArguments arguments = sqlArguments(YouProfileChapterFactRow::kVersion, "tool_hours", beforeDay);
  for (const auto& key : keys) arguments.push_back(key);
  std::set<std::string> looked;
  // Days with current chapter facts are found by a subquery on the key, not a
  // join, which would read a chapter-facts row (kilobytes of JSON) per row.
  database.forEach(
      "SELECT a.identity_key, a.arm, SUM(a.contribution_ms) AS ms\n"
      "FROM you_profile_attributions a\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ? AND a.identity_key IN (" +
          youProfilePlaceholderList(keys.size()) +
          ")\nGROUP BY a.identity_key, a.arm\nORDER BY a.identity_key, ms DESC, a.arm",
      arguments, [&](const Row& row) {
        std::string key = row.text("identity_key");
        if (!looked.insert(key).second) return;
        std::string arm = row.text("arm");
        if (arm != "Unclassified") kinds[std::move(key)] = std::move(arm);
      });
  return kinds;
}

YouProfileToolsSource loadYouProfileToolsSource(
    std::string_view beforeDay,
    const std::vector<std::pair<std::string, YouProfileChapterFacts>>& chapterDays, Connection& database) {
  const auto mainIdentities =
      YouProfileRecordIdentity::fetchTop("tool_hours", beforeDay, kToolsSourceMainToolLimit, database);

  std::map<std::string, ToolsSourceSessionLoops> loops;
  database.forEach(
      "SELECT a.day, a.case_key, a.case_role, a.identity_key\n"
      "FROM you_profile_attributions a\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ? AND a.contribution_count >= ?\n"
      "ORDER BY a.day, a.case_key, a.case_role",
      sqlArguments(YouProfileChapterFactRow::kVersion, "session_loop", beforeDay,
                   kToolsSourceLoopMinimumCount),
      [&](const Row& row) {
        const std::int64_t caseKey = row.int64("case_key");
        loops[row.text("day")][caseKey / kToolsSourceLoopsPerSession][caseKey].push_back(
            row.text("identity_key"));
      });

  std::map<std::string, std::map<std::int64_t, ToolsSourceSessionMoves>> moves;
  database.forEach(
      "SELECT a.day, a.case_key, a.case_role, a.contribution_count\n"
      "FROM you_profile_attributions a\n"
      "WHERE a.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
      "  AND a.family = ? AND a.day < ?",
      sqlArguments(YouProfileChapterFactRow::kVersion, "session_loop_move", beforeDay), [&](const Row& row) {
        const std::string day = row.text("day");
        const std::int64_t caseKey = row.int64("case_key");
        const std::int64_t sessionIndex = caseKey / kToolsSourceLoopsPerSession;
        const auto dayLoops = loops.find(day);
        if (dayLoops == loops.end()) return;
        const auto sessionLoops = dayLoops->second.find(sessionIndex);
        if (sessionLoops == dayLoops->second.end()) return;
        const auto loopKeys = sessionLoops->second.find(caseKey);
        if (loopKeys == sessionLoops->second.end()) return;
        const auto steps = parseLoopMoveRole(row.text("case_role"));
        if (!steps) return;
        const auto size = static_cast<std::int64_t>(loopKeys->second.size());
        const auto [from, to] = *steps;
        if (from < 0 || to < 0 || from >= size || to >= size) return;
        const auto& keys = loopKeys->second;
        moves[day][sessionIndex][YouProfileToolLoop{keys}]
             [YouProfileToolMove{keys[static_cast<std::size_t>(from)], keys[static_cast<std::size_t>(to)]}] =
                 static_cast<int>(row.int64("contribution_count"));
      });

  std::map<std::string, std::map<std::int64_t, std::set<std::string>>> sessionTools;
  if (!loops.empty()) {
    database.forEach(
        "SELECT a.day, a.case_key, a.identity_key\n"
        "FROM you_profile_attributions a\n"
        "WHERE a.family = ? AND a.day IN (\n"
        "    SELECT DISTINCT l.day FROM you_profile_attributions l\n"
        "    WHERE l.day IN (SELECT day FROM you_profile_chapter_facts WHERE version = ?)\n"
        "      AND l.family = ? AND l.day < ? AND l.contribution_count >= ?)",
        sqlArguments("session_tools", YouProfileChapterFactRow::kVersion, "session_loop", beforeDay,
                     kToolsSourceLoopMinimumCount),
        [&](const Row& row) {
          const std::string day = row.text("day");
          const std::int64_t sessionIndex = row.int64("case_key");
          const auto dayLoops = loops.find(day);
          if (dayLoops == loops.end() || !dayLoops->second.contains(sessionIndex)) return;
          sessionTools[day][sessionIndex].insert(row.text("identity_key"));
        });
  }

  YouProfileToolsSource source;
  std::set<std::string> namedKeys;
  for (const auto& identity : mainIdentities) namedKeys.insert(identity.key);
  for (const auto& [day, facts] : chapterDays) {
    YouProfileLoopDay loopDay;
    loopDay.day = day;
    loopDay.sessionCount = static_cast<int>(facts.workingSessionsMs.size());
    if (const auto dayLoops = loops.find(day); dayLoops != loops.end()) {
      for (const auto& [sessionIndex, sessionLoops] : dayLoops->second) {
        const std::set<std::string>* tools = nullptr;
        if (const auto d = sessionTools.find(day); d != sessionTools.end()) {
          if (const auto s = d->second.find(sessionIndex); s != d->second.end()) tools = &s->second;
        }
        const ToolsSourceSessionMoves* sessionMoves = nullptr;
        if (const auto d = moves.find(day); d != moves.end()) {
          if (const auto s = d->second.find(sessionIndex); s != d->second.end()) sessionMoves = &s->second;
        }
        auto session = makeToolsSourceSession(sessionLoops, tools, sessionMoves);
        for (const auto& loop : session.loops) namedKeys.insert(loop.keys.begin(), loop.keys.end());
        namedKeys.insert(session.tools.begin(), session.tools.end());
        loopDay.sessions.push_back(std::move(session));
      }
    }
    source.loopDays.push_back(std::move(loopDay));
  }

  source.toolNames = loadYouProfileToolNames(std::vector<std::string>(namedKeys.begin(), namedKeys.end()),
                                             beforeDay, database);
  std::vector<std::string> mainKeys;
  for (const auto& identity : mainIdentities) mainKeys.push_back(identity.key);
  const auto largestKinds = loadYouProfileLargestKinds(mainKeys, beforeDay, database);
  for (const auto& identity : mainIdentities) {
    YouProfileMainTool tool;
    tool.key = identity.key;
    if (const auto name = source.toolNames.find(identity.key); name != source.toolNames.end()) {
      tool.tool = name->second;
    } else {
      tool.tool = YouProfileToolName{identity.name, {}, identity.totalMs};
    }
    tool.totalMs = identity.totalMs;
    if (const auto kind = largestKinds.find(identity.key); kind != largestKinds.end())
      tool.largestKind = kind->second;
    source.mainTools.push_back(std::move(tool));
  }
  return source;
}

}  // namespace orlune
