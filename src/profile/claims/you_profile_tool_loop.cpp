#include "profile/claims/you_profile_tool_loop.h"

#include <algorithm>
#include <cstdint>

namespace orlune::you_profile_tool_loop {

std::optional<Dominant> dominant(const std::vector<YouProfileLoopDay>& days) {
  int sessions = 0;
  std::map<YouProfileToolLoop, int> counts;  // in loop order
  for (const auto& day : days) {
    sessions += day.sessionCount;
    for (const auto& session : day.sessions) {
      for (const auto& loop : session.loops) ++counts[loop];
    }
  }
  if (counts.empty()) return std::nullopt;
  auto best = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    if (it->second > best->second) best = it;
  }

  Dominant result{best->first, best->second, sessions, {}};
  std::map<std::string, int> toolCounts;
  for (const auto& day : days) {
    for (const auto& session : day.sessions) {
      if (!session.loops.contains(result.loop)) continue;
      for (const auto& tool : session.tools) {
        if (std::find(result.loop.keys.begin(), result.loop.keys.end(), tool) == result.loop.keys.end())
          ++toolCounts[tool];
      }
    }
  }
  std::optional<std::pair<std::string, int>> companion;
  for (const auto& [tool, count] : toolCounts) {  // keys ascending: only a larger count takes over
    if (2 * count <= result.sessionsWithLoop) continue;
    if (!companion || count > companion->second) companion = std::pair{tool, count};
  }
  if (companion) result.companions.push_back(companion->first);
  return result;
}

std::vector<std::string> startingAtMainTool(const YouProfileToolLoop& loop, const ToolNames& names) {
  const auto& keys = loop.keys;
  if (keys.empty()) return keys;
  std::size_t main = 0;
  std::int64_t mainMs = 0;
  for (std::size_t index = 0; index < keys.size(); ++index) {
    const auto found = names.find(keys[index]);
    const std::int64_t ms = found == names.end() ? 0 : found->second.totalMs;
    if (index == 0 || ms > mainMs) {
      main = index;
      mainMs = ms;
    }
  }
  std::vector<std::string> rotated(keys.begin() + static_cast<std::ptrdiff_t>(main), keys.end());
  rotated.insert(rotated.end(), keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(main));
  return rotated;
}

std::map<YouProfileToolMove, int> moveTotals(const YouProfileToolLoop& loop,
                                             const std::vector<YouProfileLoopDay>& days) {
  std::map<YouProfileToolMove, int> totals;
  for (const auto& day : days) {
    for (const auto& session : day.sessions) {
      if (!session.loops.contains(loop)) continue;
      const auto moves = session.moves.find(loop);
      if (moves == session.moves.end()) continue;
      for (const auto& [move, count] : moves->second) totals[move] += count;
    }
  }
  return totals;
}

std::vector<YouProfileLoopMoveCount> moveCounts(const YouProfileToolLoop& loop,
                                                const std::vector<YouProfileLoopDay>& days,
                                                const ToolNames& names) {
  for (const auto& day : days) {
    for (const auto& session : day.sessions) {
      if (!session.loops.contains(loop)) continue;
      const auto moves = session.moves.find(loop);
      if (moves == session.moves.end() || moves->second.empty()) return {};
    }
  }
  const auto rotated = startingAtMainTool(loop, names);
  std::map<std::string, int> positions;
  for (std::size_t index = 0; index < rotated.size(); ++index)
    positions.emplace(rotated[index], static_cast<int>(index));

  std::vector<YouProfileLoopMoveCount> counts;
  for (const auto& [move, total] : moveTotals(loop, days)) {
    const auto from = positions.find(move.from);
    const auto to = positions.find(move.to);
    if (from == positions.end() || to == positions.end() || total <= 0) continue;
    counts.push_back({from->second, to->second, total});
  }
  const int n = static_cast<int>(rotated.size());
  const auto forward = [n](const YouProfileLoopMoveCount& move) { return move.to == (move.from + 1) % n; };
  std::sort(counts.begin(), counts.end(),
            [&](const YouProfileLoopMoveCount& a, const YouProfileLoopMoveCount& b) {
              if (a.count != b.count) return a.count > b.count;
              if (forward(a) != forward(b)) return forward(a);
              if (a.from != b.from) return a.from < b.from;
              return a.to < b.to;
            });
  return counts;
}

std::vector<std::string> markNames(const std::vector<YouProfileToolMark>& marks) {
  std::vector<std::string> names;
  names.reserve(marks.size());
  for (const auto& mark : marks) names.push_back(mark.name);
  return names;
}

}  // namespace orlune::you_profile_tool_loop
