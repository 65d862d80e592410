#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "database/orlune_database.h"
#include "database/upkeep/site_startup_repairs.h"

namespace orlune {

class DatabaseQueue;
class DerivedDayWriters;

// What the start-up repairs take from other areas. Empty members fall back
// to: no application refile, the wall clock and the host's calendar.
struct StartupRepairServices {
  // The settings area's refile of "Other" application blocks without a site.
  std::function<void(Connection&)> refileAppBlocks;
  SiteRepairServices sites;
  std::function<std::int64_t()> nowMs;
  std::function<Calendar()> currentCalendar;
};

// The repairs every open runs in one write, after the migrations: the
// application refile, the work-type reclassification over all blocks, the
// reseed of empty site categories (whose recategorised days are refreshed) and
// the retry of known site icons. On a consistent database each finds nothing
// to change.
//
// The reclassification skips blocks an earlier open already examined. The
// classifier is a pure function of a block's stored columns, so a block it
// left "Unclassified" stays so until one of those columns or the classifier
// changes. The `meta` value "workTypeReclassifiedThrough" records the rules
// revision and the highest block id examined ("<revision>:<id>"; ids are
// never reused). The whole history is examined again when the revision
// differs or is absent, and when the application refile changed blocks in the
// same open; the other writers that change a stored block's category
// reclassify the blocks they touched themselves.
//
// A pass over the whole history that finds blocks to examine is not run by
// the open: the open stores where it starts under
// "workTypeReclassificationResumesAfter" ("<revision>:<id>") and leaves it,
// and the site repairs that follow it, to finishDeferredRepairs, which the
// launch runs in the background while it catches up. That pass writes in
// batches, each committing its blocks, its days and the id it reached
// together, so a pass cut short by a quit goes on at the next launch from
// where it stopped; while the value is present every open defers again.
class OrluneStartupRepairs final : public StartupRepairs {
 public:
  static constexpr std::string_view kReclassifiedThroughKey = "workTypeReclassifiedThrough";
  static constexpr std::string_view kReclassificationResumeKey = "workTypeReclassificationResumesAfter";

  OrluneStartupRepairs(StartupRepairServices services, DerivedDayWriters& writers);

  void refileAppBlocks(Connection& connection) override;
  void reclassifyBlockWorkTypes(Connection& connection, std::int64_t nowMs,
                                const Calendar& calendar) override;
  void reseedEmptySiteCategories(Connection& connection) override;
  void retryKnownSiteIcons(Connection& connection) override;

  // Runs the deferred whole-history reclassification, one write per batch,
  // then the site repairs in a write of their own. Asks keepGoing (when
  // given) before each write and stops when it answers false. Returns true
  // once nothing is left deferred; throws the database error (what was
  // committed stays, and the rest waits for the next launch).
  bool finishDeferredRepairs(DatabaseQueue& database, const std::function<bool()>& keepGoing = {});

  // Whether a whole-history reclassification waits for finishDeferredRepairs.
  static bool deferredRepairsPending(Connection& connection);

  // The id after which the reclassification of this open starts; exposed for
  // tests.
  static std::int64_t reclassificationStart(Connection& connection);

 private:
  void reseedSites(Connection& connection);

  StartupRepairServices services_;
  DerivedDayWriters& writers_;
  bool refileChangedBlocks_ = false;
  bool deferred_ = false;  // this open left the reclassification to finishDeferredRepairs
};

}  // namespace orlune
