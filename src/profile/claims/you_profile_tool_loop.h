#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "profile/claims/you_profile_tool_loop_finding.h"
#include "profile/claims/you_profile_tools_source.h"

namespace orlune {

// The loop of tools that most working sessions share, its rotation to start
// at its main tool, and the moves made between its tools. Pure.
namespace you_profile_tool_loop {

using ToolNames = std::map<std::string, YouProfileToolName>;

// The loop found in the most sessions, with its count, all working sessions
// of the days and at most one companion tool (used in a majority of the
// loop's sessions, most used first, then smallest key).
struct Dominant {
  YouProfileToolLoop loop;
  int sessionsWithLoop = 0;
  int sessions = 0;
  std::vector<std::string> companions;
  bool operator==(const Dominant&) const = default;
};

// Nullopt when no session holds a loop; equal counts go to the smallest loop.
std::optional<Dominant> dominant(const std::vector<YouProfileLoopDay>& days);

// The keys rotated to start at the first key with the most recorded time.
std::vector<std::string> startingAtMainTool(const YouProfileToolLoop& loop, const ToolNames& names);

// Each move's count summed over the sessions holding the loop.
std::map<YouProfileToolMove, int> moveTotals(const YouProfileToolLoop& loop,
                                             const std::vector<YouProfileLoopDay>& days);

// The moves between positions of the rotated loop, most made first, then
// forward steps, then by from and to; empty when a session holding the loop
// recorded no moves for it.
std::vector<YouProfileLoopMoveCount> moveCounts(const YouProfileToolLoop& loop,
                                                const std::vector<YouProfileLoopDay>& days,
                                                const ToolNames& names);

// The marks' names, in order.
std::vector<std::string> markNames(const std::vector<YouProfileToolMark>& marks);

}  // namespace you_profile_tool_loop
}  // namespace orlune
