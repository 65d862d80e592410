#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orlune {

class Calendar;
class Connection;

// The data repairs that some migrations run on their own connection, inside
// their own transaction. They need services of other areas (URL sanitiser,
// entity resolver, work classifier, derived-day writers), so the migration
// list reaches them through this interface. Each may throw; a throw fails the
// migration and rolls it back.
class MigrationRepairs {
 public:
  virtual ~MigrationRepairs() = default;

  // "v16": passes the links in stored titles, entities, thing keys and labels
  // and copy-edge keys through the URL sanitiser, merging things whose keys
  // then coincide.
  virtual void sanitizeStoredURLs(Connection& connection) const = 0;
  // "v17": closes brackets left open in the same texts and keys.
  virtual void closeStoredBrackets(Connection& connection) const = 0;
  // "v19": removes overlaps and too-short blocks, refreshing the touched days.
  virtual void repairBlockTimeline(Connection& connection, const Calendar& calendar,
                                   std::int64_t nowMs) const = 0;
  // "v20": re-resolves the "doc:" things of terminal applications.
  virtual void rederiveTerminalDocThings(Connection& connection) const = 0;
  // "v26-rederive-browser-identities" ("page:", "site:") and
  // "v59-split-repository-pages" ("repo:"): re-resolves the things whose
  // identity keys begin with one of the prefixes. The migration discards the
  // repair's counts.
  virtual void backfillBrowserIdentities(Connection& connection,
                                         const std::vector<std::string>& prefixes) const = 0;
  // "v33-repair-classified-work-types": records the calendar's time zone as a
  // civil-time era at nowMs. Called only when the file holds recorded data.
  virtual void recordCurrentCivilTimeZone(Connection& connection, const Calendar& calendar,
                                          std::int64_t nowMs) const = 0;
  // "v33-repair-classified-work-types": re-runs the work-type classifier over
  // all blocks.
  virtual void reclassifyBlockWorkTypes(Connection& connection, std::int64_t nowMs,
                                        const Calendar& calendar) const = 0;
  // "v50-browser-writing-surfaces": re-classifies browser blocks stored with
  // the work type "Writing".
  virtual void repairBrowserWritingWorkTypes(Connection& connection, std::int64_t nowMs,
                                             const Calendar& calendar) const = 0;
  // "v60-name-whole-site-items": relabels whole-site things with the site's name.
  virtual void nameWholeSiteItems(Connection& connection) const = 0;
};

// Repairs that change nothing: for a new, empty file and for tests of the
// schema alone.
class NoMigrationRepairs final : public MigrationRepairs {
 public:
  void sanitizeStoredURLs(Connection&) const override {}
  void closeStoredBrackets(Connection&) const override {}
  void repairBlockTimeline(Connection&, const Calendar&, std::int64_t) const override {}
  void rederiveTerminalDocThings(Connection&) const override {}
  void backfillBrowserIdentities(Connection&, const std::vector<std::string>&) const override {}
  void recordCurrentCivilTimeZone(Connection&, const Calendar&, std::int64_t) const override {}
  void reclassifyBlockWorkTypes(Connection&, std::int64_t, const Calendar&) const override {}
  void repairBrowserWritingWorkTypes(Connection&, std::int64_t, const Calendar&) const override {}
  void nameWholeSiteItems(Connection&) const override {}
};

}  // namespace orlune
