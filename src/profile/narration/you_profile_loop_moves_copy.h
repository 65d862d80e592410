#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orlune {

// Where a tool's icon comes from: a web domain whose site icon stands for the
// tool, or an application identifier whose icon does; both may be absent.
struct YouProfileToolIcon {
  std::string name;
  std::optional<std::string> domain;
  std::optional<std::string> bundleID;
  bool operator==(const YouProfileToolIcon&) const = default;

  // The icon of a tool from its identity key ("site:…", "app:…", "tool:…")
  // and its display name; `name` is always the display name.
  static YouProfileToolIcon fromKey(const std::string& key, const std::string& name);
};

// The drawing of the user's loop of tools.
struct YouProfileLoopMovesCopy {
  struct Move {
    int from = 0;  // index into tools
    int to = 0;
    int count = 0;  // at least 1
    std::string text;
    bool operator==(const Move&) const = default;
  };

  std::vector<std::string> tools;  // two to four, loop order
  std::vector<YouProfileToolIcon> icons;
  std::vector<Move> moves;
  std::string title;
  bool operator==(const YouProfileLoopMovesCopy&) const = default;

  // The largest count among the moves; 0 without moves.
  int maxMoveCount() const;
  // The title, a space, every move's text joined by ", ", and ".".
  std::string accessibilityLabel() const;
};

}  // namespace orlune
