#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace orlune {

// Why the application sent a request. Stored as its raw text; the case order
// is the order purposes are listed in everywhere.
enum class EgressPurpose {
  siteIcon,       // "site-icon"
  siteMetadata,   // "site-metadata"
  pageMetadata,   // "page-metadata"
  update,         // "update"
  support,        // "support"
  crashReport,    // "crash-report"
  systemProfile,  // "system-profile"
  usageCounts,    // "usage-counts": the daily usage event
};

inline constexpr std::array<EgressPurpose, 8> kAllEgressPurposes = {
    EgressPurpose::siteIcon,      EgressPurpose::siteMetadata, EgressPurpose::pageMetadata,
    EgressPurpose::update,        EgressPurpose::support,      EgressPurpose::crashReport,
    EgressPurpose::systemProfile, EgressPurpose::usageCounts};

std::string_view rawText(EgressPurpose purpose);
// Only the exact raw texts above; anything else gives nullopt.
std::optional<EgressPurpose> egressPurposeFromRawText(std::string_view text);

// Without repeats, in case order.
std::vector<EgressPurpose> normalizedPurposes(const std::vector<EgressPurpose>& purposes);

}  // namespace orlune
