#pragma once

#include <cstdint>
#include <string>

#include "base/localization.h"

namespace orlune {

// Why what is recorded cannot be stored in the journal just now.
enum class RecordingSaveProblem {
  diskFull,         // no space left for the journal
  diskError,        // the disk reported an input/output error
  readOnly,         // the journal or its folder cannot be written to
  journalRemoved,   // the journal file was deleted while the app ran
  journalReplaced,  // another file was put in the journal's place
  journalDamaged,   // the journal was found damaged; nothing more is written
  other,            // any other failure of a write
};

// While recording cannot be saved: why, and since when. The day page and
// the Today panel say so in place of "Recording is live" and the narration.
struct RecordingSaveStatus {
  RecordingSaveProblem problem = RecordingSaveProblem::other;
  std::int64_t since = 0;  // wall time of the first write that failed
  bool operator==(const RecordingSaveStatus&) const = default;
};

// "Recording can’t be saved: the disk is full." and its like.
std::string recordingSaveHeadline(const RecordingSaveStatus& status,
                                  const Localizer& localizer = Localizer{});
// What is kept meanwhile and what to do.
std::string recordingSaveDetail(const RecordingSaveStatus& status, const Localizer& localizer = Localizer{});

}  // namespace orlune
