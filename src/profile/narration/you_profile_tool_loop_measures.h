#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "profile/claims/you_profile_tool_loop_finding.h"
#include "profile/claims/you_profile_tools_source.h"

namespace orlune {

// The loop of tools the user's working sessions follow, as the tools chapter
// measures it; the copy only words what these give.
class YouProfileToolLoopMeasures {
 public:
  // The recurring loop: its tool keys in loop order, the sessions in which it
  // came around, all working sessions, and at most one companion tool key.
  struct Recurring {
    std::vector<std::string> keys;
    int sessionsWithLoop = 0;
    int sessions = 0;
    std::vector<std::string> companions;
    bool operator==(const Recurring&) const = default;
  };

  virtual ~YouProfileToolLoopMeasures() = default;

  // None when no loop recurs.
  virtual std::optional<Recurring> recurring(const std::vector<YouProfileLoopDay>& loopDays) const = 0;
  // The same keys in the same cyclic order, turned to start at the tool
  // with the most recorded time.
  virtual std::vector<std::string> startingAtMainTool(
      const std::vector<std::string>& keys,
      const std::map<std::string, YouProfileToolName>& toolNames) const = 0;
  // Moves between the positions of the turned keys.
  virtual std::vector<YouProfileLoopMoveCount> moveCounts(
      const std::vector<std::string>& keys, const std::vector<YouProfileLoopDay>& loopDays,
      const std::map<std::string, YouProfileToolName>& toolNames) const = 0;
};

}  // namespace orlune
