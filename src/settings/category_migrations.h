#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "things/category.h"

namespace orlune {

class Connection;

// What the one-time category migrations need from elsewhere. Empty members
// fall back to: no built-in site categories, the desktop-entry reader, no
// work-type reclassification, the wall clock and the host's calendar.
struct CategoryMigrationServices {
  // The built-in domain table's category of a domain (it walks the parent
  // domains itself).
  std::function<std::optional<Category>(std::string_view domain)> builtInSiteCategory;
  // An application's declared category type ("public.app-category.…").
  std::function<std::optional<std::string>(std::string_view appPath)> applicationCategoryType;
  // Re-derives the work types of all blocks inside the caller's write.
  std::function<void(Connection&, std::int64_t nowMs, const Calendar&)> reclassifyBlockWorkTypes;
  std::function<std::int64_t()> nowMs;
  std::function<Calendar()> currentCalendar;
};

// The three migrations in the order the database open runs them, each for a
// write transaction of its own: the rename migration (marker
// `categoryRenameMigration` = "v6"), the subject re-file
// (`subjectCategoryRefile` = "v1") and the personal re-file
// (`personalCategoryRefile` = "v2"). A pass returns false when its marker
// already holds the done value and it changed nothing. The run and its
// marker commit together; a failure throws and leaves both out.
std::vector<std::function<bool(Connection&)>> oneTimeCategoryPasses(CategoryMigrationServices services = {});

bool runCategoryRenameMigration(Connection& db, const CategoryMigrationServices& services);
bool runSubjectCategoryRefile(Connection& db, const CategoryMigrationServices& services);
bool runPersonalCategoryRefile(Connection& db, const CategoryMigrationServices& services);

// The steps, inside the caller's write.
void renameLegacyOverrideValues(Connection& db);
void rederiveMediaReferenceBlocks(Connection& db, const CategoryMigrationServices& services);
void rederiveMediaReferenceSites(Connection& db, const CategoryMigrationServices& services);
void rederiveAppOnlyBlocks(Connection& db, const CategoryMigrationServices& services);
void refileCategories(Connection& db, std::span<const std::string_view> sourceNames,
                      std::span<const Category> allowedTargets, const CategoryMigrationServices& services);

}  // namespace orlune
