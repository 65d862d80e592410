#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orlune {

// How a claim is held. A recurring claim showed in the older half of the
// evidence and again in the newer half; a recent one describes the last two
// weeks only. Text values equal the case names.
enum class YouProfileClaimTier { capability, record, recent, recurring };

inline constexpr std::array<YouProfileClaimTier, 4> kAllYouProfileClaimTiers = {
    YouProfileClaimTier::capability, YouProfileClaimTier::record, YouProfileClaimTier::recent,
    YouProfileClaimTier::recurring};

std::string_view youProfileClaimTierText(YouProfileClaimTier tier);
// Case-sensitive; unknown text gives nullopt.
std::optional<YouProfileClaimTier> youProfileClaimTierFromText(std::string_view text);

}  // namespace orlune
