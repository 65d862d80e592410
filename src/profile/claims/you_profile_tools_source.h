#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "profile/claims/you_profile_tool_loop_finding.h"

namespace orlune {

// A tool as the profile names it: its greatest display name, where it was
// used (desktop, web, terminal, in that order) and its recorded time.
struct YouProfileToolName {
  std::string name;
  std::vector<YouProfileToolEntryPoint> entryPoints;
  std::int64_t totalMs = 0;
  bool operator==(const YouProfileToolName&) const = default;
};

// One of the user's main tools.
struct YouProfileMainTool {
  std::string key;  // the tool's identity key
  YouProfileToolName tool;
  std::int64_t totalMs = 0;
  std::optional<std::string> largestKind;  // raw work type with the most time
  bool operator==(const YouProfileMainTool&) const = default;
};

// One day's working sessions in which a loop of tools came around.
struct YouProfileLoopDay {
  struct Session {
    std::set<YouProfileToolLoop> loops;
    std::set<std::string> tools;  // tool keys used in the session
    std::map<YouProfileToolLoop, std::map<YouProfileToolMove, int>> moves;
    bool operator==(const Session&) const = default;
  };
  std::string day;
  int sessionCount = 0;           // all working sessions of the day
  std::vector<Session> sessions;  // sessions with a loop, ascending session index
  bool operator==(const YouProfileLoopDay&) const = default;
};

// The material of the tools-and-flow chapter.
struct YouProfileToolsSource {
  std::vector<YouProfileMainTool> mainTools;  // at most 3, most time first
  std::vector<YouProfileLoopDay> loopDays;
  std::map<std::string, YouProfileToolName> toolNames;  // by tool key
  bool operator==(const YouProfileToolsSource&) const = default;
};

}  // namespace orlune
