#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

// The kind of a stored user decision; the raw value is the case name and is
// what `pins.kind` holds.
enum class PinKind : std::uint8_t {
  rename,
  merge,
  split,
  summary,
  designation,
  deepWorkGoal,
  meetingCapGoal,
  holdOverride,
  unlink,
};

std::string_view pinKindRawValue(PinKind kind);
// Exactly one of the nine raw values (letter case counts); none otherwise.
std::optional<PinKind> pinKindFromRawValue(std::string_view raw);

}  // namespace orlune
