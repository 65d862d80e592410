#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/site_identity.h"
#include "database/records/site_metadata.h"

namespace orlune {

// A stored site's metadata with the category its identity carries now.
struct ReclassifiableSiteMetadata {
  SiteMetadata metadata;
  std::optional<std::string> currentCategory;
  bool operator==(const ReclassifiableSiteMetadata&) const = default;
};

// The stored rows the site category resolver and the favicon service read
// and write. Every operation runs in one database access of its own and
// throws the database's error (SqlError) when it fails.
class SiteCategoryRecords {
 public:
  virtual ~SiteCategoryRecords() = default;

  virtual std::optional<SiteIdentity> siteIdentity(std::string_view domain) = 0;
  virtual std::vector<SiteIdentity> resolvedSiteIdentities() = 0;
  // Loads the domain's row (a new one when there is none), applies the
  // patch with the given update time and saves it, in one write.
  virtual void applySiteIdentityPatch(std::string_view domain, const SiteIdentityPatch& patch,
                                      std::int64_t nowMs) = 0;
  virtual void upsertSiteMetadata(const SiteMetadata& metadata) = 0;

  // Files the site's blocks under the category (meeting blocks keep theirs);
  // returns the touched day keys.
  virtual std::vector<std::string> recategorizeSiteBlocks(std::string_view domain,
                                                          std::string_view category) = 0;
  // Stores the page row and, when it has a category, files the earlier
  // blocks of that same page that were filed as "Other"; returns the
  // touched day keys.
  virtual std::vector<std::string> recategorizeSitePages(const PageMetadata& page) = 0;

  virtual std::optional<PageMetadata> pageMetadata(std::string_view domain, std::string_view path) = 0;
  virtual std::vector<PageMetadata> categorizedPageMetadata() = 0;
  virtual std::vector<PageMetadata> unclassifiedPageMetadata() = 0;

  virtual std::vector<ReclassifiableSiteMetadata> reclassifiableSiteMetadata() = 0;
  virtual std::vector<SiteIdentity> siteMetadataBacklog() = 0;
  virtual std::vector<SiteMetadata> siteMetadataDueForRetry(std::int64_t fetchedAtOrBefore) = 0;
};

}  // namespace orlune
