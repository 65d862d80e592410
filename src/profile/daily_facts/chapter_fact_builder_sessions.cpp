// Working sessions of the chapter fact builder: the tools used in each
// session, the loops the session cycled through and the moves inside them.
#include <algorithm>
#include <map>
#include <set>

#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune::YouProfileChapterFactBuilder {

namespace {

struct ChapterSessionMember {
  const YouProfileTool* firstTool = nullptr;
  std::int64_t count = 0;
  std::int64_t ms = 0;
};

std::int64_t chapterActivityLength(const Activity& a) {
  return std::max<std::int64_t>(a.interval.end - a.interval.start, 0);
}

}  // namespace

std::vector<YouProfileTool> toolRuns(const Activities& activities) {
  std::vector<YouProfileTool> runs;
  for (const auto& a : activities) {
    if (!a.tool || chapterActivityLength(a) < kChapterRunMinimumMs) continue;
    if (!runs.empty() && runs.back().key == a.tool->key) continue;
    runs.push_back(*a.tool);
  }
  return runs;
}

std::vector<std::string> canonicalLoop(const std::vector<std::string>& keys) {
  if (keys.empty()) return keys;
  const auto smallest = std::min_element(keys.begin(), keys.end());  // first of equal smallest
  std::vector<std::string> out(smallest, keys.end());
  out.insert(out.end(), keys.begin(), smallest);
  return out;
}

std::vector<std::pair<std::vector<std::string>, std::int64_t>> toolLoops(
    const std::vector<std::string>& keys) {
  std::map<std::vector<std::string>, std::int64_t> counts;
  for (std::size_t p = 0; p < keys.size(); ++p) {
    for (std::size_t m = 2; m <= 4; ++m) {
      if (p + m >= keys.size()) break;
      if (keys[p + m] != keys[p]) continue;
      const std::vector<std::string> window(keys.begin() + static_cast<std::ptrdiff_t>(p),
                                            keys.begin() + static_cast<std::ptrdiff_t>(p + m));
      const std::set<std::string> distinct(window.begin(), window.end());
      if (distinct.size() != m) continue;
      counts[canonicalLoop(window)] += 1;
    }
  }
  return {counts.begin(), counts.end()};
}

std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> loopMoves(
    const std::vector<std::string>& runKeys, const std::vector<std::string>& loopKeys) {
  std::map<std::string, std::int64_t> position;
  for (std::size_t i = 0; i < loopKeys.size(); ++i)
    position.try_emplace(loopKeys[i], static_cast<std::int64_t>(i));
  std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> counts;
  for (std::size_t t = 0; t + 1 < runKeys.size(); ++t) {
    const auto from = position.find(runKeys[t]);
    const auto to = position.find(runKeys[t + 1]);
    if (from == position.end() || to == position.end() || from->second == to->second) continue;
    counts[{from->second, to->second}] += 1;
  }
  std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> out;
  for (const auto& [move, count] : counts) out.emplace_back(move.first, move.second, count);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (std::get<2>(a) != std::get<2>(b)) return std::get<2>(a) > std::get<2>(b);
    return std::make_pair(std::get<0>(a), std::get<1>(a)) < std::make_pair(std::get<0>(b), std::get<1>(b));
  });
  return out;
}

IdentityRows sessionRows(const Intervals& sessions, const Activities& activities) {
  IdentityRows rows;
  // One session's activities as pieces: the activity (never personal, with
  // a tool) and its part inside the session. Nothing is copied.
  struct ChapterSessionPiece {
    const Activity* activity = nullptr;
    Interval interval;
  };
  std::vector<ChapterSessionPiece> members;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const auto session = static_cast<std::int64_t>(i);
    members.clear();
    for (const auto& merged : YouProfileAnalytics::mergedIntervals({sessions[i]})) {
      for (const auto& a : activities) {
        if (a.workClass == WorkClass::personal || !a.tool) continue;
        const std::int64_t start = std::max(a.interval.start, merged.start);
        const std::int64_t end = std::min(a.interval.end, merged.end);
        if (start < end) members.push_back({&a, {start, end}});
      }
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.interval.start < b.interval.start; });

    std::map<std::string_view, ChapterSessionMember> byTool;
    std::vector<const YouProfileTool*> runs;
    for (const auto& piece : members) {
      const YouProfileTool& tool = *piece.activity->tool;
      auto [it, inserted] = byTool.try_emplace(tool.key, ChapterSessionMember{&tool});
      const std::int64_t length = piece.interval.end - piece.interval.start;
      it->second.count += 1;
      it->second.ms += length;
      // The tool runs, as toolRuns forms them.
      if (length < kChapterRunMinimumMs) continue;
      if (!runs.empty() && runs.back()->key == tool.key) continue;
      runs.push_back(&tool);
    }
    for (const auto& [key, member] : byTool) {
      rows.push_back({"session_tools", "session", "member", session, std::string(key), member.firstTool->name,
                      member.count, member.ms});
    }

    std::vector<std::string> runKeys;
    runKeys.reserve(runs.size());
    std::map<std::string, std::string> names;
    for (const auto* tool : runs) {
      runKeys.push_back(tool->key);
      names.try_emplace(tool->key, tool->name);
    }
    auto loops = toolLoops(runKeys);
    std::stable_sort(loops.begin(), loops.end(), [](const auto& a, const auto& b) {
      if (a.second != b.second) return a.second > b.second;
      return a.first < b.first;
    });
    if (loops.size() > kChapterLoopsPerSession) loops.resize(kChapterLoopsPerSession);
    const auto nameOf = [&names](const std::string& key) {
      const auto it = names.find(key);
      return it == names.end() ? key : it->second;
    };
    for (std::size_t j = 0; j < loops.size(); ++j) {
      const auto& [loopKeys, count] = loops[j];
      const std::int64_t caseKey = session * 64 + static_cast<std::int64_t>(j);
      for (std::size_t k = 0; k < loopKeys.size(); ++k) {
        rows.push_back({"session_loop", "loop", "step" + std::to_string(k), caseKey, loopKeys[k],
                        nameOf(loopKeys[k]), count, 0});
      }
      for (const auto& [from, to, moves] : loopMoves(runKeys, loopKeys)) {
        const auto& key = loopKeys[static_cast<std::size_t>(from)];
        rows.push_back({"session_loop_move", "move",
                        "from" + std::to_string(from) + "to" + std::to_string(to), caseKey, key, nameOf(key),
                        moves, 0});
      }
    }
  }
  return rows;
}

}  // namespace orlune::YouProfileChapterFactBuilder
