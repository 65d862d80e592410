#include "settings/refile_app_blocks.h"

#include <string>
#include <utility>
#include <vector>

#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "things/application_aliases.h"
#include "things/browser_bundle_ids.h"
#include "settings/category_overrides.h"

namespace orlune {

std::optional<Category> refiledAppCategory(const CategoryMapping& merged, std::string_view appName,
                                           std::string_view bundleID) {
  if (isBrowserBundleID(bundleID)) return std::nullopt;
  const auto find = [&](const std::string& key) -> std::optional<Category> {
    const auto it = merged.apps.find(key);
    if (it == merged.apps.end()) return std::nullopt;
    return it->second;
  };
  std::optional<Category> found = find(std::string(bundleID));
  if (!found) {
    const std::string tableID = tableApplicationID(bundleID);
    if (tableID != bundleID) found = find(tableID);
  }
  if (!found) found = find(toLowercase(trimWhitespaceAndNewlines(appName)));
  if (!found || *found == Category::other) return std::nullopt;
  return found;
}

void refileAppBlocks(Connection& db) {
  const auto pairs = db.fetchAll<std::pair<std::string, std::string>>(
      // 'Other' stands in the text (not bound) so that the partial index
      // idx_blocks_refile, which holds only these blocks, can answer; named,
      // since without statistics SQLite would pick idx_blocks_site_domain.
      "SELECT DISTINCT app_name, bundle_id FROM blocks INDEXED BY idx_blocks_refile "
      "WHERE category = 'Other' AND site_domain IS NULL",
      {}, [](const Row& row) {
        return std::pair{row.text("app_name"), row.text("bundle_id")};
      });
  if (pairs.empty()) return;
  // A database failure is thrown (the repairs roll back) rather than read as
  // "no overrides", which would file blocks against the user's choices.
  const CategoryMapping merged =
      CategoryMapping::withOverrides(normalizedCategoryOverrides(readCategoryOverrides(db)));
  for (const auto& [appName, bundleID] : pairs) {
    const std::optional<Category> category = refiledAppCategory(merged, appName, bundleID);
    if (!category) continue;
    db.run(
        "UPDATE blocks SET category = ? WHERE category = 'Other' AND site_domain IS NULL AND app_name = ? "
        "AND bundle_id = ?",
        sqlArguments(categoryRawValue(*category), appName, bundleID));
  }
}

}  // namespace orlune
