#include "database/records/you_profile_claim_tier.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 4> kYouProfileClaimTierTexts = {"capability", "record", "recent",
                                                                       "recurring"};

}  // namespace

std::string_view youProfileClaimTierText(YouProfileClaimTier tier) {
  return kYouProfileClaimTierTexts[static_cast<std::size_t>(tier)];
}

std::optional<YouProfileClaimTier> youProfileClaimTierFromText(std::string_view text) {
  for (std::size_t index = 0; index < kYouProfileClaimTierTexts.size(); ++index) {
    if (kYouProfileClaimTierTexts[index] == text) return static_cast<YouProfileClaimTier>(index);
  }
  return std::nullopt;
}

}  // namespace orlune
