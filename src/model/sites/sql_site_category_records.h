#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "database/derived_day_writers.h"
#include "model/sites/site_category_records.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// SiteCategoryRecords over the application's database. Every text is bound;
// no data is spliced into SQL.
class SqlSiteCategoryRecords final : public SiteCategoryRecords {
 public:
  // What re-deriving work types and refreshing touched days needs after
  // blocks change category. Empty members mean the wall clock, the host's
  // calendar and writers that keep nothing derived.
  struct Rederivation {
    std::function<std::int64_t()> nowMs;
    std::function<Calendar()> currentCalendar;
    DerivedDayWriters* writers = nullptr;
  };

  explicit SqlSiteCategoryRecords(DatabaseQueue& database)
      : SqlSiteCategoryRecords(database, Rederivation{}) {}
  SqlSiteCategoryRecords(DatabaseQueue& database, Rederivation rederivation);

  std::optional<SiteIdentity> siteIdentity(std::string_view domain) override;
  std::vector<SiteIdentity> resolvedSiteIdentities() override;
  void applySiteIdentityPatch(std::string_view domain, const SiteIdentityPatch& patch,
                              std::int64_t nowMs) override;
  void upsertSiteMetadata(const SiteMetadata& metadata) override;
  std::vector<std::string> recategorizeSiteBlocks(std::string_view domain,
                                                  std::string_view category) override;
  std::vector<std::string> recategorizeSitePages(const PageMetadata& page) override;
  std::optional<PageMetadata> pageMetadata(std::string_view domain, std::string_view path) override;
  std::vector<PageMetadata> categorizedPageMetadata() override;
  std::vector<PageMetadata> unclassifiedPageMetadata() override;
  std::vector<ReclassifiableSiteMetadata> reclassifiableSiteMetadata() override;
  std::vector<SiteIdentity> siteMetadataBacklog() override;
  std::vector<SiteMetadata> siteMetadataDueForRetry(std::int64_t fetchedAtOrBefore) override;

 private:
  DatabaseQueue& database_;
  Rederivation rederivation_;
  NoDerivedDayWriters keepNothing_;
};

}  // namespace orlune
