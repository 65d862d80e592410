#include "ui/settings/category_choices.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

#include "base/unicode_text.h"
#include "things/category.h"
#include "ui/worksummary/work_category_name.h"

namespace orlune {

namespace {

std::vector<std::string> sortedChoosableNames() {
  std::vector<std::string> names;
  for (const Category category : allCategories()) {
    if (category != Category::other) names.emplace_back(categoryRawValue(category));
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  if (U_SUCCESS(status) && collator) {
    collator->setStrength(icu::Collator::SECONDARY);
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
      UErrorCode compareStatus = U_ZERO_ERROR;
      return collator->compareUTF8(a, b, compareStatus) == UCOL_LESS;
    });
  } else {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return toLowercase(a) < toLowercase(b);
    });
  }
  return names;
}

}  // namespace

const std::vector<std::string>& choosableCategoryNames() {
  static const std::vector<std::string> kNames = sortedChoosableNames();
  return kNames;
}

std::string CategoryChoice::label(const Localizer& localizer) const {
  return localizedWorkCategoryName(category, localizer);
}

std::vector<CategoryChoice> allCategoryChoices() {
  std::vector<CategoryChoice> choices;
  for (const std::string& name : choosableCategoryNames()) choices.push_back({name});
  return choices;
}

std::optional<std::size_t> categoryChoiceIndex(const std::string& category) {
  const auto& names = choosableCategoryNames();
  const auto it = std::find(names.begin(), names.end(), category);
  if (it == names.end()) return std::nullopt;
  return static_cast<std::size_t>(it - names.begin());
}

}  // namespace orlune
