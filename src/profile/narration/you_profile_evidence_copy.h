#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/engine/you_profile_claim_contributors.h"
#include "profile/narration/you_profile_loop_moves_copy.h"
#include "profile/narration/you_profile_source_record.h"

namespace orlune {

// What contributed to a claim together with the provenance record shown for
// it. Inside an evidence copy every element carries a source.
struct YouProfileSourcedContributors {
  YouProfileClaimContributors contributors;
  std::optional<YouProfileSourceRecord> source;
  bool operator==(const YouProfileSourcedContributors&) const = default;
};

// The evidence disclosure of one statement: its provenance, what contributed
// to it, the period it covers, what was measured and, for the tool-loop
// claim only, the drawing of the loop.
//
// Built only through `make`, which gives every contributor without a source
// this evidence's record; contributors that carry one keep it.
class YouProfileEvidenceCopy {
 public:
  static YouProfileEvidenceCopy make(YouProfileSourceRecord record,
                                     std::vector<YouProfileSourcedContributors> contributorSources,
                                     std::string periodLabel, std::string summary,
                                     std::optional<YouProfileLoopMovesCopy> loopMoves = std::nullopt);

  const YouProfileSourceRecord& record() const { return record_; }
  const std::vector<YouProfileSourcedContributors>& contributorSources() const { return contributorSources_; }
  const std::string& periodLabel() const { return periodLabel_; }
  const std::string& summary() const { return summary_; }
  const std::optional<YouProfileLoopMovesCopy>& loopMoves() const { return loopMoves_; }

  // The same disclosure over another contributor list, in its order.
  YouProfileEvidenceCopy withContributors(std::vector<YouProfileSourcedContributors> contributors) const;
  // The same disclosure with another loop drawing.
  YouProfileEvidenceCopy withLoopMoves(std::optional<YouProfileLoopMovesCopy> loopMoves) const;

  bool operator==(const YouProfileEvidenceCopy&) const = default;

 private:
  YouProfileEvidenceCopy() = default;

  YouProfileSourceRecord record_;
  std::vector<YouProfileSourcedContributors> contributorSources_;
  std::string periodLabel_;
  std::string summary_;
  std::optional<YouProfileLoopMovesCopy> loopMoves_;
};

}  // namespace orlune
