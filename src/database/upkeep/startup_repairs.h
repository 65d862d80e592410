#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "database/orlune_database.h"
#include "database/upkeep/site_startup_repairs.h"

namespace orlune {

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
class OrluneStartupRepairs final : public StartupRepairs {
 public:
  static constexpr std::string_view kReclassifiedThroughKey = "workTypeReclassifiedThrough";

  OrluneStartupRepairs(StartupRepairServices services, DerivedDayWriters& writers);

  void refileAppBlocks(Connection& connection) override;
  void reclassifyBlockWorkTypes(Connection& connection, std::int64_t nowMs,
                                const Calendar& calendar) override;
  void reseedEmptySiteCategories(Connection& connection) override;
  void retryKnownSiteIcons(Connection& connection) override;

  // The id after which the reclassification of this open starts; exposed for
  // tests.
  static std::int64_t reclassificationStart(Connection& connection);

 private:
  StartupRepairServices services_;
  DerivedDayWriters& writers_;
  bool refileChangedBlocks_ = false;
};

}  // namespace orlune
