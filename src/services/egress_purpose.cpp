#include "services/egress_purpose.h"

#include <algorithm>

namespace orlune {

std::string_view rawText(EgressPurpose purpose) {
  switch (purpose) {
    case EgressPurpose::siteIcon:
      return "site-icon";
    case EgressPurpose::siteMetadata:
      return "site-metadata";
    case EgressPurpose::pageMetadata:
      return "page-metadata";
    case EgressPurpose::update:
      return "update";
    case EgressPurpose::support:
      return "support";
    case EgressPurpose::crashReport:
      return "crash-report";
    case EgressPurpose::systemProfile:
      return "system-profile";
    case EgressPurpose::usageCounts:
      return "usage-counts";
  }
  return "";
}

std::optional<EgressPurpose> egressPurposeFromRawText(std::string_view text) {
  for (auto purpose : kAllEgressPurposes) {
    if (rawText(purpose) == text) return purpose;
  }
  return std::nullopt;
}

std::vector<EgressPurpose> normalizedPurposes(const std::vector<EgressPurpose>& purposes) {
  std::vector<EgressPurpose> out;
  for (auto purpose : kAllEgressPurposes) {
    if (std::find(purposes.begin(), purposes.end(), purpose) != purposes.end()) out.push_back(purpose);
  }
  return out;
}

}  // namespace orlune
