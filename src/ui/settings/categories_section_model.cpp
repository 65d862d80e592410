#include "ui/settings/categories_section_model.h"

#include "model/streams/candidate_category_filing.h"

namespace orlune {

void fileUncategorized(CandidateCategoryFiling& filing, const UncategorizedItem& item,
                       const std::string& category) {
  if (isUncategorizedSite(item)) {
    filing.fileSite(item.key, category);
  } else {
    filing.fileApplication(item.key, item.bundleID.value_or(std::string()), category);
  }
}

}  // namespace orlune
