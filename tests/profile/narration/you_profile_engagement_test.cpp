#include "profile/narration/you_profile_engagement.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

YouProfileEvidenceCopy engagementTestEvidence(YouProfileClaimTier tier, std::string summary) {
  YouProfileSourceRecord record;
  record.tier = tier;
  return YouProfileEvidenceCopy::make(record, {}, "Mar 2\u201315", std::move(summary));
}

TEST(YouProfileEngagementTest, ShownEvidenceFollowsThePageOrderAndCountsOnlyRecentAndRecurringClaims) {
  YouProfileSnapshot snapshot;
  EXPECT_TRUE(youProfileShownEvidence(snapshot).empty());
  EXPECT_EQ(youProfileClaimCounts(snapshot), (YouProfileClaimCounts{0, 0}));
  snapshot.sections.push_back(YouProfileArticleSection{});  // nothing to expand
  EXPECT_EQ(youProfileClaimCounts(snapshot), (YouProfileClaimCounts{0, 0}));

  snapshot.synthesisEvidence = engagementTestEvidence(YouProfileClaimTier::recent, "synthesis");
  YouProfileArticleSection section;
  section.evidence = engagementTestEvidence(YouProfileClaimTier::recurring, "primary");
  section.variant = YouProfileVariantCopy{"Last two weeks", "less true",
                                          engagementTestEvidence(YouProfileClaimTier::recent, "variant")};
  YouProfileArticleBullet bullet;
  bullet.evidence = engagementTestEvidence(YouProfileClaimTier::capability, "bullet");
  section.bullets = {bullet};
  YouProfileRecordLine line;
  line.evidence = engagementTestEvidence(YouProfileClaimTier::record, "record line");
  section.record = {line};
  snapshot.sections.push_back(section);

  std::vector<std::string> order;
  for (const YouProfileEvidenceCopy& evidence : youProfileShownEvidence(snapshot))
    order.push_back(evidence.summary());
  EXPECT_EQ(order, (std::vector<std::string>{"synthesis", "primary", "variant", "bullet"}));
  EXPECT_EQ(youProfileClaimCounts(snapshot), (YouProfileClaimCounts{2, 1}));
  EXPECT_EQ(youProfilePageViewed(snapshot), (YouEngagementEvent{YouEngagementEvent::PageViewed{2, 1}}));
}

TEST(YouProfileEngagementTest, ScopesReadOnlyTheirExactRawValues) {
  for (YouClaimScope scope : kAllYouClaimScopes) EXPECT_EQ(youClaimScopeFromText(rawValue(scope)), scope);
  EXPECT_EQ(youClaimScopeFromText("Section"), std::nullopt);
  EXPECT_EQ(youClaimScopeFromText(""), std::nullopt);
}

}  // namespace
}  // namespace orlune
