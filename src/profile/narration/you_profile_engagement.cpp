#include "profile/narration/you_profile_engagement.h"

namespace orlune {

std::vector<YouProfileEvidenceCopy> youProfileShownEvidence(const YouProfileSnapshot& snapshot) {
  std::vector<YouProfileEvidenceCopy> shown;
  if (snapshot.synthesisEvidence) shown.push_back(*snapshot.synthesisEvidence);
  for (const YouProfileArticleSection& section : snapshot.sections) {
    if (section.evidence) shown.push_back(*section.evidence);
    if (section.variant) shown.push_back(section.variant->evidence);
    for (const YouProfileArticleBullet& bullet : section.bullets) {
      if (bullet.evidence) shown.push_back(*bullet.evidence);
    }
  }
  return shown;
}

YouProfileClaimCounts youProfileClaimCounts(const YouProfileSnapshot& snapshot) {
  YouProfileClaimCounts counts;
  for (const YouProfileEvidenceCopy& evidence : youProfileShownEvidence(snapshot)) {
    if (evidence.record().tier == YouProfileClaimTier::recent) ++counts.recent;
    if (evidence.record().tier == YouProfileClaimTier::recurring) ++counts.recurring;
  }
  return counts;
}

YouEngagementEvent youProfilePageViewed(const YouProfileSnapshot& snapshot) {
  const YouProfileClaimCounts counts = youProfileClaimCounts(snapshot);
  return YouEngagementEvent{YouEngagementEvent::PageViewed{counts.recent, counts.recurring}};
}

}  // namespace orlune
