#pragma once

#include <string>
#include <string_view>

namespace orlune {

// A clock text split for drawing: the time large ("9:41"), the marker small
// beside it ("AM"). Split at the first space; empty pieces are dropped.
struct HistoryClockParts {
  std::string time;
  std::string marker;  // empty: the time alone
  bool operator==(const HistoryClockParts&) const = default;
};

HistoryClockParts historyClockParts(std::string_view clockText);

}  // namespace orlune
