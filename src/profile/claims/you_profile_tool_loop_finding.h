#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// Where a tool was used: its desktop app, its website, a terminal. Raw
// values equal the case names.
enum class YouProfileToolEntryPoint { desktop, web, terminal };

// A tool named in a sentence, for views to mark: its display name, the
// places it was used (in showing order) and, optionally, the phrase from
// whose start the name is sought.
struct YouProfileToolMark {
  std::string name;
  std::vector<YouProfileToolEntryPoint> entryPoints;
  std::optional<std::string> within;
  bool operator==(const YouProfileToolMark&) const = default;
};

// A loop of tools: distinct tool keys in the order found. Ordered by the
// keys, lexicographically.
struct YouProfileToolLoop {
  std::vector<std::string> keys;
  bool operator==(const YouProfileToolLoop&) const = default;
  auto operator<=>(const YouProfileToolLoop&) const = default;
};

// One move between two tools of a loop.
struct YouProfileToolMove {
  std::string from;
  std::string to;
  bool operator==(const YouProfileToolMove&) const = default;
  auto operator<=>(const YouProfileToolMove&) const = default;
};

// How often a move between two positions of a rotated loop was made.
struct YouProfileLoopMoveCount {
  int from = 0;
  int to = 0;
  int count = 0;
  bool operator==(const YouProfileLoopMoveCount&) const = default;
};

// The tools claim: the loop, its marks, how many sessions held it, its
// moves and its keys rotated to start at the main tool.
struct YouProfileToolLoopFinding {
  YouProfileToolLoop loop;
  std::vector<YouProfileToolMark> marks;
  int sessionsWithLoop = 0;
  int sessions = 0;
  std::vector<YouProfileLoopMoveCount> moves;
  std::vector<std::string> keys;
  bool operator==(const YouProfileToolLoopFinding&) const = default;
};

}  // namespace orlune
