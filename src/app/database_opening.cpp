#include "app/database_opening.h"

#include <map>
#include <string_view>
#include <utility>

#include "base/clock.h"
#include "database/upkeep/work_type_reclassification.h"
#include "model/sites/favicon_service.h"
#include "model/sites/site_category_inference.h"
#include "services/people/person_key_function.h"
#include "settings/category_migrations.h"
#include "settings/category_overrides.h"
#include "settings/refile_app_blocks.h"
#include "stores/stream_history_cache.h"
#include "things/category.h"

namespace orlune {
namespace {

constexpr std::int64_t kCheckedInBackgroundFromBytes = 32 * 1024 * 1024;

WorkTypeRepairHooks workTypeHooks(DerivedDayWriters& writers) {
  WorkTypeRepairHooks hooks;
  hooks.reclassifyBlockWorkTypes = [&writers](Connection& c, std::int64_t nowMs, const Calendar& calendar) {
    reclassifyBlockWorkTypes(c, ReclassificationScope::all(), nowMs, calendar, writers);
  };
  hooks.repairBrowserWritingWorkTypes = [&writers](Connection& c, std::int64_t nowMs,
                                                   const Calendar& calendar) {
    repairBrowserWritingWorkTypes(c, nowMs, calendar, writers);
  };
  return hooks;
}

// The user's site overrides as capture reads them (keys cleaned, unknown
// values dropped); empty when they cannot be read.
std::map<std::string, std::string> siteOverrides(Connection& connection) {
  std::map<std::string, std::string> out;
  for (const auto& [domain, category] : loadCategoryOverrides(connection).sites) {
    out.emplace(domain, std::string(categoryRawValue(category)));
  }
  return out;
}

std::vector<std::string> knownIconDomains() {
  std::vector<std::string> out;
  for (const auto& [domain, path] : FaviconService::knownIconPaths()) out.push_back(domain);
  return out;
}

StartupRepairServices startupServices(std::function<std::int64_t()> nowMs,
                                      std::function<Calendar()> currentCalendar) {
  StartupRepairServices services;
  services.refileAppBlocks = [](Connection& c) { refileAppBlocks(c); };
  services.sites.builtInCategory = [](std::string_view domain) { return builtInSiteCategory(domain); };
  services.sites.siteOverrides = siteOverrides;
  services.sites.knownIconDomains = knownIconDomains();
  services.nowMs = std::move(nowMs);
  services.currentCalendar = std::move(currentCalendar);
  return services;
}

}  // namespace

DatabaseOpening::DatabaseOpening(UserFolders folders, std::function<std::int64_t()> nowMs,
                                 std::function<Calendar()> currentCalendar)
    : derivedDays_(rollups_, dayFacts_),
      deferredDays_(derivedDays_),
      migrationRepairs_(derivedDays_, workTypeHooks(derivedDays_)),
      startupRepairs_(startupServices(nowMs, currentCalendar), deferredDays_) {
  CategoryMigrationServices categoryServices;
  categoryServices.builtInSiteCategory = [](std::string_view domain) { return builtInSiteCategory(domain); };
  // applicationCategoryType left empty: the desktop-entry reader.
  categoryServices.reclassifyBlockWorkTypes = workTypeHooks(derivedDays_).reclassifyBlockWorkTypes;
  categoryServices.nowMs = nowMs;
  categoryServices.currentCalendar = currentCalendar;

  context_.folders = std::move(folders);
  context_.connectionSetup = {registerPersonKeyFunction};
  context_.migrationRepairs = &migrationRepairs_;
  context_.oneTimeCategoryPasses = oneTimeCategoryPasses(std::move(categoryServices));
  context_.startupRepairs = &startupRepairs_;
  context_.derivedDays = &derivedDays_;
  // A history this large takes seconds to check whole, longer from a cold
  // disk: the window opens after the check of what it reads, and writing
  // waits for the rest.
  context_.checkInBackgroundFromBytes = kCheckedInBackgroundFromBytes;
  context_.nowMs = std::move(nowMs);
  context_.currentCalendar = std::move(currentCalendar);
}

CapturedBlockContext DatabaseOpening::capturedBlockContext() const {
  return CapturedBlockContext{links_,
                              context_.currentCalendar ? context_.currentCalendar() : Calendar::current()};
}

void DatabaseOpening::shareStreamOwnership(OrluneDatabase& database) {
  auto& kept = database.writer().derivedState<StreamHistoryCache>();
  streamOwnership_.takeOwnershipFrom(&kept);
  dayFacts_.takeOwnershipFrom(&kept);
}

std::optional<StreamHistoryFile::Read> DatabaseOpening::restoreStreamHistory(OrluneDatabase& database) const {
  if (!context_.folders.cache) return std::nullopt;
  const StreamHistoryFile file(StreamHistoryFile::in(*context_.folders.cache), database.path(),
                               ORLUNE_APP_VERSION);
  return file.read(database.writer().derivedState<StreamHistoryCache>());
}

bool DatabaseOpening::keepStreamHistory(OrluneDatabase& database) const {
  if (!context_.folders.cache || database.journalPlace() != JournalPlace::inPlace) return false;
  const StreamHistoryFile file(StreamHistoryFile::in(*context_.folders.cache), database.path(),
                               ORLUNE_APP_VERSION);
  return file.write(database.writer().derivedState<StreamHistoryCache>());
}

bool DatabaseOpening::finishDeferredRepairs(OrluneDatabase& database,
                                            const std::function<bool()>& keepGoing) {
  return startupRepairs_.finishDeferredRepairs(database.writer(), keepGoing);
}

std::size_t DatabaseOpening::refreshQueuedDays(OrluneDatabase& database,
                                               const std::function<bool()>& keepGoing) {
  std::function<std::int64_t()> nowMs = context_.nowMs;
  if (!nowMs) nowMs = [] { return SystemClock().nowMs(); };
  std::function<Calendar()> calendar = context_.currentCalendar;
  if (!calendar) calendar = [] { return Calendar::current(); };
  return refreshDaysAwaitingRefresh(database.writer(), derivedDays_, nowMs, calendar, keepGoing);
}

}  // namespace orlune
