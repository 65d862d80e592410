#include "settings/category_migrations.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "things/application_aliases.h"
#include "things/application_categories.h"
#include "things/application_category_type.h"
#include "things/browser_bundle_ids.h"
#include "things/category_mapping.h"
#include "things/legacy_category_names.h"
#include "things/outside_sites.h"
#include "settings/category_overrides.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 3> kMediaReferenceNames = {"Audio", "Video", "Reference"};
constexpr std::array<std::string_view, 6> kAppOnlyNames = {
    "Reference", "Development", "Work", "Design", "Project Management", "Communication"};
constexpr std::array<std::string_view, 5> kSubjectSources = {"News", "Audio", "Video", "Reference",
                                                             "Communities"};
constexpr std::array<Category, 7> kSubjectTargets = {
    Category::technology, Category::sports, Category::music,  Category::entertainment,
    Category::science,    Category::arts,   Category::culture};
constexpr std::array<std::string_view, 1> kPersonalSources = {"Personal"};
constexpr std::array<Category, 3> kPersonalTargets = {Category::finances, Category::health, Category::travel};

// "?, ?, ?" for n values.
std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ", ?";
  return out;
}

void appendNames(SqlArguments& arguments, std::span<const std::string_view> names) {
  for (std::string_view name : names) arguments.emplace_back(std::string(name));
}

std::string trimmedLowered(std::string_view text) { return toLowercase(trimWhitespaceAndNewlines(text)); }

// How a pass re-derives a category.
struct RederiveRules {
  bool readsAppPath = false;
  bool codeHostByPage = false;  // codeHostPageCategory of the row's URL, else Development
  std::optional<Category> fallback;
};

struct RederiveRow {
  std::string appName;
  std::string bundleID;
  std::optional<std::string> siteDomain;
  std::optional<std::string> url;
  std::optional<std::string> appPath;
};

std::optional<Category> applicationType(std::string_view appPath, const CategoryMigrationServices& services) {
  const std::optional<std::string> type = services.applicationCategoryType
                                              ? services.applicationCategoryType(appPath)
                                              : readApplicationCategoryType(appPath);
  if (!type) return std::nullopt;
  return categoryOfApplicationType(*type);
}

std::optional<Category> rederive(const RederiveRow& row, const CategoryMapping& merged,
                                 const RederiveRules& rules, const CategoryMigrationServices& services) {
  const bool browser = isBrowserBundleID(row.bundleID);
  if (!browser) {
    const auto find = [&](const std::string& key) -> std::optional<Category> {
      const auto it = merged.apps.find(key);
      if (it == merged.apps.end()) return std::nullopt;
      return it->second;
    };
    if (auto hit = find(trimmedLowered(row.bundleID))) return hit;
    if (auto hit = find(row.bundleID)) return hit;
    const std::string tableID = tableApplicationID(row.bundleID);
    if (tableID != row.bundleID) {
      if (auto hit = find(trimmedLowered(tableID))) return hit;
      if (auto hit = find(tableID)) return hit;
    }
    if (auto hit = find(trimmedLowered(row.appName))) return hit;
    if (rules.readsAppPath && row.appPath) {
      if (auto hit = applicationType(*row.appPath, services)) return hit;
    }
  }
  if (row.siteDomain) {
    const std::string domain = normalizedSiteDomain(*row.siteDomain);
    if (OutsideSites::isCodeHostDomain(domain)) {
      return rules.codeHostByPage ? codeHostPageCategory(row.url) : Category::development;
    }
    if (auto hit = CategoryMapping::siteOverride(domain, merged.sites)) return hit;
    if (services.builtInSiteCategory) {
      if (auto hit = services.builtInSiteCategory(domain)) return hit;
    }
    return rules.fallback;
  }
  return browser ? std::optional<Category>(Category::webBrowsing) : rules.fallback;
}

bool guarded(Connection& db, MetaKey marker, std::string_view doneValue, const std::function<void()>& body) {
  if (MetaStore::value(marker, db) == std::optional<std::string>(doneValue)) return false;
  body();
  MetaStore::setValue(marker, std::string(doneValue), db);
  return true;
}

std::vector<std::string> domainsInCategories(Connection& db, std::span<const std::string_view> names) {
  SqlArguments arguments;
  appendNames(arguments, names);
  return db.fetchAll<std::string>(
      "SELECT domain FROM site_identity WHERE category IN (" + placeholders(names.size()) + ")", arguments,
      [](const Row& row) { return row.text("domain"); });
}

void setSiteCategory(Connection& db, const std::string& domain, Category category) {
  db.run("UPDATE site_identity SET category = ? WHERE domain = ?",
         sqlArguments(categoryRawValue(category), domain));
}

// The built-in table with the stored overrides laid over it. A missing or
// undecodable value gives no overrides; a database failure is thrown, so the
// pass rolls back and runs again at the next open instead of re-filing
// blocks without the user's overrides and marking itself done.
CategoryMapping mergedMapping(Connection& db) {
  return CategoryMapping::withOverrides(normalizedCategoryOverrides(readCategoryOverrides(db)));
}

std::int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Every legacy name of the table's categories to its current one, in one
// pass over the table (a statement per name read the whole history ten
// times). No current name is a legacy one, so no rename feeds another.
void renameLegacyCategories(Connection& db, std::string_view table) {
  std::string cases;
  SqlArguments arguments;
  SqlArguments oldNames;
  for (const auto& [oldName, category] : legacyCategoryNames()) {
    cases += " WHEN ? THEN ?";
    arguments.emplace_back(std::string(oldName));
    arguments.emplace_back(std::string(categoryRawValue(category)));
    oldNames.emplace_back(std::string(oldName));
  }
  for (SqlValue& name : oldNames) arguments.push_back(std::move(name));
  db.run("UPDATE " + std::string(table) + " SET category = CASE category" + cases +
             " END WHERE category IN (" + placeholders(legacyCategoryNames().size()) + ")",
         arguments);
}

}  // namespace

void renameLegacyOverrideValues(Connection& db) {
  const std::optional<std::string> stored =
      db.queryText("SELECT value FROM meta WHERE key = 'categoryOverrides'");
  if (!stored) return;
  const auto checked = parseJson(*stored);
  if (!checked || !checked->is_object()) return;
  // Checked above, so this parse succeeds; std::map members give sorted keys.
  nlohmann::json object = nlohmann::json::parse(*stored);
  bool replaced = false;
  for (const char* member : {"apps", "sites"}) {
    const auto it = object.find(member);
    if (it == object.end() || !it->is_object()) continue;
    nlohmann::json copy = *it;
    for (auto& [key, value] : copy.items()) {
      if (!value.is_string()) continue;
      if (auto category = legacyCategory(value.get_ref<const std::string&>())) {
        value = std::string(categoryRawValue(*category));
        replaced = true;
      }
    }
    *it = std::move(copy);
  }
  if (!replaced) return;
  db.run("UPDATE meta SET value = ? WHERE key = 'categoryOverrides'",
         sqlArguments(escapeSlashes(object.dump())));
}

void rederiveMediaReferenceBlocks(Connection& db, const CategoryMigrationServices& services) {
  SqlArguments selection;
  appendNames(selection, kMediaReferenceNames);
  const auto rows = db.fetchAll<RederiveRow>(
      "SELECT DISTINCT app_name, bundle_id, site_domain, url FROM blocks WHERE category IN (" +
          placeholders(kMediaReferenceNames.size()) + ")",
      selection, [](const Row& row) {
        return RederiveRow{row.text("app_name"), row.text("bundle_id"), row.optionalText("site_domain"),
                           row.optionalText("url"), std::nullopt};
      });
  if (rows.empty()) return;
  const CategoryMapping merged = mergedMapping(db);
  const RederiveRules rules{false, true, std::nullopt};
  // Each key's category goes into a table of this write, and one statement
  // files every block by it: one statement per key would search the blocks
  // of the key's site (or of no site, most of the history) once per key.
  db.execute("DROP TABLE IF EXISTS temp.media_reference_refile");
  db.execute(
      "CREATE TEMP TABLE media_reference_refile (app_name TEXT NOT NULL, bundle_id TEXT NOT NULL, "
      "site_domain TEXT, url TEXT, category TEXT NOT NULL)");
  bool any = false;
  for (const RederiveRow& row : rows) {
    const std::optional<Category> category = rederive(row, merged, rules, services);
    if (!category || *category == Category::other) continue;
    db.run(
        "INSERT INTO temp.media_reference_refile (app_name, bundle_id, site_domain, url, category) "
        "VALUES (?, ?, ?, ?, ?)",
        sqlArguments(row.appName, row.bundleID, row.siteDomain, row.url, categoryRawValue(*category)));
    any = true;
  }
  if (any) {
    db.execute(
        "CREATE INDEX temp.media_reference_refile_key ON media_reference_refile "
        "(app_name, bundle_id, site_domain, url)");
    // The blocks are the outer loop (one pass over them), each looking up its
    // key in that index; the same rows as a statement per key would change.
    const std::string sameKey =
        "refile.app_name = blocks.app_name AND refile.bundle_id = blocks.bundle_id "
        "AND refile.site_domain IS blocks.site_domain AND refile.url IS blocks.url";
    const std::string update =
        "UPDATE blocks SET category = (SELECT refile.category FROM temp.media_reference_refile AS refile "
        "WHERE " +
        sameKey + ") WHERE category IN (" + placeholders(kMediaReferenceNames.size()) +
        ") AND EXISTS (SELECT 1 FROM temp.media_reference_refile AS refile WHERE " + sameKey + ")";
    db.run(update, selection);
  }
  db.execute("DROP TABLE temp.media_reference_refile");
}

void rederiveMediaReferenceSites(Connection& db, const CategoryMigrationServices& services) {
  const std::vector<std::string> domains = domainsInCategories(db, kMediaReferenceNames);
  if (!services.builtInSiteCategory) return;
  for (const std::string& domain : domains) {
    if (auto category = services.builtInSiteCategory(domain)) setSiteCategory(db, domain, *category);
  }
}

void rederiveAppOnlyBlocks(Connection& db, const CategoryMigrationServices& services) {
  struct Combination {
    RederiveRow row;
    std::string category;
  };
  SqlArguments selection;
  appendNames(selection, kAppOnlyNames);
  const auto combinations = db.fetchAll<Combination>(
      "SELECT DISTINCT app_name, bundle_id, app_path, category FROM blocks WHERE category IN (" +
          placeholders(kAppOnlyNames.size()) + ") AND site_domain IS NULL",
      selection, [](const Row& row) {
        return Combination{RederiveRow{row.text("app_name"), row.text("bundle_id"), std::nullopt,
                                       std::nullopt, row.optionalText("app_path")},
                           row.text("category")};
      });
  if (combinations.empty()) return;
  const CategoryMapping merged = mergedMapping(db);
  const RederiveRules rules{true, false, Category::other};
  for (const Combination& combination : combinations) {
    const Category category = rederive(combination.row, merged, rules, services).value_or(Category::other);
    if (categoryRawValue(category) == combination.category) continue;
    db.run(
        "UPDATE blocks SET category = ? WHERE category = ? AND app_name = ? AND bundle_id = ? "
        "AND site_domain IS NULL",
        sqlArguments(categoryRawValue(category), combination.category, combination.row.appName,
                     combination.row.bundleID));
  }
}

void refileCategories(Connection& db, std::span<const std::string_view> sourceNames,
                      std::span<const Category> allowedTargets, const CategoryMigrationServices& services) {
  const auto allowed = [&](Category category) {
    return std::find(allowedTargets.begin(), allowedTargets.end(), category) != allowedTargets.end();
  };
  SqlArguments selection;
  appendNames(selection, sourceNames);
  const auto rows = db.fetchAll<RederiveRow>(
      "SELECT DISTINCT app_name, bundle_id, site_domain, app_path FROM blocks WHERE category IN (" +
          placeholders(sourceNames.size()) + ")",
      selection, [](const Row& row) {
        return RederiveRow{row.text("app_name"), row.text("bundle_id"), row.optionalText("site_domain"),
                           std::nullopt, row.optionalText("app_path")};
      });
  if (!rows.empty()) {
    const CategoryMapping merged = mergedMapping(db);
    const RederiveRules rules{true, false, Category::other};
    const std::string update = "UPDATE blocks SET category = ? WHERE category IN (" +
                               placeholders(sourceNames.size()) +
                               ") AND app_name = ? AND bundle_id = ? AND site_domain IS ? AND app_path IS ?";
    for (const RederiveRow& row : rows) {
      const std::optional<Category> category = rederive(row, merged, rules, services);
      if (!category || !allowed(*category)) continue;
      SqlArguments arguments = sqlArguments(categoryRawValue(*category));
      appendNames(arguments, sourceNames);
      for (SqlValue value : sqlArguments(row.appName, row.bundleID, row.siteDomain, row.appPath)) {
        arguments.push_back(std::move(value));
      }
      db.run(update, arguments);
    }
  }
  const std::vector<std::string> domains = domainsInCategories(db, sourceNames);
  if (!services.builtInSiteCategory) return;
  for (const std::string& domain : domains) {
    const std::optional<Category> category = services.builtInSiteCategory(domain);
    if (category && allowed(*category)) setSiteCategory(db, domain, *category);
  }
}

bool runCategoryRenameMigration(Connection& db, const CategoryMigrationServices& services) {
  return guarded(db, MetaKey::categoryRenameMigration, "v6", [&] {
    renameLegacyOverrideValues(db);
    renameLegacyCategories(db, "blocks");
    renameLegacyCategories(db, "site_identity");
    rederiveMediaReferenceBlocks(db, services);
    rederiveMediaReferenceSites(db, services);
    rederiveAppOnlyBlocks(db, services);
    if (services.reclassifyBlockWorkTypes) {
      const std::int64_t now = services.nowMs ? services.nowMs() : wallClockMs();
      const Calendar calendar = services.currentCalendar ? services.currentCalendar() : Calendar::current();
      services.reclassifyBlockWorkTypes(db, now, calendar);
    }
  });
}

bool runSubjectCategoryRefile(Connection& db, const CategoryMigrationServices& services) {
  return guarded(db, MetaKey::subjectCategoryRefile, "v1",
                 [&] { refileCategories(db, kSubjectSources, kSubjectTargets, services); });
}

bool runPersonalCategoryRefile(Connection& db, const CategoryMigrationServices& services) {
  return guarded(db, MetaKey::personalCategoryRefile, "v2",
                 [&] { refileCategories(db, kPersonalSources, kPersonalTargets, services); });
}

std::vector<std::function<bool(Connection&)>> oneTimeCategoryPasses(CategoryMigrationServices services) {
  auto shared = std::make_shared<const CategoryMigrationServices>(std::move(services));
  return {
      [shared](Connection& db) { return runCategoryRenameMigration(db, *shared); },
      [shared](Connection& db) { return runSubjectCategoryRefile(db, *shared); },
      [shared](Connection& db) { return runPersonalCategoryRefile(db, *shared); },
  };
}

}  // namespace orlune
