#include "database/upkeep/startup_repairs.h"

#include <sqlite3.h>

#include <set>
#include <string>

#include "base/clock.h"
#include "base/integer_text.h"
#include "database/derived_day_writers.h"
#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/upkeep/work_type_reclassification.h"
#include "things/work_type.h"

namespace orlune {
namespace {

std::string markText(std::int64_t id) {
  return std::to_string(kWorkTypeRulesRevision) + ":" + std::to_string(id);
}

}  // namespace

OrluneStartupRepairs::OrluneStartupRepairs(StartupRepairServices services, DerivedDayWriters& writers)
    : services_(std::move(services)), writers_(writers) {
  if (!services_.nowMs) services_.nowMs = [] { return SystemClock().nowMs(); };
  if (!services_.currentCalendar) services_.currentCalendar = [] { return Calendar::current(); };
}

void OrluneStartupRepairs::refileAppBlocks(Connection& connection) {
  refileChangedBlocks_ = false;
  if (!services_.refileAppBlocks) return;
  const auto before = sqlite3_total_changes64(connection.handle());
  services_.refileAppBlocks(connection);
  refileChangedBlocks_ = sqlite3_total_changes64(connection.handle()) != before;
}

std::int64_t OrluneStartupRepairs::reclassificationStart(Connection& connection) {
  const auto stored = readMetaValue(connection, kReclassifiedThroughKey);
  if (!stored) return 0;
  const auto colon = stored->find(':');
  if (colon == std::string::npos) return 0;
  const auto revision = parsePlatformInteger(std::string_view(*stored).substr(0, colon));
  const auto id = parsePlatformInteger(std::string_view(*stored).substr(colon + 1));
  if (!revision || *revision != kWorkTypeRulesRevision || !id || *id < 0) return 0;
  return *id;
}

void OrluneStartupRepairs::reclassifyBlockWorkTypes(Connection& connection, std::int64_t nowMs,
                                                    const Calendar& calendar) {
  const std::int64_t start = refileChangedBlocks_ ? 0 : reclassificationStart(connection);
  refileChangedBlocks_ = false;
  reclassifyBlockWorkTypesAfter(connection, start, nowMs, calendar, writers_);
  // Blocks above the mark are all examined now; so are those below it that
  // were examined by earlier opens.
  const std::int64_t through = connection.queryInt64("SELECT MAX(id) FROM blocks").value_or(0);
  const std::string mark = markText(std::max(through, start));
  if (readMetaValue(connection, kReclassifiedThroughKey) != std::optional<std::string>(mark)) {
    upsertMetaValue(connection, kReclassifiedThroughKey, mark);
  }
}

void OrluneStartupRepairs::reseedEmptySiteCategories(Connection& connection) {
  const std::int64_t nowMs = services_.nowMs();
  const Calendar calendar = services_.currentCalendar();
  const auto days = orlune::reseedEmptySiteCategories(connection, services_.sites, nowMs, calendar, writers_);
  // Blocks whose category changed leave their days' summaries and rollups
  // stale; bring them in line in the same write.
  if (!days.empty()) writers_.refreshDerivedDays(connection, {days.begin(), days.end()}, nowMs, calendar);
}

void OrluneStartupRepairs::retryKnownSiteIcons(Connection& connection) {
  orlune::retryKnownSiteIcons(connection, services_.sites.knownIconDomains);
}

}  // namespace orlune
