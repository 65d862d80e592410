#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/sites/site_category_records.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// SiteCategoryRecords over the application's database. Every text is bound;
// no data is spliced into SQL.
class SqlSiteCategoryRecords final : public SiteCategoryRecords {
 public:
  // Re-derives the work types of one site's blocks inside the caller's
  // write after their category changed; returns the day keys it touched.
  // The application wiring passes the database's work-type reclassification.
  using WorkTypeReclassification = std::function<std::vector<std::string>(Connection&, std::string_view siteDomain)>;

  explicit SqlSiteCategoryRecords(DatabaseQueue& database, WorkTypeReclassification reclassify = {});

  std::optional<SiteIdentity> siteIdentity(std::string_view domain) override;
  std::vector<SiteIdentity> resolvedSiteIdentities() override;
  void applySiteIdentityPatch(std::string_view domain, const SiteIdentityPatch& patch, std::int64_t nowMs) override;
  void upsertSiteMetadata(const SiteMetadata& metadata) override;
  std::vector<std::string> recategorizeSiteBlocks(std::string_view domain, std::string_view category) override;
  std::vector<std::string> recategorizeSitePages(const PageMetadata& page) override;
  std::optional<PageMetadata> pageMetadata(std::string_view domain, std::string_view path) override;
  std::vector<PageMetadata> categorizedPageMetadata() override;
  std::vector<PageMetadata> unclassifiedPageMetadata() override;
  std::vector<ReclassifiableSiteMetadata> reclassifiableSiteMetadata() override;
  std::vector<SiteIdentity> siteMetadataBacklog() override;
  std::vector<SiteMetadata> siteMetadataDueForRetry(std::int64_t fetchedAtOrBefore) override;

 private:
  std::vector<std::string> reclassify(Connection& connection, std::string_view domain) const;

  DatabaseQueue& database_;
  WorkTypeReclassification reclassify_;
};

}  // namespace orlune
