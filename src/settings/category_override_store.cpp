#include "settings/category_override_store.h"

#include <algorithm>
#include <set>

#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "settings/category_overrides.h"

namespace orlune {
namespace {

std::map<std::string, std::string> displayNames(const CategoryMap& map) {
  std::map<std::string, std::string> out;
  for (const auto& [key, category] : map) out[key] = std::string(categoryRawValue(category));
  return out;
}

}  // namespace

CategoryOverrideStore::CategoryOverrideStore(DatabaseQueue& database,
                                             RecategorizeAppBlocks recategorizeAppBlocks)
    : database_(&database), recategorizeAppBlocks_(std::move(recategorizeAppBlocks)) {}

CategoryMapping CategoryOverrideStore::saveOverrides(const std::map<std::string, std::string>& apps,
                                                     const std::map<std::string, std::string>& sites,
                                                     Connection& db) {
  const CategoryMapping stored = normalizedCategoryOverrides(readCategoryOverrides(db));
  CategoryMapping merged = stored;
  for (const auto& [key, category] : CategoryMapping::normalizedOverrides(apps)) merged.apps[key] = category;
  for (const auto& [key, category] : CategoryMapping::normalizedOverrides(sites))
    merged.sites[key] = category;
  writeCategoryOverrides(db, CategoryOverrides{displayNames(merged.apps), displayNames(merged.sites)});
  return merged;
}

CategoryMapping CategoryOverrideStore::saveOverrides(const std::map<std::string, std::string>& apps,
                                                     const std::map<std::string, std::string>& sites) const {
  return database_->write([&](Connection& db) { return saveOverrides(apps, sites, db); });
}

std::vector<std::string> CategoryOverrideStore::appNames(const std::string& bundleID, Connection& db) {
  return db.fetchAll<std::string>(
      "SELECT DISTINCT app_name FROM blocks WHERE bundle_id = ? AND site_domain IS NULL",
      sqlArguments(bundleID), [](const Row& row) { return row.text("app_name"); });
}

void CategoryOverrideStore::applyOverride(const std::string& appName,
                                          const std::optional<std::string>& bundleID,
                                          const std::string& categoryName) const {
  const bool hasBundle = bundleID && !bundleID->empty();
  std::map<std::string, std::string> raw;
  raw[toLowercase(appName)] = categoryName;
  if (hasBundle) raw[toLowercase(*bundleID)] = categoryName;

  // The override and every re-filed name commit together or not at all.
  database_->write([&](Connection& db) {
    std::set<std::string> names{appName};
    if (hasBundle) {
      for (std::string& name : appNames(*bundleID, db)) names.insert(std::move(name));
    }
    saveOverrides(raw, {}, db);
    // A std::set iterates in ascending order.
    for (const std::string& name : names) (void)recategorizeAppBlocks_(db, name, categoryName);
  });
}

}  // namespace orlune
