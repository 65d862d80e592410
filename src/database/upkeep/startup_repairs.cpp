#include "database/upkeep/startup_repairs.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/integer_text.h"
#include "database/derived_day_writers.h"
#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/work_type_reclassification.h"
#include "things/work_type.h"

namespace orlune {
namespace {

std::string markText(std::int64_t id) {
  return std::to_string(kWorkTypeRulesRevision) + ":" + std::to_string(id);
}

struct StoredMark {
  std::int64_t revision = 0;
  std::int64_t id = 0;
};

// A stored "<revision>:<id>" value; nothing when absent or unreadable.
std::optional<StoredMark> storedMark(Connection& connection, std::string_view key) {
  const auto stored = readMetaValue(connection, key);
  if (!stored) return std::nullopt;
  const auto colon = stored->find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto revision = parsePlatformInteger(std::string_view(*stored).substr(0, colon));
  const auto id = parsePlatformInteger(std::string_view(*stored).substr(colon + 1));
  if (!revision || !id || *id < 0) return std::nullopt;
  return StoredMark{*revision, *id};
}

// The id of a mark written under the current rules revision.
std::optional<std::int64_t> currentId(Connection& connection, std::string_view key) {
  const auto mark = storedMark(connection, key);
  if (!mark || mark->revision != kWorkTypeRulesRevision) return std::nullopt;
  return mark->id;
}

// Where a deferred pass goes on: nothing when none is pending, 0 when one
// was left under another rules revision (it starts again).
std::optional<std::int64_t> resumePoint(Connection& connection) {
  if (!readMetaValue(connection, OrluneStartupRepairs::kReclassificationResumeKey)) return std::nullopt;
  return currentId(connection, OrluneStartupRepairs::kReclassificationResumeKey).value_or(0);
}

void storeIfChanged(Connection& connection, std::string_view key, const std::string& value) {
  if (readMetaValue(connection, key) != std::optional<std::string>(value))
    upsertMetaValue(connection, key, value);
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
  return currentId(connection, kReclassifiedThroughKey).value_or(0);
}

bool OrluneStartupRepairs::deferredRepairsPending(Connection& connection) {
  return resumePoint(connection).has_value();
}

void OrluneStartupRepairs::reclassifyBlockWorkTypes(Connection& connection, std::int64_t nowMs,
                                                    const Calendar& calendar) {
  deferred_ = false;
  const bool refiled = refileChangedBlocks_;
  refileChangedBlocks_ = false;
  const auto resume = resumePoint(connection);
  std::int64_t start = reclassificationStart(connection);
  if (refiled || resume || !currentId(connection, kReclassifiedThroughKey)) {
    // The whole history (or the rest of a pass cut short): for the launch
    // to run after the open, unless there is nothing to examine.
    start = refiled ? 0 : resume.value_or(0);
    if (hasBlocksToReclassifyAfter(connection, start)) {
      storeIfChanged(connection, kReclassificationResumeKey, markText(start));
      deferred_ = true;
      return;
    }
    if (resume) deleteMetaValue(connection, kReclassificationResumeKey);
  } else {
    reclassifyBlockWorkTypesAfter(connection, start, nowMs, calendar, writers_);
  }
  // Blocks above the mark are all examined now; so are those below it that
  // were examined by earlier opens.
  const std::int64_t through = connection.queryInt64("SELECT MAX(id) FROM blocks").value_or(0);
  storeIfChanged(connection, kReclassifiedThroughKey, markText(std::max(through, start)));
}

bool OrluneStartupRepairs::finishDeferredRepairs(DatabaseQueue& database,
                                                 const std::function<bool()>& keepGoing) {
  for (;;) {
    if (keepGoing && !keepGoing()) return false;
    const bool done = database.write([&](Connection& c) {
      const auto from = resumePoint(c);
      if (!from) return true;
      if (const auto last = reclassifyNextBlockBatchAfter(c, *from, services_.nowMs(),
                                                          services_.currentCalendar(), writers_)) {
        upsertMetaValue(c, kReclassificationResumeKey, markText(*last));
        return false;
      }
      // Every block is examined: the mark, then the repairs the open runs
      // after the reclassification, in the same order.
      const std::int64_t through = c.queryInt64("SELECT MAX(id) FROM blocks").value_or(0);
      storeIfChanged(c, kReclassifiedThroughKey, markText(std::max(through, *from)));
      deleteMetaValue(c, kReclassificationResumeKey);
      reseedSites(c);
      orlune::retryKnownSiteIcons(c, services_.sites.knownIconDomains);
      return true;
    });
    if (done) {
      deferred_ = false;
      return true;
    }
  }
}

void OrluneStartupRepairs::reseedEmptySiteCategories(Connection& connection) {
  if (!deferred_) reseedSites(connection);
}

void OrluneStartupRepairs::reseedSites(Connection& connection) {
  const std::int64_t nowMs = services_.nowMs();
  const Calendar calendar = services_.currentCalendar();
  const auto days = orlune::reseedEmptySiteCategories(connection, services_.sites, nowMs, calendar, writers_);
  // Blocks whose category changed leave their days' summaries and rollups
  // stale; bring them in line in the same write.
  if (!days.empty()) writers_.refreshDerivedDays(connection, {days.begin(), days.end()}, nowMs, calendar);
}

void OrluneStartupRepairs::retryKnownSiteIcons(Connection& connection) {
  if (deferred_) return;
  orlune::retryKnownSiteIcons(connection, services_.sites.knownIconDomains);
}

}  // namespace orlune
