#include "profile/narration/you_profile_evidence_copy.h"

#include <utility>

namespace orlune {

YouProfileEvidenceCopy YouProfileEvidenceCopy::make(
    YouProfileSourceRecord record, std::vector<YouProfileSourcedContributors> contributorSources,
    std::string periodLabel, std::string summary, std::optional<YouProfileLoopMovesCopy> loopMoves) {
  YouProfileEvidenceCopy copy;
  for (YouProfileSourcedContributors& contributor : contributorSources) {
    if (!contributor.source) contributor.source = record;
  }
  copy.record_ = std::move(record);
  copy.contributorSources_ = std::move(contributorSources);
  copy.periodLabel_ = std::move(periodLabel);
  copy.summary_ = std::move(summary);
  copy.loopMoves_ = std::move(loopMoves);
  return copy;
}

YouProfileEvidenceCopy YouProfileEvidenceCopy::withContributors(
    std::vector<YouProfileSourcedContributors> contributors) const {
  return make(record_, std::move(contributors), periodLabel_, summary_, loopMoves_);
}

YouProfileEvidenceCopy YouProfileEvidenceCopy::withLoopMoves(
    std::optional<YouProfileLoopMovesCopy> loopMoves) const {
  return make(record_, contributorSources_, periodLabel_, summary_, std::move(loopMoves));
}

}  // namespace orlune
