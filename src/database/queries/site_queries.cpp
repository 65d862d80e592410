#include "database/queries/site_queries.h"

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"

namespace orlune {
namespace {

// "?, ?, ?, ?, ?": one placeholder per category source.
std::string sourcePlaceholders() {
  std::string out;
  for (std::size_t i = 0; i < kPageMetadataCategorySources.size(); ++i) {
    if (i > 0) out += ", ";
    out += '?';
  }
  return out;
}

void appendSources(SqlArguments& arguments) {
  for (auto source : kPageMetadataCategorySources) arguments.push_back(std::string(source));
}

}  // namespace

std::vector<SiteMetadata> siteMetadataDueForRetry(DatabaseQueue& database, std::int64_t fetchedBeforeMs) {
  const std::string sql =
      "SELECT site_metadata.* FROM site_metadata "
      "JOIN site_identity ON site_identity.domain = site_metadata.domain "
      "WHERE site_metadata.fetch_attempts < ? AND site_metadata.fetched_at <= ? "
      "AND site_identity.category_resolved = 1 "
      "AND (site_identity.category IS NULL OR site_identity.category = '' "
      "OR site_identity.category_source = 'seo-fallback') "
      "AND site_identity.category_source IN (" +
      sourcePlaceholders() + ") ORDER BY site_metadata.domain";
  SqlArguments arguments = sqlArguments(2, fetchedBeforeMs);
  appendSources(arguments);
  return database.read([&](Connection& c) {
    return c.fetchAll<SiteMetadata>(sql, arguments, [](const Row& row) { return SiteMetadata::decode(row); });
  });
}

std::vector<std::pair<SiteMetadata, std::optional<std::string>>> metadataCategorizedSites(
    DatabaseQueue& database) {
  using Entry = std::pair<SiteMetadata, std::optional<std::string>>;
  const std::string sql =
      "SELECT site_metadata.*, site_identity.category AS current_category FROM site_metadata "
      "JOIN site_identity ON site_identity.domain = site_metadata.domain "
      "WHERE site_identity.category_resolved = 1 AND site_identity.category_source IN (" +
      sourcePlaceholders() + ") ORDER BY site_metadata.domain";
  SqlArguments arguments;
  appendSources(arguments);
  return database.read([&](Connection& c) {
    return c.fetchAll<Entry>(sql, arguments, [](const Row& row) {
      return Entry{SiteMetadata::decode(row), row.optionalText("current_category")};
    });
  });
}

std::optional<SiteIdentity> SiteIdentityQueries::fetchForDomain(Connection& connection,
                                                                std::string_view domain) {
  return connection.fetchOne<SiteIdentity>("SELECT * FROM site_identity WHERE domain = ?",
                                           sqlArguments(domain),
                                           [](const Row& row) { return SiteIdentity::decode(row); });
}

std::vector<SiteIdentity> SiteIdentityQueries::fetchResolved(Connection& connection) {
  return connection.fetchAll<SiteIdentity>("SELECT * FROM site_identity WHERE category_resolved", {},
                                           [](const Row& row) { return SiteIdentity::decode(row); });
}

std::vector<SiteIdentity> SiteIdentityQueries::fetchMissingSiteMetadata(Connection& connection) {
  // site_metadata.domain is a nullable text key: a NULL in the subquery would
  // make NOT IN false for every site, so NULLs are left out of it.
  return connection.fetchAll<SiteIdentity>(
      "SELECT * FROM site_identity WHERE category_resolved = 1 "
      "AND category_source IN ('seo', 'seo-structured', 'seo-unknown', 'seo-error') "
      "AND domain NOT IN (SELECT domain FROM site_metadata WHERE domain IS NOT NULL) ORDER BY domain",
      {}, [](const Row& row) { return SiteIdentity::decode(row); });
}

std::optional<PageMetadata> PageMetadataQueries::fetchForPage(Connection& connection, std::string_view domain,
                                                              std::string_view path) {
  return connection.fetchOne<PageMetadata>("SELECT * FROM page_metadata WHERE domain = ? AND path = ?",
                                           sqlArguments(domain, path),
                                           [](const Row& row) { return PageMetadata::decode(row); });
}

std::vector<PageMetadata> PageMetadataQueries::fetchCategorized(Connection& connection) {
  return connection.fetchAll<PageMetadata>(
      "SELECT * FROM page_metadata WHERE category IS NOT NULL ORDER BY domain, path", {},
      [](const Row& row) { return PageMetadata::decode(row); });
}

std::vector<PageMetadata> PageMetadataQueries::fetchUncategorized(Connection& connection) {
  return connection.fetchAll<PageMetadata>(
      "SELECT * FROM page_metadata WHERE fetch_succeeded AND category IS NULL ORDER BY domain, path", {},
      [](const Row& row) { return PageMetadata::decode(row); });
}

}  // namespace orlune
