#pragma once

#include <functional>
#include <vector>

#include "profile/claims/you_profile_claim_history_row.h"
#include "profile/engine/you_profile_analysis.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/source/you_profile_tool_change_inputs.h"

namespace orlune {

class Connection;

// The parts of the source snapshot's load that other parts of the profile
// compute: the stored claim history, the recording gaps of the loaded facts
// and the tool-change builder. One left empty gives its empty result.
struct YouProfileSourceDependencies {
  // Every stored claim-history row, inside the snapshot's read; throws the
  // database error.
  std::function<std::vector<YouProfileClaimHistoryRow>(Connection&)> loadClaimHistory;
  // Runs of scheduled days without coverage among the facts, newest first.
  std::function<std::vector<YouProfileRecordingGap>(const std::vector<YouProfileFact>&)> recordingGaps;
  YouProfileToolChangeBuilder buildToolChanges;

  // The profile's own: the stored claim history, the engine's recording
  // gaps and the tool-change builder.
  static YouProfileSourceDependencies standard();
};

}  // namespace orlune
