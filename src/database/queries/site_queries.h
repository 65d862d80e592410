#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/records/site_identity.h"
#include "database/records/site_metadata.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// The category sources that metadata of a site or page can give, in order.
inline constexpr std::array<std::string_view, 5> kPageMetadataCategorySources = {
    "seo", "seo-structured", "seo-unknown", "seo-error", "seo-fallback"};

// Metadata of resolved sites whose category came from metadata and is still
// missing (or only a fallback), fetched at or before the instant with fewer
// than two attempts; ordered by domain. One read of its own.
std::vector<SiteMetadata> siteMetadataDueForRetry(DatabaseQueue& database, std::int64_t fetchedBeforeMs);

// Metadata of resolved sites whose category came from metadata, each with the
// site's current category; ordered by domain. One read of its own.
std::vector<std::pair<SiteMetadata, std::optional<std::string>>> metadataCategorizedSites(
    DatabaseQueue& database);

// Reads of `site_identity`, inside the caller's read or write.
struct SiteIdentityQueries {
  static std::optional<SiteIdentity> fetchForDomain(Connection& connection, std::string_view domain);
  static std::vector<SiteIdentity> fetchResolved(Connection& connection);
  // Resolved sites categorised from metadata ("seo-fallback" aside) that have
  // no site_metadata row; ordered by domain.
  static std::vector<SiteIdentity> fetchMissingSiteMetadata(Connection& connection);
};

// Reads of `page_metadata`, inside the caller's read or write.
struct PageMetadataQueries {
  static std::optional<PageMetadata> fetchForPage(Connection& connection, std::string_view domain,
                                                  std::string_view path);
  static std::vector<PageMetadata> fetchCategorized(Connection& connection);
  static std::vector<PageMetadata> fetchUncategorized(Connection& connection);
};

}  // namespace orlune
