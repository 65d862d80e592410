#pragma once

#include <string>
#include <variant>

namespace orlune {

// A keyboard focus target of the Streams pages: a stream's roster card,
// by anchor key, or the back control of the stream page.
struct WorkRosterFocus {
  enum class Kind { stream, back };
  Kind kind = Kind::back;
  std::string anchorKey;  // stream only

  static WorkRosterFocus stream(std::string anchorKey) { return {Kind::stream, std::move(anchorKey)}; }
  static WorkRosterFocus back() { return {Kind::back, {}}; }

  bool operator==(const WorkRosterFocus&) const = default;
};

}  // namespace orlune
