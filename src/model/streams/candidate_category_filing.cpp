#include "model/streams/candidate_category_filing.h"

#include "base/calendar.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/block_recategorization.h"
#include "settings/category_override_store.h"

namespace orlune {

StoredCategoryFiling::StoredCategoryFiling(DatabaseQueue& database, const CategoryOverrideStore& overrides,
                                           DerivedDayWriters& writers, std::function<std::int64_t()> nowMs,
                                           std::function<Calendar()> currentCalendar)
    : database_(database),
      overrides_(overrides),
      writers_(writers),
      nowMs_(std::move(nowMs)),
      currentCalendar_(std::move(currentCalendar)) {}

void StoredCategoryFiling::fileSite(const std::string& domain, const std::string& category) {
  const std::int64_t now = nowMs_();
  const Calendar calendar = currentCalendar_();
  // The override and the re-filed blocks commit together.
  database_.write([&](Connection& db) {
    CategoryOverrideStore::saveOverrides({}, {{domain, category}}, db);
    (void)recategorizeSiteBlocks(db, domain, category, now, calendar, writers_);
  });
}

void StoredCategoryFiling::fileApplication(const std::string& appName, const std::string& bundleID,
                                           const std::string& category) {
  overrides_.applyOverride(appName, bundleID, category);
}

}  // namespace orlune
