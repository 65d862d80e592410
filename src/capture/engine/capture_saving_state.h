#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

#include "model/day/recording_save_status.h"

namespace orlune {

// The problem a failed write reports.
RecordingSaveProblem captureSavingProblem(const std::exception_ptr& failure);
// A short name for the log ("disk full", …).
std::string_view captureSavingProblemName(RecordingSaveProblem problem);

// Whether capture's writes reach the journal, and while they do not, what
// waits in memory for them.
struct CaptureSavingState {
  std::optional<RecordingSaveProblem> problem;  // none: writes go through
  std::int64_t since = 0;                       // wall time of the first failed write
  std::size_t heldBlocks = 0;                   // closed blocks waiting in memory
  std::optional<std::int64_t> heldFrom;         // start of the oldest of them
  // Held time past the bound, given up and kept as gaps of unsaved time.
  std::int64_t givenUpMs = 0;

  bool failing() const { return problem.has_value(); }
  bool operator==(const CaptureSavingState&) const = default;
};

}  // namespace orlune
