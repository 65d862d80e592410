#include <gtest/gtest.h>

#include "database/records/you_profile_claim_tier.h"
#include "database/records/you_profile_section_id.h"
#include "profile/engine/you_profile_evidence_state.h"
#include "profile/engine/you_profile_window_agreement.h"

namespace orlune {
namespace {

TEST(YouProfileTextValuesTest, SectionsRoundTripInArticleOrder) {
  const std::vector<std::string_view> expected = {
      "workingTime",     "focus",         "whatYouWorkOn", "toolsAndFlow", "collaborationAndMeetings",
      "workAndPersonal", "plansAndGoals", "whatIsChanging"};
  ASSERT_EQ(kAllYouProfileSectionIDs.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(youProfileSectionIDText(kAllYouProfileSectionIDs[index]), expected[index]);
    EXPECT_EQ(youProfileSectionIDFromText(expected[index]), kAllYouProfileSectionIDs[index]);
  }
  EXPECT_FALSE(youProfileSectionIDFromText("WorkingTime"));
  EXPECT_FALSE(youProfileSectionIDFromText("working_time"));
}

TEST(YouProfileTextValuesTest, EvidenceStatesRoundTrip) {
  for (const auto state : {YouProfileEvidenceState::supported, YouProfileEvidenceState::stillLearning,
                           YouProfileEvidenceState::unavailable, YouProfileEvidenceState::partial,
                           YouProfileEvidenceState::noCoverage, YouProfileEvidenceState::noActivity}) {
    EXPECT_EQ(youProfileEvidenceStateFromText(youProfileEvidenceStateText(state)), state);
  }
  EXPECT_EQ(youProfileEvidenceStateText(YouProfileEvidenceState::stillLearning), "stillLearning");
  EXPECT_FALSE(youProfileEvidenceStateFromText("no_coverage"));
}

TEST(YouProfileTextValuesTest, TiersAndAgreementsRefuseUnknownText) {
  for (const auto tier : kAllYouProfileClaimTiers) {
    EXPECT_EQ(youProfileClaimTierFromText(youProfileClaimTierText(tier)), tier);
  }
  EXPECT_EQ(youProfileClaimTierText(YouProfileClaimTier::recurring), "recurring");
  EXPECT_FALSE(youProfileClaimTierFromText("Recurring"));
  EXPECT_FALSE(youProfileClaimTierFromText(""));

  for (const auto agreement : {YouProfileWindowAgreement::held, YouProfileWindowAgreement::differed,
                               YouProfileWindowAgreement::insufficient}) {
    EXPECT_EQ(youProfileWindowAgreementFromText(youProfileWindowAgreementText(agreement)), agreement);
  }
  EXPECT_EQ(youProfileWindowAgreementText(YouProfileWindowAgreement::insufficient), "insufficient");
  EXPECT_FALSE(youProfileWindowAgreementFromText("agreed"));
}

}  // namespace
}  // namespace orlune
