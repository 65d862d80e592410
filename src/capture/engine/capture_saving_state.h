#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

namespace orlune {

// Why what capture records cannot be stored in the journal just now.
enum class CaptureSavingProblem {
  diskFull,         // no space left for the journal
  diskError,        // the disk reported an input/output error
  readOnly,         // the journal or its folder cannot be written to
  journalRemoved,   // the journal file was deleted while the app ran
  journalReplaced,  // another file was put in the journal's place
  journalDamaged,   // the journal was found damaged; nothing more is written
  other,            // any other failure of a write
};

// The problem a failed write reports.
CaptureSavingProblem captureSavingProblem(const std::exception_ptr& failure);
// A short name for the log ("disk full", …).
std::string_view captureSavingProblemName(CaptureSavingProblem problem);

// Whether capture's writes reach the journal, and while they do not, what
// waits in memory for them.
struct CaptureSavingState {
  std::optional<CaptureSavingProblem> problem;  // none: writes go through
  std::int64_t since = 0;                       // wall time of the first failed write
  std::size_t heldBlocks = 0;                   // closed blocks waiting in memory
  std::optional<std::int64_t> heldFrom;         // start of the oldest of them
  // Held time past the bound, given up and kept as gaps of unsaved time.
  std::int64_t givenUpMs = 0;

  bool failing() const { return problem.has_value(); }
  bool operator==(const CaptureSavingState&) const = default;
};

}  // namespace orlune
